#pragma once
// The login payload: the platform account's open id between two markers, encrypted with
// AES-256-CBC (PKCS7, a fresh random IV per call) and authenticated with HMAC-SHA256 over IV and
// cipher text, sent as Base64(IV, cipher text, MAC). Both keys are SHA-256 of a label followed by
// the pass phrase.
//
// The five texts are the game service's secrets, read from the settings at each call:
// "login.markerStart" (Prefix, 10 ASCII characters), "login.markerEnd" (Suffix, 8),
// "login.passphrase" (KeySeed, 32), "login.encLabel" (4) and "login.macLabel" (5). A missing or
// malformed one fails the encryption with the setting's name; its value is never logged.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class EncryProtocol {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr const char* PrefixSetting = "login.markerStart";
    static constexpr const char* SuffixSetting = "login.markerEnd";
    static constexpr const char* KeySeedSetting = "login.passphrase";
    static constexpr const char* CipherLabelSetting = "login.encLabel";
    static constexpr const char* MacLabelSetting = "login.macLabel";

    // The payload of an open id; nullopt with the reason in `error` for a blank account
    // ("账号不能为空"), a setting that is missing or of the wrong length, or a crypto failure.
    static std::optional<std::string> EncryptAccount(const std::string& account, std::string& error);

    // a followed by b.
    static Bytes Combine(const Bytes& a, const Bytes& b);
    // The SHA-256 digest (32 bytes).
    static Bytes ComputeSha256(const Bytes& data);
};

}  // namespace game
