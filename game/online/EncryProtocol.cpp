/*
 * Turns an account id into the encrypted and authenticated login payload. The five secrets are
 * read and checked first, then two keys are derived from the same pass phrase, the marked account
 * is encrypted under a random IV, and the MAC is computed last because it covers the IV and the
 * cipher text. Each failing step returns nullopt with its reason in the error text. No state is
 * kept between calls, so a changed setting takes effect at the next login.
 */
#include "game/online/EncryProtocol.h"

#include "game/online/ServiceText.h"

#include "engine/core/Settings.h"
#include "engine/crypto/Crypto.h"

#include <algorithm>

namespace game {

namespace crypto = engine::crypto;

namespace {

struct SecretSpec {
    const char* setting;
    std::size_t length;   // in ASCII characters
};

// The lengths the game service generates and expects.
constexpr SecretSpec PREFIX{EncryProtocol::PrefixSetting, 10};
constexpr SecretSpec SUFFIX{EncryProtocol::SuffixSetting, 8};
constexpr SecretSpec KEY_SEED{EncryProtocol::KeySeedSetting, 32};
constexpr SecretSpec CIPHER_LABEL{EncryProtocol::CipherLabelSetting, 4};
constexpr SecretSpec MAC_LABEL{EncryProtocol::MacLabelSetting, 5};

bool IsPrintableAscii(const std::string& text) {
    // Bytes from 0x80 up fail this test whether char is signed or not: they are negative in one
    // case and above 0x7F in the other.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The setting's value; false with a message naming the setting (never its value).
bool ReadSecret(const SecretSpec& spec, std::string& value, std::string& error) {
    if (!engine::Settings::Has(spec.setting)) {
        error = std::string("the setting ") + spec.setting + " is missing";
        return false;
    }
    value = engine::Settings::GetString(spec.setting);
    // The size counts bytes, which equals the number of characters only for ASCII text. An
    // accented letter takes two bytes in UTF-8 and is refused by the second test even if the
    // length happens to fit.
    if (value.size() != spec.length || !IsPrintableAscii(value)) {
        error = std::string("the setting ") + spec.setting + " must be " + std::to_string(spec.length) +
                " ASCII characters";
        return false;
    }
    return true;
}

}  // namespace

EncryProtocol::Bytes EncryProtocol::Combine(const Bytes& a, const Bytes& b) {
    Bytes joined;
    joined.reserve(a.size() + b.size());
    joined.insert(joined.end(), a.begin(), a.end());
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

EncryProtocol::Bytes EncryProtocol::ComputeSha256(const Bytes& data) { return crypto::Sha256(data); }

std::optional<std::string> EncryProtocol::EncryptAccount(const std::string& account, std::string& error) {
    if (servicetext::IsBlank(account)) {
        error = "账号不能为空 (account)";
        return std::nullopt;
    }
    std::string prefix, suffix, keySeed, cipherLabel, macLabel;
    // The chain stops at the first setting that fails, so the error names that one and is not
    // overwritten by a later one.
    if (!ReadSecret(PREFIX, prefix, error) || !ReadSecret(SUFFIX, suffix, error) ||
        !ReadSecret(KEY_SEED, keySeed, error) || !ReadSecret(CIPHER_LABEL, cipherLabel, error) ||
        !ReadSecret(MAC_LABEL, macLabel, error)) {
        return std::nullopt;
    }

    const Bytes seed = crypto::ToBytes(keySeed);
    // SHA-256 yields 32 bytes, the key size AES-256 needs. The separate labels give the cipher and
    // the MAC different keys from one pass phrase; the label must come before the seed, as the
    // other order gives another key.
    const Bytes cipherKey = ComputeSha256(Combine(crypto::ToBytes(cipherLabel), seed));
    const Bytes macKey = ComputeSha256(Combine(crypto::ToBytes(macLabel), seed));
    const std::optional<Bytes> iv = crypto::RandomBytes(crypto::AES_BLOCK_SIZE);
    if (!iv) {
        error = "no random bytes for the initialisation vector";
        return std::nullopt;
    }
    const std::optional<Bytes> cipher = crypto::AesCbcEncrypt(cipherKey, *iv, crypto::ToBytes(prefix + account + suffix));
    if (!cipher) {
        error = "the cipher failed";
        return std::nullopt;
    }
    const Bytes signedPart = Combine(*iv, *cipher);
    // The MAC is appended as the last 32 bytes. A 20-character account makes 10 + 20 + 8 = 38
    // bytes, padded to 48; with the 16-byte IV and the MAC that is 96 bytes, or 128 Base64
    // characters.
    return crypto::Base64Encode(Combine(signedPart, crypto::HmacSha256(macKey, signedPart)));
}

}  // namespace game
