#pragma once
// The login payload: Base64 of IV (16 bytes), AES-256-CBC cipher text and an HMAC-SHA256 over
// IV and cipher text (32 bytes). The plain text is the open id between two markers; both keys
// are SHA-256 of a label followed by the pass phrase. All five texts come from the settings.

#include <optional>
#include <string>

namespace gameservice {

struct LoginSecrets {
    std::string passphrase;
    std::string encLabel;
    std::string macLabel;
    std::string markerStart;
    std::string markerEnd;

    // All five are set; a service without them refuses to start.
    bool Complete() const;
};

// The open id, or nullopt for anything that is not a payload made with these secrets: bad
// Base64, wrong lengths, a MAC that does not match (checked in constant time before anything
// is decrypted), bad padding, missing markers, an empty, overlong or non-text open id.
std::optional<std::string> DecodeLoginPayload(const std::string& payload, const LoginSecrets& secrets);

}  // namespace gameservice
