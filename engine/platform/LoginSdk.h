#pragma once
// The game platform's login SDK as the game uses it: initialise, log in with scopes, resume a
// stored login, log out, and the age-compliance check with its result codes. Every completion
// and every compliance result arrives on the main thread in a later frame, never inside the
// call that asked. On desktop the stand-in is DesktopLoginSdk.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct LoginAccount {
    std::string openId;
    std::string name;   // the display name
};

enum class LoginRegion { MainlandChina, Global };

struct LoginSdkOptions {
    std::string clientId;       // secrets: never logged or shown
    std::string clientToken;
    LoginRegion region = LoginRegion::MainlandChina;
    bool enableLog = false;
    // The age-compliance option.
    bool useAgeRange = true;
    bool showSwitchAccount = false;
};

struct LoginResult {
    bool ok = false;                       // the SDK completed the login call
    std::optional<LoginAccount> account;   // may be absent even when ok
    std::string error;                     // failure or cancel message
    bool cancelled = false;                // the player cancelled (a failure)
};

struct StoredAccountResult {
    std::optional<LoginAccount> account;   // absent when no login is stored
    std::string error;                     // the SDK call itself failed
};

// Compliance result codes of the platform.
namespace ComplianceCode {
inline constexpr int PASSED = 500;
inline constexpr int EXITED = 1000;
inline constexpr int SWITCH_ACCOUNT = 1001;
inline constexpr int PERIOD_RESTRICTED = 1030;
inline constexpr int DURATION_LIMIT = 1050;
inline constexpr int AGE_LIMIT = 1100;
inline constexpr int INVALID_CLIENT_OR_NETWORK = 1200;
inline constexpr int REAL_NAME_CLOSED = 9002;
}  // namespace ComplianceCode

class LoginSdk {
public:
    using LoginCallback = std::function<void(const LoginResult&)>;
    using StoredAccountCallback = std::function<void(const StoredAccountResult&)>;
    using ComplianceCallback = std::function<void(int code, const std::string& message)>;

    virtual ~LoginSdk() = default;
    // Returns when done.
    virtual void Initialize(const LoginSdkOptions& options) = 0;
    virtual bool initialized() const = 0;
    // Replaces the receiver of compliance results.
    virtual void SetComplianceCallback(ComplianceCallback callback) = 0;
    virtual void Login(const std::vector<std::string>& scopes, LoginCallback done) = 0;
    virtual void GetStoredAccount(StoredAccountCallback done) = 0;
    virtual void Logout() = 0;
    // The result comes through the compliance callback.
    virtual void StartCompliance(const std::string& openId) = 0;
    // Closes the compliance module; a check still running reports nothing.
    virtual void ExitCompliance() = 0;
};

}  // namespace engine
