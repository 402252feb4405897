/*
 * Plays the part of a login service: each request picks its answer from a queued script, or from
 * the settings when the script is empty, and delivers it later through the world's
 * MainThreadQueue. Successful logins are written to the key-value store, where storedAccount finds
 * them again and Logout removes them. Compliance answers take the same queue to one shared
 * callback. Every posted entry carries this object as its owner, which lets the destructor
 * withdraw whatever is still waiting.
 */
#include "engine/platform/DesktopLoginSdk.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* OPEN_ID_KEY = "DesktopLoginSdk.OpenId";
constexpr const char* NAME_KEY = "DesktopLoginSdk.Name";
constexpr const char* DEVICE_ID_KEY = "DesktopLoginSdk.DeviceOpenId";
constexpr const char* DEFAULT_NICKNAME = "本地玩家";
constexpr float DEFAULT_LOGIN_DELAY_SECONDS = 0.5f;
constexpr float DEFAULT_COMPLIANCE_DELAY_SECONDS = 1.0f;

std::string ComplianceText(int code) {
    switch (code) {
    case ComplianceCode::PASSED: return "认证通过";
    case ComplianceCode::EXITED: return "玩家退出了认证";
    case ComplianceCode::SWITCH_ACCOUNT: return "玩家切换账号";
    case ComplianceCode::PERIOD_RESTRICTED: return "当前时段无法游戏";
    case ComplianceCode::DURATION_LIMIT: return "今日游戏时长已用完";
    case ComplianceCode::AGE_LIMIT: return "年龄限制";
    case ComplianceCode::INVALID_CLIENT_OR_NETWORK: return "客户端无效或网络错误";
    case ComplianceCode::REAL_NAME_CLOSED: return "实名认证未完成";
    default: return "合规认证结果 " + std::to_string(code);
    }
}

}  // namespace

DesktopLoginSdk::DesktopLoginSdk(World& world) : world_(world) {}

DesktopLoginSdk::~DesktopLoginSdk() {
    // Waiting entries capture this object and must not run after it is gone. The queue is looked
    // up, not created, during teardown.
    if (MainThreadQueue* queue = world_.FindService<MainThreadQueue>()) queue->CancelOwner(this);
}

float DesktopLoginSdk::Delay(const char* key, float fallback) const {
    // A negative setting counts as no delay.
    return std::max(0.0f, Settings::GetFloat(key, fallback));
}

void DesktopLoginSdk::Initialize(const LoginSdkOptions& options) {
    ++initializeCount_;
    options_ = options;
    initialized_ = true;
    if (options.enableLog) Log::Info("[DesktopLoginSdk] initialised; logins are answered from the settings.");
}

LoginAccount DesktopLoginSdk::ConfiguredAccount() const {
    LoginAccount account;
    // Presence decides, not content: an id configured as an empty text is used as it is, and Login
    // then does not store that account.
    if (Settings::Has("platform.login.openId")) {
        account.openId = Settings::GetString("platform.login.openId");
    } else {
        // One stable id per device, so the local player keeps one profile across runs.
        account.openId = KeyValueStore::GetString(DEVICE_ID_KEY);
        if (account.openId.empty()) {
            const auto bytes = crypto::RandomBytes(12);
            // Twelve random bytes become 24 hex digits after the prefix. If no random bytes can be
            // had, the fixed id is used, and it is stored just the same, so later runs keep it.
            account.openId = bytes ? "desktop-" + crypto::ToHex(*bytes) : std::string("desktop-local");
            KeyValueStore::SetString(DEVICE_ID_KEY, account.openId);
            KeyValueStore::Save();
        }
    }
    account.name = Settings::GetString("platform.login.nickname", DEFAULT_NICKNAME);
    return account;
}

// Logging in before Initialize is an ordinary failed result, not an exception. Unknown outcome
// texts count as success.
LoginResult DesktopLoginSdk::AnswerFromSettings() const {
    LoginResult result;
    if (!initialized_) {
        result.error = "SDK 尚未初始化";
        return result;
    }
    const std::string outcome = Settings::GetString("platform.login.outcome", "success");
    if (outcome == "failure") {
        result.error = Settings::GetString("platform.login.failureMessage", "登录失败");
    } else if (outcome == "cancel") {
        result.cancelled = true;
        result.error = "玩家取消了登录";
    } else if (outcome == "noAccount") {
        // Reports success but leaves the account absent, so callers can meet that combination.
        result.ok = true;
    } else {
        result.ok = true;
        result.account = ConfiguredAccount();
    }
    return result;
}

void DesktopLoginSdk::Remember(const LoginAccount& account) {
    KeyValueStore::SetString(OPEN_ID_KEY, account.openId);
    KeyValueStore::SetString(NAME_KEY, account.name);
    KeyValueStore::Save();
}

std::optional<LoginAccount> DesktopLoginSdk::storedAccount() const {
    // The open id key alone marks a stored account; a missing name does not make the account
    // absent.
    if (!KeyValueStore::HasKey(OPEN_ID_KEY)) return std::nullopt;
    return LoginAccount{KeyValueStore::GetString(OPEN_ID_KEY), KeyValueStore::GetString(NAME_KEY)};
}

void DesktopLoginSdk::Login(const std::vector<std::string>& scopes, LoginCallback done) {
    ++loginCount_;
    lastScopes_ = scopes;
    LoginResult result;
    // A queued result is used up by this call and goes before everything else, even the check for
    // initialisation.
    if (!loginScript_.empty()) {
        result = std::move(loginScript_.front());
        loginScript_.pop_front();
    } else {
        result = AnswerFromSettings();
    }
    // The answer is fixed now and delivered after the delay, so settings changed in between affect
    // later logins only.
    world_.Service<MainThreadQueue>().Post(
        [this, result, done = std::move(done)] {
            // Stored before the callback runs, so the callback already sees this account in
            // storedAccount. Failed logins and empty ids leave the earlier account in place.
            if (result.ok && result.account && !result.account->openId.empty()) Remember(*result.account);
            if (done) done(result);
        },
        Delay("platform.login.delaySeconds", DEFAULT_LOGIN_DELAY_SECONDS), this);
}

void DesktopLoginSdk::GetStoredAccount(StoredAccountCallback done) {
    ++storedQueries_;
    std::optional<StoredAccountResult> scripted;
    if (!storedScript_.empty()) {
        scripted = std::move(storedScript_.front());
        storedScript_.pop_front();
    }
    // Unlike Login, only a scripted answer is fixed at the call. Otherwise the store is read on
    // delivery, so a Logout during the delay yields no account.
    world_.Service<MainThreadQueue>().Post(
        [this, scripted, done = std::move(done)] {
            StoredAccountResult result;
            if (scripted) {
                result = *scripted;
            } else if (!initialized_) {
                result.error = "SDK 尚未初始化";
            } else {
                result.account = storedAccount();
            }
            if (done) done(result);
        },
        Delay("platform.login.delaySeconds", DEFAULT_LOGIN_DELAY_SECONDS), this);
}

void DesktopLoginSdk::Logout() {
    ++logoutCount_;
    // The device id has its own key and survives, so the next login without a configured id
    // returns the same player.
    KeyValueStore::DeleteKey(OPEN_ID_KEY);
    KeyValueStore::DeleteKey(NAME_KEY);
    KeyValueStore::Save();
}

void DesktopLoginSdk::StartCompliance(const std::string& openId) {
    complianceChecks_.push_back(openId);
    ComplianceAnswer answer;
    if (!complianceScript_.empty()) {
        answer = complianceScript_.front();
        complianceScript_.pop_front();
    } else {
        answer.code = Settings::GetInt("platform.login.complianceCode", ComplianceCode::PASSED);
        // Without a configured message, the text follows from the code, so changing the code alone
        // still gives a fitting message.
        answer.message = Settings::GetString("platform.login.complianceMessage", ComplianceText(answer.code));
    }
    const float delay = Delay("platform.login.complianceDelaySeconds", DEFAULT_COMPLIANCE_DELAY_SECONDS);
    const auto id = world_.Service<MainThreadQueue>().Post(
        [this, answer] {
            // The callback is looked up on delivery, so one set during the delay still receives
            // the answer; with none set, the answer is dropped.
            if (complianceCallback_) complianceCallback_(answer.code, answer.message);
        },
        delay, this);
    // Remembered so that ExitCompliance can cancel an answer that has not arrived yet.
    complianceDeliveries_.push_back(id);
}

void DesktopLoginSdk::ExitCompliance() {
    ++exitComplianceCount_;
    MainThreadQueue& queue = world_.Service<MainThreadQueue>();
    for (const auto id : complianceDeliveries_) queue.Cancel(id);
    complianceDeliveries_.clear();
}

// Goes through the queue so the callback does not run inside this call. The entry is not recorded
// among the checks, so ExitCompliance does not cancel it.
void DesktopLoginSdk::DeliverCompliance(int code, const std::string& message) {
    world_.Service<MainThreadQueue>().Post(
        [this, code, message] {
            if (complianceCallback_) complianceCallback_(code, message);
        },
        0.0f, this);
}

}  // namespace engine
