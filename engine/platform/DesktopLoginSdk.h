#pragma once
// The desktop stand-in of the login SDK. It keeps the logged-in account in the key-value store
// (so a later run can resume it) and answers from the settings, read at each call:
//   "platform.login.openId"      the account's open id (default: an id made once per device)
//   "platform.login.nickname"    its display name (default "本地玩家")
//   "platform.login.outcome"     "success" (default), "failure", "cancel" or "noAccount"
//   "platform.login.failureMessage"
//   "platform.login.delaySeconds"            before a login or resume answers (default 0.5)
//   "platform.login.complianceCode"          the age check's answer (default 500, passed)
//   "platform.login.complianceMessage"
//   "platform.login.complianceDelaySeconds"  (default 1)
// Tests can also queue exact answers and read what was asked.

#include "engine/platform/LoginSdk.h"

#include <cstdint>
#include <deque>

namespace engine {

class World;

class DesktopLoginSdk : public LoginSdk {
public:
    explicit DesktopLoginSdk(World& world);
    ~DesktopLoginSdk() override;
    DesktopLoginSdk(const DesktopLoginSdk&) = delete;
    DesktopLoginSdk& operator=(const DesktopLoginSdk&) = delete;

    void Initialize(const LoginSdkOptions& options) override;
    bool initialized() const override { return initialized_; }
    void SetComplianceCallback(ComplianceCallback callback) override { complianceCallback_ = std::move(callback); }
    void Login(const std::vector<std::string>& scopes, LoginCallback done) override;
    void GetStoredAccount(StoredAccountCallback done) override;
    void Logout() override;
    void StartCompliance(const std::string& openId) override;
    void ExitCompliance() override;

    // -- for tests --
    // The next login (or stored-account read, or compliance check) answers with this instead of the settings.
    void QueueLoginResult(LoginResult result) { loginScript_.push_back(std::move(result)); }
    void QueueStoredAccountResult(StoredAccountResult result) { storedScript_.push_back(std::move(result)); }
    void QueueComplianceResult(int code, const std::string& message) { complianceScript_.push_back({code, message}); }
    // Sends a compliance result now, as the platform's own screens may (it arrives next frame).
    void DeliverCompliance(int code, const std::string& message);

    int initializeCount() const { return initializeCount_; }
    const LoginSdkOptions& lastOptions() const { return options_; }
    int loginCount() const { return loginCount_; }
    const std::vector<std::string>& lastScopes() const { return lastScopes_; }
    int storedAccountQueries() const { return storedQueries_; }
    int logoutCount() const { return logoutCount_; }
    int exitComplianceCount() const { return exitComplianceCount_; }
    const std::vector<std::string>& complianceChecks() const { return complianceChecks_; }
    // The account the stand-in remembers; absent after Logout.
    std::optional<LoginAccount> storedAccount() const;

private:
    struct ComplianceAnswer {
        int code = 0;
        std::string message;
    };

    LoginResult AnswerFromSettings() const;
    LoginAccount ConfiguredAccount() const;
    void Remember(const LoginAccount& account);
    float Delay(const char* key, float fallback) const;

    World& world_;
    bool initialized_ = false;
    LoginSdkOptions options_;
    ComplianceCallback complianceCallback_;
    std::deque<LoginResult> loginScript_;
    std::deque<StoredAccountResult> storedScript_;
    std::deque<ComplianceAnswer> complianceScript_;
    std::vector<std::uint64_t> complianceDeliveries_;   // queue entries of checks still running
    int initializeCount_ = 0;
    int loginCount_ = 0;
    int storedQueries_ = 0;
    int logoutCount_ = 0;
    int exitComplianceCount_ = 0;
    std::vector<std::string> lastScopes_;
    std::vector<std::string> complianceChecks_;
};

}  // namespace engine
