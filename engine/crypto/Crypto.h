#pragma once
// The game's cryptography, over OpenSSL 3 EVP: AES-256-CBC with PKCS7 padding, SHA-256,
// HMAC-SHA256, a constant-time compare, random bytes and Base64 (RFC 4648, padded).
// Plain functions over byte vectors; thread-safe; nothing here logs or throws. Failures come
// back as std::nullopt (or false) and never leave partial output behind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t AES_KEY_SIZE = 32;
inline constexpr std::size_t AES_BLOCK_SIZE = 16;   // also the IV size
inline constexpr std::size_t SHA256_SIZE = 32;

// The bytes of a text, as they are (UTF-8 stays UTF-8), and back.
Bytes ToBytes(std::string_view text);
std::string ToString(const Bytes& bytes);

// AES-256-CBC with PKCS7 padding. The key must be 32 bytes and the IV 16; anything else gives
// nullopt. The cipher text is always a whole number of blocks (an empty plain text gives one).
std::optional<Bytes> AesCbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& plain);
// Gives nullopt on a wrong key or IV size, a cipher text that is not whole blocks, or bad
// padding (the usual sign of a wrong key or a tampered cipher text). Check a MAC first.
std::optional<Bytes> AesCbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& cipher);

// SHA-256 digest (32 bytes).
Bytes Sha256(const Bytes& data);
Bytes Sha256(std::string_view data);

// HMAC-SHA256 (32 bytes); any key length.
Bytes HmacSha256(const Bytes& key, const Bytes& data);

// True when both have the same length and content; the time taken does not depend on where
// they differ. Use it for MACs and tokens.
bool ConstantTimeEquals(const Bytes& a, const Bytes& b);
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// Bytes from the system's secure random source; nullopt if it fails.
std::optional<Bytes> RandomBytes(std::size_t count);

// Standard Base64 with '=' padding, no line breaks.
std::string Base64Encode(const Bytes& data);
std::string Base64Encode(std::string_view data);
// Rejects (nullopt) anything but the standard alphabet in groups of four with correct padding;
// whitespace is not accepted.
std::optional<Bytes> Base64Decode(std::string_view text);

// Lower-case hex, for digests in logs of non-secret data and in tests.
std::string ToHex(const Bytes& data);
std::optional<Bytes> FromHex(std::string_view hex);

}  // namespace engine::crypto
