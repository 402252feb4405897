/*
 * Wraps OpenSSL in functions over byte vectors that keep no state of their own between calls. Both
 * AES directions run through one helper, so the size checks and the release of the cipher context
 * sit in one place. Base64 text is checked by hand before OpenSSL decodes it, and hex is handled
 * without OpenSSL. A failed digest or MAC comes back as an empty vector, while the functions that
 * return an optional give nullopt.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace engine::crypto {

namespace {

// Frees the context on every return path of RunCipher, the early failures included.
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// One pass of AES-256-CBC in either direction; nullopt on any OpenSSL failure.
std::optional<Bytes> RunCipher(const Bytes& key, const Bytes& iv, const Bytes& input, bool encrypt) {
    if (key.size() != AES_KEY_SIZE || iv.size() != AES_BLOCK_SIZE) return std::nullopt;
    // OpenSSL takes the length as an int, and the output may be a block longer than the input, so
    // their sum has to fit too.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - AES_BLOCK_SIZE) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    // PKCS7 padding is the default for CBC.
    if (EVP_CipherInit_ex2(ctx.get(), EVP_aes_256_cbc(), key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes when encrypting: 20 bytes become 32, and 16 also become 32. One
    // spare block therefore covers both directions.
    Bytes out(input.size() + AES_BLOCK_SIZE);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
        return std::nullopt;
    }
    int finalWritten = 0;
    // Writes the padded last block when encrypting, and checks and strips the padding when
    // decrypting. It has to continue right after the bytes that the update wrote.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

// Gives the 6-bit value of a character, or -1 outside the alphabet. '=' also gives -1, which is
// how padding in the middle of a text gets rejected.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict RFC 4648 form: whole quads, alphabet only, at most two '=' and only at the end,
// and the unused bits before the padding are zero (so every byte string has one encoding).
bool IsCanonicalBase64(std::string_view text, std::size_t& padding) {
    padding = 0;
    if (text.size() % 4 != 0) return false;
    if (!text.empty() && text.back() == '=') padding = 1;
    if (text.size() >= 2 && text[text.size() - 2] == '=') padding = 2;
    // Catches a text such as "AB=C", where '=' comes second to last but a data character follows
    // it.
    if (padding == 2 && text.back() != '=') return false;
    const std::size_t dataEnd = text.size() - padding;
    for (std::size_t i = 0; i < dataEnd; ++i) {
        if (Base64Value(text[i]) < 0) return false;
    }
    // Three characters hold 18 bits for two bytes, leaving 2 spare: "QUI=" passes since 'I' is 8,
    // "QUJ=" fails since 'J' is 9.
    if (padding == 1 && (Base64Value(text[dataEnd - 1]) & 0x03) != 0) return false;
    // Two characters hold 12 bits for one byte, leaving 4 spare: "QQ==" passes since 'Q' is 16,
    // "QR==" fails since 'R' is 17.
    if (padding == 2 && (Base64Value(text[dataEnd - 1]) & 0x0F) != 0) return false;
    return true;
}

}  // namespace

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string ToString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::optional<Bytes> AesCbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& plain) {
    return RunCipher(key, iv, plain, true);
}

std::optional<Bytes> AesCbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& cipher) {
    // Checked here and not in RunCipher, because encryption accepts input of any length, empty
    // included.
    if (cipher.empty() || cipher.size() % AES_BLOCK_SIZE != 0) return std::nullopt;
    return RunCipher(key, iv, cipher, false);
}

Bytes Sha256(const Bytes& data) {
    Bytes digest(SHA256_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != SHA256_SIZE) {
        return {};
    }
    return digest;
}

Bytes Sha256(std::string_view data) { return Sha256(ToBytes(data)); }

Bytes HmacSha256(const Bytes& key, const Bytes& data) {
    Bytes mac(SHA256_SIZE);
    unsigned int length = 0;
    // An empty key still needs a valid pointer.
    const std::uint8_t emptyKey = 0;
    const void* keyData = key.empty() ? static_cast<const void*>(&emptyKey) : key.data();
    if (key.size() > static_cast<std::size_t>(INT_MAX)) return {};
    if (HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), data.data(), data.size(), mac.data(),
             &length) == nullptr ||
        length != SHA256_SIZE) {
        return {};
    }
    return mac;
}

bool ConstantTimeEquals(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return false;
    // An empty vector may have a null data pointer, so two empty inputs are settled before the
    // compare.
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<Bytes> RandomBytes(std::size_t count) {
    Bytes out(count);
    if (count == 0) return out;
    if (count > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    if (RAND_bytes(out.data(), static_cast<int>(count)) != 1) return std::nullopt;
    return out;
}

std::string Base64Encode(const Bytes& data) {
    if (data.empty()) return {};
    // Each started group of 3 bytes takes 4 characters, and EVP_EncodeBlock adds a closing zero: 4
    // bytes need 8 + 1 = 9. The resize below drops that zero.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                                        static_cast<int>(data.size()));
    out.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
    return out;
}

std::string Base64Encode(std::string_view data) { return Base64Encode(ToBytes(data)); }

std::optional<Bytes> Base64Decode(std::string_view text) {
    std::size_t padding = 0;
    // Comes first because EVP_DecodeBlock skips surrounding whitespace and does not report the
    // padding, which is needed for the final trim.
    if (!IsCanonicalBase64(text, padding)) return std::nullopt;
    if (text.empty()) return Bytes{};
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    // Sized with the padding still counted: "QQ==" decodes to 3 bytes and is then cut to 1.
    Bytes out(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0 || static_cast<std::size_t>(written) != out.size()) return std::nullopt;
    // EVP_DecodeBlock turns the padding into zero bytes.
    out.resize(out.size() - padding);
    return out;
}

std::string ToHex(const Bytes& data) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (const std::uint8_t b : data) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

std::optional<Bytes> FromHex(std::string_view hex) {
    // An even length also keeps the read of hex[i + 1] in the loop within the text.
    if (hex.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Bytes out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]);
        const int lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half, matching ToHex: "af" gives 10 * 16 + 15 = 175.
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return out;
}

}  // namespace engine::crypto
