/*
 * Checks how the manager takes a player from consent through the platform login to the age check,
 * and when gameplay is held on the way. Answers are queued on the desktop SDK and arrive a frame
 * later, the manager reports through events, and EventLog writes them down in order. The engine's
 * time scale is the shared state to watch: Login sets it to 0, a pass restores it, and a failed
 * login restores it only if no check has started yet. Settings and any changed config have to be
 * in place before Boot creates the manager. The last fixture adds the service client, whose
 * failures log the platform account out.
 */
#include "game/online/TapTapSdkManager.h"

#include "game/online/TapTapSdkConfig.h"

#include "NetTestSupport.h"
#include "tests/support/service/ServiceTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/platform/DesktopLoginSdk.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PrivacyConsent.h"
#include "engine/time/Time.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

using engine::DesktopLoginSdk;
using engine::LoginAccount;
using engine::LoginResult;
using engine::LogLevel;
using engine::Settings;
using engine::Time;
using game::TapTapSdkManager;

namespace {

constexpr const char* OPEN_ID = "taptap-player-1";
// The test for missing credentials searches the log entries for this text, so it should stay
// unlike anything else that is logged.
constexpr const char* CLIENT_TOKEN = "client-token-Zr83kq";

// Keeps the compliance receiver, so a test can answer from another thread as a real SDK may.
class CapturingLoginSdk : public DesktopLoginSdk {
public:
    using DesktopLoginSdk::DesktopLoginSdk;
    void SetComplianceCallback(ComplianceCallback callback) override {
        // Copied before the move on the next line; the other way round, captured would be left
        // with a moved-from callback. The base class still gets the receiver, so answers through
        // the SDK itself keep working.
        captured = callback;
        DesktopLoginSdk::SetComplianceCallback(std::move(callback));
    }
    ComplianceCallback captured;
};

void ApplyLoginSettings() {
    // The spaces are deliberate input: the first test expects the manager to hand over "client-1"
    // without them.
    Settings::Set("platform.login.clientId", "  client-1  ");
    Settings::Set("platform.login.clientToken", CLIENT_TOKEN);
    Settings::Set("platform.login.openId", OPEN_ID);
    Settings::Set("platform.login.nickname", "玩家一");
    Settings::Set("platform.login.delaySeconds", "0");
    Settings::Set("platform.login.complianceDelaySeconds", "0");
}

// Records every event of the manager in order.
struct EventLog {
    // The handlers keep a pointer to this log, so it must stay at the same address for as long as
    // the manager can raise events. A new manager after a restart has to be followed again, which
    // Boot does.
    void Follow(TapTapSdkManager& manager) {
        manager.LoginSucceeded.Add([this](const LoginAccount& a) { events.push_back("succeeded:" + a.openId); });
        manager.LoginFailed.Add([this](const std::string& m) { events.push_back("failed:" + m); });
        manager.CompliancePassed.Add([this] { events.push_back("passed"); });
        manager.ComplianceBlocked.Add([this](int code, const std::string&) { events.push_back("blocked:" + std::to_string(code)); });
        manager.ComplianceStatusChanged.Add([this](int code, const std::string&) { events.push_back("status:" + std::to_string(code)); });
        manager.LoggedOut.Add([this] { events.push_back("loggedOut"); });
    }
    std::vector<std::string> events;
};

class TapTapSdkManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ApplyLoginSettings();
    }

    // Makes the manager as the boot hook does and lets it start.
    TapTapSdkManager* Boot(bool consent = true) {
        // Consent is written first because the manager looks at it when it starts, and without
        // consent it leaves the SDK alone.
        engine::PrivacyConsent::Write(consent);
        TapTapSdkManager::CreateBeforeFirstScene();
        TapTapSdkManager* manager = TapTapSdkManager::Instance();
        // Followed before the first frame, so events raised while the manager starts are recorded
        // too.
        if (manager != nullptr) events.Follow(*manager);
        StepFrames(1);
        return manager;
    }
    // A copy of the shipped asset with changes, used in place of it.
    static void UseConfig(const std::function<void(game::TapTapSdkConfig&)>& change) {
        // Works on a copy and puts that in place under the same path, leaving the shipped asset as
        // it is. It must run before Boot, and again after a RestartWorld that is followed by
        // another Boot.
        auto config = engine::Assets::LoadCopy<game::TapTapSdkConfig>(game::TapTapSdkConfig::ResourcePath);
        ASSERT_TRUE(config);
        change(*config);
        engine::Assets::Put(game::TapTapSdkConfig::ResourcePath, config);
    }
    DesktopLoginSdk& sdk() { return *engine::Platform::desktopLogin(); }
    TapTapSdkManager& manager() { return *TapTapSdkManager::Instance(); }
    // A button login answered with the account of the settings; the check answers next frame.
    void LogInAndAnswer(int complianceCode) {
        // Queued before the login, because the check starts by itself as soon as the login
        // answers.
        sdk().QueueComplianceResult(complianceCode, "答复");
        manager().Login();
        StepFrames(1);   // the login answers, the check starts
        StepFrames(1);   // the check answers
    }

    EventLog events;
};

}  // namespace

TEST_F(TapTapSdkManagerTest, WithConsentItStartsTheSdkOnceWithTheTrimmedCredentials) {
    TapTapSdkManager* manager = Boot();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name(), "[TapTap SDK]");
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(sdk().initializeCount(), 1);
    const engine::LoginSdkOptions& options = sdk().lastOptions();
    EXPECT_EQ(options.clientId, "client-1");
    EXPECT_EQ(options.clientToken, CLIENT_TOKEN);
    EXPECT_EQ(options.region, engine::LoginRegion::MainlandChina);
    EXPECT_FALSE(options.enableLog);
    EXPECT_TRUE(options.useAgeRange);
    EXPECT_FALSE(options.showSwitchAccount);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[TapTap] SDK 初始化完成。"));
    EXPECT_EQ(sdk().storedAccountQueries(), 0);   // no silent resume by default

    // A repeated call reports success without starting the SDK again; the count below stays at 1.
    EXPECT_TRUE(manager->Initialize());
    // A second manager added by hand has to give way. After one frame a single manager is left, it
    // is the first one, and the SDK has not been started again.
    engine::GameObject::Create("[TapTap SDK]")->AddComponent<TapTapSdkManager>();
    StepFrames(1);
    EXPECT_EQ(TapTapSdkManager::Instance(), manager);
    EXPECT_EQ(engine::FindObjectsOfType<TapTapSdkManager>().size(), 1u);
    EXPECT_EQ(sdk().initializeCount(), 1);
}

TEST_F(TapTapSdkManagerTest, WithoutConsentTheSdkWaitsForTheLoginButton) {
    Boot(false);
    EXPECT_FALSE(manager().IsInitialized());
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[TapTap] 等待用户同意隐私政策，暂不初始化 TapTap SDK。"));
    // Pressing the login button counts as the moment to start the SDK, so the login goes through
    // even though consent was stored as false.
    LogInAndAnswer(500);
    EXPECT_TRUE(manager().IsInitialized());
    // The order matters to listeners: the account comes first, then the raw status code, and only
    // after it the verdict drawn from that code.
    EXPECT_EQ(events.events, (std::vector<std::string>{"succeeded:taptap-player-1", "status:500", "passed"}));
    EXPECT_EQ(sdk().lastScopes(), (std::vector<std::string>{"public_profile"}));
    EXPECT_EQ(sdk().complianceChecks(), (std::vector<std::string>{OPEN_ID}));
}

TEST_F(TapTapSdkManagerTest, ASecondLoginWhileOneRunsIsIgnored) {
    Boot();
    manager().Login();
    EXPECT_TRUE(manager().IsLoggingIn());
    manager().Login();
    // The second call is dropped while the first is still unanswered; it is not queued for later.
    EXPECT_EQ(sdk().loginCount(), 1);
    StepFrames(1);
    EXPECT_FALSE(manager().IsLoggingIn());
    // One frame covers the login answer only. The check answers in the frame after, so no status
    // event is here yet.
    EXPECT_EQ(events.events, (std::vector<std::string>{"succeeded:taptap-player-1"}));
    ASSERT_TRUE(manager().CurrentAccount());
    EXPECT_EQ(manager().CurrentAccount()->name, "玩家一");
    // This fixture has no service client. That is logged as an error, but the platform account
    // stays and IsLoggingIn is cleared.
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "[Network] NetManager has not been initialized."));
}

TEST_F(TapTapSdkManagerTest, TheAgeCheckHoldsGameplayFromTheLoginUntilItPasses) {
    // One answer of the check and the state it must leave. keepsAccount separates answers that
    // only block play from those that also log the player out.
    struct Case {
        const char* name;
        int code;
        float scaleAfter;
        bool passed;
        bool keepsAccount;
        std::vector<std::string> events;
    };
    // Only 500 passes. 1100, 1050 and 1030 keep the account and the hold, and of these only 1100
    // also raises the blocked event. 1000, 1001 and 9002 log out first and report the block
    // afterwards, so a listener to the block already finds no account.
    const Case cases[] = {
        {"passed", 500, 1.0f, true, true, {"succeeded:taptap-player-1", "status:500", "passed"}},
        {"age limit", 1100, 0.0f, false, true, {"succeeded:taptap-player-1", "status:1100", "blocked:1100"}},
        {"play-time limit", 1050, 0.0f, false, true, {"succeeded:taptap-player-1", "status:1050"}},
        {"period limit", 1030, 0.0f, false, true, {"succeeded:taptap-player-1", "status:1030"}},
        {"left the check", 1000, 0.0f, false, false,
         {"succeeded:taptap-player-1", "status:1000", "loggedOut", "blocked:1000"}},
        {"switched account", 1001, 0.0f, false, false,
         {"succeeded:taptap-player-1", "status:1001", "loggedOut", "blocked:1001"}},
        {"real name unfinished", 9002, 0.0f, false, false,
         {"succeeded:taptap-player-1", "status:9002", "loggedOut", "blocked:9002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        manager().Login();
        EXPECT_EQ(Time::timeScale(), 0.0f);   // held from the press on
        // Early enough although Login has run: the check starts only once the login answers, in
        // the first of the two frames.
        sdk().QueueComplianceResult(c.code, "答复");
        StepFrames(2);
        EXPECT_EQ(Time::timeScale(), c.scaleAfter);
        EXPECT_EQ(manager().IsCompliancePassed(), c.passed);
        EXPECT_EQ(TapTapSdkManager::IsGameAccessAllowed(), c.passed);
        EXPECT_EQ(manager().CurrentAccount().has_value(), c.keepsAccount);
        EXPECT_EQ(events.events, c.events);
        // A fresh world for every row, since a hold left by a refused check would carry over into
        // the next. The log is emptied by hand because it belongs to the fixture, and the settings
        // go in again before the next Boot needs them.
        events.events.clear();
        RestartWorld();
        ApplyLoginSettings();
    }
    // The last restart left no manager behind. Access then counts as allowed, so the game can run
    // without the platform login.
    EXPECT_TRUE(TapTapSdkManager::IsGameAccessAllowed());   // no manager
}

TEST_F(TapTapSdkManagerTest, OnlyAPassLiftsTheHoldOnceACheckHasStarted) {
    Boot();
    LogInAndAnswer(1001);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // A refusal of this kind closes both sides: the platform login and the compliance session,
    // once each.
    EXPECT_EQ(sdk().logoutCount(), 1);
    EXPECT_EQ(sdk().exitComplianceCount(), 1);

    // A failed login and a logout leave the hold.
    sdk().QueueLoginResult(LoginResult{false, std::nullopt, "网络错误", false});
    manager().Login();
    // Before any check this failure would have released the hold. Here a check has already been
    // refused, so the scale stays at 0.
    StepFrames(1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    manager().Logout();
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // The next login that passes restores the scale found before the first hold.
    LogInAndAnswer(500);
    // The login began with the scale already at 0. Getting 1 back shows that the value saved at
    // the first hold was kept and not overwritten with that 0.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(manager().pausedBySdk());
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[TapTap] 合规认证通过。"));
}

TEST_F(TapTapSdkManagerTest, AFailedLoginBeforeAnyCheckReleasesTheHold) {
    struct Case {
        const char* name;
        LoginResult result;
        const char* message;
    };
    // An ok result without an account, or with an empty open id, is treated as a failure and gets
    // the manager's own message. A cancelled login differs from a failed one only in its text.
    const Case cases[] = {
        {"no account", LoginResult{true, std::nullopt, "", false}, "TapTap 未返回有效账号。"},
        {"empty open id", LoginResult{true, LoginAccount{"", "无名"}, "", false}, "TapTap 未返回有效账号。"},
        {"failure", LoginResult{false, std::nullopt, "网络错误", false}, "网络错误"},
        {"cancel", LoginResult{false, std::nullopt, "玩家取消了登录", true}, "玩家取消了登录"},
    };
    // One manager serves all rows, so every failure has to restore the scale and clear the login
    // state for the next row to start properly.
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.events.clear();
        sdk().QueueLoginResult(c.result);
        manager().Login();
        EXPECT_EQ(Time::timeScale(), 0.0f);
        StepFrames(1);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(manager().IsLoggingIn());
        EXPECT_FALSE(manager().CurrentAccount());
        EXPECT_EQ(events.events, (std::vector<std::string>{std::string("failed:") + c.message}));
        EXPECT_TRUE(logs().Contains(LogLevel::Error, std::string("[TapTap] 登录失败：") + c.message));
        // Without a valid account there is no id to check, so the check must not have been
        // started.
        EXPECT_TRUE(sdk().complianceChecks().empty());
    }
}

TEST_F(TapTapSdkManagerTest, WithEnforcementOffNothingTouchesTheTimeScale) {
    UseConfig([](game::TapTapSdkConfig& config) { config.enforceComplianceBeforeGameplay = false; });
    Boot();
    // Neither 0 nor 1, so both a hold and a reset to normal speed would be noticed.
    SetTimeScale(0.5f);
    manager().Login();
    EXPECT_EQ(Time::timeScale(), 0.5f);
    sdk().QueueComplianceResult(1100, "年龄限制");
    StepFrames(2);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(manager().ShouldEnforceCompliance());
    // The answer 1100 would block play if enforcement were on. With it off, access stays open
    // whatever the check says.
    EXPECT_TRUE(TapTapSdkManager::IsGameAccessAllowed());
    manager().Logout();
    EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(TapTapSdkManagerTest, TheManagerNeverRestoresAScaleItDidNotSet) {
    Boot();
    // A release with no hold in place has to do nothing, here and again after the scale has been
    // changed to 0.25.
    manager().PauseGameplayForCompliance(false);
    SetTimeScale(0.25f);
    manager().PauseGameplayForCompliance(false);
    EXPECT_EQ(Time::timeScale(), 0.25f);
    // The hold stores 0.25 and sets 0. Storing again on the second hold would replace 0.25 with 0,
    // and the release could then never start the game moving again.
    manager().PauseGameplayForCompliance(true);
    SetTimeScale(0.0f);
    manager().PauseGameplayForCompliance(true);   // already holding: the first scale is kept
    EXPECT_EQ(manager().timeScaleBeforePause(), 0.25f);
    manager().PauseGameplayForCompliance(false);
    EXPECT_EQ(Time::timeScale(), 0.25f);
}

TEST_F(TapTapSdkManagerTest, AnInvalidClientOrNetworkAnswerIsRetriedWhileTheAccountIsCurrent) {
    // Sets the wait before a retry; the steps of 1.9 and 0.2 seconds below lie on either side of
    // it.
    Settings::Set("platform.login.complianceRetrySeconds", "2");
    Boot();
    LogInAndAnswer(1200);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[TapTap] 合规认证未通过（1200）：答复"));
    sdk().QueueComplianceResult(1200, "还是网络错误");
    // The first check was refused and the next is due after 2 seconds. At 1.9 there is still one
    // check; at 2.1 there are two. The scale is 0 all along, so the wait cannot run on scaled
    // time.
    StepSeconds(1.9f);
    EXPECT_EQ(sdk().complianceChecks().size(), 1u);
    StepSeconds(0.2f);
    EXPECT_EQ(sdk().complianceChecks().size(), 2u);
    EXPECT_EQ(logs().CountContaining("[TapTap] 重试合规认证。"), 1);
    sdk().QueueComplianceResult(500, "通过");
    // The second refusal starts the wait over, and the third check finds the queued pass.
    StepSeconds(2.1f);
    EXPECT_EQ(sdk().complianceChecks().size(), 3u);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    StepSeconds(3.0f);
    EXPECT_EQ(sdk().complianceChecks().size(), 3u);   // passed: no more retries

    // After a logout the account is gone and nothing is retried.
    LogInAndAnswer(1200);
    // The fourth check was refused with a retry pending. Logging out must cancel it, so the count
    // is still 4 after 3 seconds.
    manager().Logout();
    StepSeconds(3.0f);
    EXPECT_EQ(sdk().complianceChecks().size(), 4u);
}

TEST_F(TapTapSdkManagerTest, TheSilentResumeLogsInWithoutTouchingIsLoggingIn) {
    UseConfig([](game::TapTapSdkConfig& config) { config.loginAutomatically = true; });
    // Both answers are queued ahead of Boot, because the manager asks for the stored account on
    // its own as it starts.
    sdk().QueueStoredAccountResult({LoginAccount{"stored-player", "老玩家"}, ""});
    sdk().QueueComplianceResult(500, "通过");
    bool loggingInSeen = false;
    Boot();
    // Added after Boot has run its frame; the stored account is answered in the next one, so the
    // handler is still in time.
    manager().LoginSucceeded.Add([&](const LoginAccount&) { loggingInSeen = manager().IsLoggingIn(); });
    StepFrames(1);
    EXPECT_EQ(sdk().storedAccountQueries(), 1);
    ASSERT_TRUE(manager().CurrentAccount());
    EXPECT_EQ(manager().CurrentAccount()->openId, "stored-player");
    EXPECT_FALSE(loggingInSeen);
    EXPECT_FALSE(manager().IsLoggingIn());
    EXPECT_EQ(sdk().complianceChecks(), (std::vector<std::string>{"stored-player"}));
    // A resumed account is held for the age check like one from the button, and is released one
    // frame later when the pass arrives.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    StepFrames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The resume uses the stored account only and must not open the platform's login.
    EXPECT_EQ(sdk().loginCount(), 0);
}

TEST_F(TapTapSdkManagerTest, ASilentResumeWithoutAnAccountEndsQuietly) {
    UseConfig([](game::TapTapSdkConfig& config) { config.loginAutomatically = true; });
    sdk().QueueStoredAccountResult({std::nullopt, ""});
    Boot();
    StepFrames(1);
    EXPECT_EQ(sdk().storedAccountQueries(), 1);
    // No account and no error text is the normal case for a new player, so nothing is logged about
    // it.
    EXPECT_FALSE(logs().Contains("[TapTap] 没有可恢复的登录账号"));

    RestartWorld();
    ApplyLoginSettings();
    UseConfig([](game::TapTapSdkConfig& config) { config.loginAutomatically = true; });
    sdk().QueueStoredAccountResult({std::nullopt, "存储不可用"});
    Boot();
    StepFrames(1);
    EXPECT_FALSE(manager().CurrentAccount());
    EXPECT_TRUE(events.events.empty());
    // With an error text the reason is logged, at info level and without a failure event, since
    // the player did not ask for this login.
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[TapTap] 没有可恢复的登录账号：存储不可用"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TapTapSdkManagerTest, MissingCredentialsAreNamedAndTheLoginRaisesNothing) {
    struct Case {
        const char* name;
        const char* clientId;
        const char* clientToken;
        const char* named;
    };
    // The second token consists of spaces and counts as missing, because credentials are trimmed
    // before they are checked. With both absent, one message names both.
    const Case cases[] = {
        {"no id", "", CLIENT_TOKEN, "缺少 clientId："},
        {"blank token", "client-1", "   ", "缺少 clientToken："},
        {"neither", "", "", "缺少 clientId、clientToken："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Set("platform.login.clientId", c.clientId);
        Settings::Set("platform.login.clientToken", c.clientToken);
        Boot();
        EXPECT_FALSE(manager().IsInitialized());
        // The login stops before the platform is called. The scale must still be 1 afterwards,
        // because no answer will ever come to release a hold.
        manager().Login();
        StepFrames(2);
        EXPECT_TRUE(events.events.empty());
        EXPECT_EQ(sdk().loginCount(), 0);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(logs().Contains(LogLevel::Error, c.named)) << logs().Dump();
        // Matters most in the row without an id, where the real token is set: the message may name
        // a missing setting but must not print the values.
        for (const auto& entry : logs().Entries()) EXPECT_EQ(entry.text.find(CLIENT_TOKEN), std::string::npos);
        RestartWorld();
        ApplyLoginSettings();
    }
}

TEST_F(TapTapSdkManagerTest, WithoutTheAssetNothingStartsAndNothingIsEnforced) {
    // Pointing the asset root at the fixture's temporary directory makes the config impossible to
    // find.
    Settings::Set("assets.root", tempDir());
    Boot();
    EXPECT_EQ(manager().config(), nullptr);
    EXPECT_FALSE(manager().ShouldEnforceCompliance());
    manager().Login();
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "[TapTap] 缺少 TapTapSdkConfig 配置资源，无法初始化 TapTap SDK。"));
    EXPECT_EQ(sdk().loginCount(), 0);
    // With no config there is no rule to enforce, so gameplay stays open even though no login can
    // be made.
    EXPECT_TRUE(TapTapSdkManager::IsGameAccessAllowed());
}

TEST_F(TapTapSdkManagerTest, AComplianceAnswerFromAnotherThreadIsHandledOnTheMainThread) {
    auto owned = std::make_unique<CapturingLoginSdk>(world());
    // The platform takes ownership on the next line; this pointer is for looking only and is valid
    // while that SDK stays installed.
    CapturingLoginSdk* capturing = owned.get();
    // Has to come before Boot, so that the manager registers its receiver with this SDK and not
    // with the default one.
    engine::Platform::SetLoginSdk(std::move(owned));
    Settings::Set("platform.login.complianceDelaySeconds", "1000");   // only the thread answers
    Boot();
    manager().Login();
    StepFrames(1);
    ASSERT_TRUE(capturing->captured);
    std::thread platform([&] { capturing->captured(500, "通过"); });
    // After the join the answer has certainly been delivered, yet nothing has changed: the
    // receiver only hands it over, and the manager acts on it in the next frame on the main
    // thread. This keeps the time scale and the events off the platform's thread.
    platform.join();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(manager().IsCompliancePassed());
    StepFrames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(manager().IsCompliancePassed());
}

// -- with the game-service client --

namespace {

// Adds the service client to the manager's tests, so a login goes on from the platform to the game
// service and a failure there comes back to the manager.
class TapTapSdkManagerServiceTest : public onlinetest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ApplyLoginSettings();
        engine::PrivacyConsent::Write(true);
        // Created only after the settings and the consent are written, in the same order as Boot.
        TapTapSdkManager::CreateBeforeFirstScene();
        events.Follow(*TapTapSdkManager::Instance());
        StepFrames(1);
    }
    EventLog events;
};

}  // namespace

TEST_F(TapTapSdkManagerServiceTest, AFailedServiceLoginLogsThePlatformAccountOut) {
    // Without the login secrets no payload can be made: the service login fails at once.
    TapTapSdkManager& manager = *TapTapSdkManager::Instance();
    manager.Login();
    StepFrames(1);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Failed to encrypt open_id for login: "));
    EXPECT_FALSE(manager.CurrentAccount());
    // No success is reported: the service client fails inside the login answer, and the manager
    // drops the account before it would announce it or start the check.
    EXPECT_EQ(events.events, (std::vector<std::string>{"loggedOut"}));
    EXPECT_TRUE(engine::Platform::desktopLogin()->complianceChecks().empty());
    EXPECT_EQ(Time::timeScale(), 1.0f);   // no check had started

    // A "Login" the service refuses answers later, with the check under way: the hold stays.
    const gameservice::LoginSecrets secrets = servicetest::TestSecrets();
    // With these in place the payload can be built, so the next login gets as far as the request.
    Settings::Set("login.markerStart", secrets.markerStart);
    Settings::Set("login.markerEnd", secrets.markerEnd);
    Settings::Set("login.passphrase", secrets.passphrase);
    Settings::Set("login.encLabel", secrets.encLabel);
    Settings::Set("login.macLabel", secrets.macLabel);
    // Keeps the check unanswered for the rest of the test, so nothing but the service's refusal
    // can end the login.
    Settings::Set("platform.login.complianceDelaySeconds", "1000");
    Scripted().Answer("POST", "/Login", {200, R"({"code":500,"message":"账号已被封禁"})"});
    events.events.clear();
    manager.Login();
    StepFrames(1);
    EXPECT_TRUE(manager.CurrentAccount());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The reply is HTTP 200 with code 500 in its body, which the client takes as a refusal, and
    // the manager logs the account out.
    ASSERT_TRUE(StepUntil([&] { return !manager.CurrentAccount(); }));
    EXPECT_EQ(events.events, (std::vector<std::string>{"succeeded:taptap-player-1", "loggedOut"}));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Failed_Post_Login: 账号已被封禁"));
    // Unlike the first login, this one had a check under way, and from then on only a pass may
    // lift the hold.
    EXPECT_EQ(Time::timeScale(), 0.0f);
}
