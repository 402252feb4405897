/*
 * Turns the text a client sends at login into an open id, or into nullopt at the first check that
 * fails. DecodeLoginPayload goes from cheap to costly: size, Base64, lengths, then the MAC, and
 * only bytes that pass it are decrypted. The decrypted text must then carry both markers around a
 * short printable id. Nothing is kept between calls, so both keys are derived anew each time.
 */
#include "tools/game-service/LoginPayload.h"

#include "engine/crypto/Crypto.h"

namespace gameservice {

namespace crypto = engine::crypto;

namespace {

constexpr std::size_t MAC_SIZE = crypto::SHA256_SIZE;
constexpr std::size_t MAX_PAYLOAD_CHARS = 4096;   // an open id is short; refuse big inputs early
constexpr std::size_t MAX_OPEN_ID_BYTES = 256;

// The 32-byte digest is used directly as the key. Label and pass phrase are joined without a
// separator, and only the label differs between the two keys, so equal labels would give one key
// for both uses.
crypto::Bytes DeriveKey(const std::string& label, const std::string& passphrase) {
    return crypto::Sha256(label + passphrase);
}

// Printable text only: the open id becomes a lookup key, never markup or a path.
bool IsPlainText(const std::string& text) {
    // The unsigned type matters: bytes from 0x80 up, as in UTF-8 text, pass here, while as
    // negative signed chars they would fail the 0x20 test.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool LoginSecrets::Complete() const {
    return !passphrase.empty() && !encLabel.empty() && !macLabel.empty() && !markerStart.empty() &&
           !markerEnd.empty();
}

std::optional<std::string> DecodeLoginPayload(const std::string& payload, const LoginSecrets& secrets) {
    if (!secrets.Complete() || payload.size() > MAX_PAYLOAD_CHARS) return std::nullopt;
    const std::optional<crypto::Bytes> raw = crypto::Base64Decode(payload);
    if (!raw) return std::nullopt;
    // IV, at least one cipher block, MAC; the cipher text is whole blocks.
    const std::size_t minimum = crypto::AES_BLOCK_SIZE + crypto::AES_BLOCK_SIZE + MAC_SIZE;
    // The minimum is 16 + 16 + 32 = 64 bytes. An 80-byte input leaves 32 for the cipher text and
    // passes; 70 leaves 22 and fails. The size test comes first because the unsigned subtraction
    // would wrap on shorter input.
    if (raw->size() < minimum || (raw->size() - crypto::AES_BLOCK_SIZE - MAC_SIZE) % crypto::AES_BLOCK_SIZE != 0) {
        return std::nullopt;
    }

    const auto macBegin = raw->end() - static_cast<std::ptrdiff_t>(MAC_SIZE);
    const crypto::Bytes signedPart(raw->begin(), macBegin);
    const crypto::Bytes mac(macBegin, raw->end());
    const crypto::Bytes expected = crypto::HmacSha256(DeriveKey(secrets.macLabel, secrets.passphrase), signedPart);
    if (!crypto::ConstantTimeEquals(mac, expected)) return std::nullopt;

    const crypto::Bytes iv(signedPart.begin(), signedPart.begin() + crypto::AES_BLOCK_SIZE);
    const crypto::Bytes cipher(signedPart.begin() + crypto::AES_BLOCK_SIZE, signedPart.end());
    const std::optional<crypto::Bytes> plain =
        crypto::AesCbcDecrypt(DeriveKey(secrets.encLabel, secrets.passphrase), iv, cipher);
    if (!plain) return std::nullopt;

    const std::string text = crypto::ToString(*plain);
    // Keeps the markers from sharing characters: with "abc" and "cd", the text "abcd" would pass
    // both tests below, and the length 4 - 3 - 2 would wrap.
    if (text.size() < secrets.markerStart.size() + secrets.markerEnd.size()) return std::nullopt;
    if (!StartsWith(text, secrets.markerStart) || !EndsWith(text, secrets.markerEnd)) return std::nullopt;
    std::string openId =
        text.substr(secrets.markerStart.size(), text.size() - secrets.markerStart.size() - secrets.markerEnd.size());
    if (openId.empty() || openId.size() > MAX_OPEN_ID_BYTES || !IsPlainText(openId)) return std::nullopt;
    return openId;
}

}  // namespace gameservice
