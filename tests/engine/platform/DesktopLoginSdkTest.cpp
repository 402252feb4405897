#include "engine/platform/DesktopLoginSdk.h"

#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "tests/support/EngineFixture.h"

#include <memory>
#include <optional>

using engine::ComplianceCode::PASSED;
using engine::DesktopLoginSdk;
using engine::LoginResult;
using engine::Settings;

namespace {

class DesktopLoginSdkTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Zero removes the waiting time but not the deferral: an answer still needs one frame,
        // which LoginAndWait relies on.
        Settings::Set("platform.login.delaySeconds", "0");
        Settings::Set("platform.login.complianceDelaySeconds", "0");
    }
    // Looked up on each call instead of being kept, since tests go on using it after RestartWorld.
    // There is no null check, so the desktop SDK has to be the one in use.
    DesktopLoginSdk& sdk() { return *engine::Platform::desktopLogin(); }
    void Init() {
        engine::LoginSdkOptions options;
        options.clientId = "test-client-id";
        options.clientToken = "test-client-token";
        options.enableLog = true;
        sdk().Initialize(options);
    }
    // Logs in and returns the result once it arrived; it must not arrive inside the call.
    std::optional<LoginResult> LoginAndWait() {
        // The callback holds its own share of this slot, so an answer that comes after the
        // function has returned still has a live place to write to. That happens when the
        // configured delay outlasts the single step below; the caller then gets an empty optional.
        auto result = std::make_shared<std::optional<LoginResult>>();
        sdk().Login({"public_profile"}, [result](const LoginResult& r) { *result = r; });
        EXPECT_FALSE(result->has_value()) << "answered inside the call";
        StepFrames(1);
        return *result;
    }
};

}  // namespace

TEST_F(DesktopLoginSdkTest, DesktopStandInIsTheDefault) {
    EXPECT_NE(engine::Platform::desktopLogin(), nullptr);
    EXPECT_FALSE(sdk().initialized());
}

TEST_F(DesktopLoginSdkTest, OutcomesFromSettingsArriveInTheNextFrame) {
    struct Row {
        const char* outcome;
        bool ok;
        bool hasAccount;
        bool cancelled;
    };
    // The flags vary separately: noAccount is ok but carries no account, and cancel differs from
    // failure only in its cancelled flag. The error text has to be empty exactly when ok is true,
    // so a cancelled login carries one too.
    const Row rows[] = {{"success", true, true, false},
                        {"failure", false, false, false},
                        {"cancel", false, false, true},
                        {"noAccount", true, false, false}};
    Init();
    Settings::Set("platform.login.openId", "open-123");
    Settings::Set("platform.login.nickname", "小明");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.outcome);
        // Changed between logins without another Init, so the outcome must not be fixed when the
        // SDK is initialised.
        Settings::Set("platform.login.outcome", row.outcome);
        const auto result = LoginAndWait();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->ok, row.ok);
        EXPECT_EQ(result->account.has_value(), row.hasAccount);
        EXPECT_EQ(result->cancelled, row.cancelled);
        EXPECT_EQ(result->error.empty(), row.ok);
        if (row.hasAccount) {
            EXPECT_EQ(result->account->openId, "open-123");
            EXPECT_EQ(result->account->name, "小明");
        }
    }
    // All four rows count, the failed and cancelled logins included.
    EXPECT_EQ(sdk().loginCount(), 4);
    EXPECT_EQ(sdk().lastScopes(), (std::vector<std::string>{"public_profile"}));
}

TEST_F(DesktopLoginSdkTest, LoginBeforeInitialiseFails) {
    // Even this refusal comes through the callback a frame later, because LoginAndWait also checks
    // that nothing arrives inside the call.
    const auto result = LoginAndWait();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
}

TEST_F(DesktopLoginSdkTest, ConfiguredDelayHoldsTheAnswerInRealTime) {
    Init();
    Settings::Set("platform.login.delaySeconds", "0.5");
    // Scaled time now stands still, so only a clock that ignores the time scale can bring the
    // answer.
    SetTimeScale(0.0f);
    bool answered = false;
    sdk().Login({"public_profile"}, [&](const LoginResult&) { answered = true; });
    // 20 steps of 0.02 s make 0.4 s, short of the 0.5 s delay; the six steps after the check bring
    // it to 0.52 s.
    StepFrames(20, 0.02f);
    EXPECT_FALSE(answered);
    StepFrames(6, 0.02f);
    EXPECT_TRUE(answered);
}

TEST_F(DesktopLoginSdkTest, RemembersTheAccountForAResumeUntilLogout) {
    Init();
    Settings::Set("platform.login.openId", "open-9");
    ASSERT_TRUE(LoginAndWait().has_value());
    RestartWorld();
    // The delay is set again but the open id is not, and no login follows. The id found below can
    // therefore only come from what the earlier login stored.
    Settings::Set("platform.login.delaySeconds", "0");
    Init();
    std::optional<engine::StoredAccountResult> stored;
    sdk().GetStoredAccount([&](const engine::StoredAccountResult& r) { stored = r; });
    EXPECT_FALSE(stored.has_value());
    StepFrames(1);
    ASSERT_TRUE(stored.has_value());
    ASSERT_TRUE(stored->account.has_value());
    EXPECT_EQ(stored->account->openId, "open-9");

    sdk().Logout();
    // Cleared so that the answer from before the logout cannot satisfy the check below. Having no
    // account is a normal answer: it arrives with an empty error.
    stored.reset();
    sdk().GetStoredAccount([&](const engine::StoredAccountResult& r) { stored = r; });
    StepFrames(1);
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->account.has_value());
    EXPECT_EQ(stored->error, "");
}

TEST_F(DesktopLoginSdkTest, WithoutAConfiguredOpenIdTheDeviceKeepsOneId) {
    Init();
    const auto first = LoginAndWait();
    ASSERT_TRUE(first && first->account);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // another position or npos would fail it.
    EXPECT_EQ(first->account->openId.rfind("desktop-", 0), 0u);
    EXPECT_EQ(first->account->name, "本地玩家");
    RestartWorld();
    Settings::Set("platform.login.delaySeconds", "0");
    Init();
    const auto second = LoginAndWait();
    ASSERT_TRUE(second && second->account);
    // The id is compared across two worlds, so it has to be kept somewhere that outlives a world.
    EXPECT_EQ(second->account->openId, first->account->openId);
}

TEST_F(DesktopLoginSdkTest, ComplianceAnswersWithTheConfiguredCodeAfterItsDelay) {
    Init();
    std::vector<int> codes;
    sdk().SetComplianceCallback([&](int code, const std::string&) { codes.push_back(code); });
    sdk().StartCompliance("open-1");
    EXPECT_TRUE(codes.empty());
    StepFrames(1);
    // No code was configured in this test, so PASSED is the default answer.
    EXPECT_EQ(codes, (std::vector<int>{PASSED}));

    Settings::Set("platform.login.complianceCode", "1100");
    Settings::Set("platform.login.complianceDelaySeconds", "1");
    sdk().StartCompliance("open-1");
    // 30 steps make 0.6 s of the 1 s delay, so only the first code is there; 25 more reach 1.1 s.
    StepFrames(30, 0.02f);
    EXPECT_EQ(codes.size(), 1u);
    StepFrames(25, 0.02f);
    EXPECT_EQ(codes, (std::vector<int>{PASSED, 1100}));
    // A repeated id is recorded again, not merged with the first.
    EXPECT_EQ(sdk().complianceChecks(), (std::vector<std::string>{"open-1", "open-1"}));
}

TEST_F(DesktopLoginSdkTest, ExitingComplianceDropsAPendingResult) {
    Init();
    int results = 0;
    sdk().SetComplianceCallback([&](int, const std::string&) { ++results; });
    sdk().StartCompliance("open-1");
    // With a zero delay the result is already waiting for the next frame, so this has to remove it
    // from there.
    sdk().ExitCompliance();
    StepFrames(3);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(sdk().exitComplianceCount(), 1);
}

TEST_F(DesktopLoginSdkTest, TestsCanScriptExactAnswers) {
    Init();
    LoginResult scripted;
    scripted.ok = true;
    scripted.account = engine::LoginAccount{"", "无名"};
    sdk().QueueLoginResult(scripted);
    // The two kinds of answer wait separately: the login below must not use up this one, which is
    // for StartCompliance.
    sdk().QueueComplianceResult(9002, "closed");
    const auto result = LoginAndWait();
    ASSERT_TRUE(result && result->account);
    EXPECT_EQ(result->account->openId, "");
    EXPECT_FALSE(sdk().storedAccount().has_value());   // an empty id is not remembered

    std::vector<std::pair<int, std::string>> got;
    sdk().SetComplianceCallback([&](int code, const std::string& message) { got.emplace_back(code, message); });
    sdk().StartCompliance("x");
    // Delivered without a check of its own in the same frame, and expected after the queued 9002,
    // so the order of the calls is kept.
    sdk().DeliverCompliance(1050, "time");
    StepFrames(1);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{9002, "closed"}, {1050, "time"}}));
}

TEST_F(DesktopLoginSdkTest, NeverLogsTheClientIdOrToken) {
    Init();
    LoginAndWait();
    EXPECT_EQ(logs().Dump().find("test-client-id"), std::string::npos);
    EXPECT_EQ(logs().Dump().find("test-client-token"), std::string::npos);
    // Shows that the values did reach the SDK, so their absence from the log is not due to their
    // having been lost on the way.
    EXPECT_EQ(sdk().lastOptions().clientId, "test-client-id");
}

TEST_F(DesktopLoginSdkTest, AnswersStopWithTheWorld) {
    Init();
    bool answered = false;
    Settings::Set("platform.login.delaySeconds", "1");
    sdk().Login({"public_profile"}, [&](const LoginResult&) { answered = true; });
    RestartWorld();
    // 100 steps make 2 s, twice the delay, so an answer that had survived the restart would have
    // arrived by now.
    StepFrames(100, 0.02f);
    EXPECT_FALSE(answered);
}
