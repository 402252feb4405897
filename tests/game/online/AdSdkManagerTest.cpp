/*
 * Tests the bridge between the game's ad facade and a rewarded-ad SDK, using the desktop SDK whose
 * behaviour is set through settings. A request goes from the facade to the bridge, which starts
 * the SDK or waits for a loaded ad if it must, shows it and answers with one of two callbacks. The
 * fixture records these answers in order, so a test can see a missing, doubled or early one.
 * Consent has to be stored before the SDK may start, and settings are changed before the step they
 * should affect.
 */
#include "game/online/AdSdkManager.h"

#include "game/online/AdSdkConfig.h"
#include "game/online/GameAdService.h"

#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/platform/DesktopRewardedAdSdk.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PrivacyConsent.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"

#include <string>
#include <thread>
#include <vector>

using engine::DesktopRewardedAdSdk;
using engine::LogLevel;
using engine::Settings;
using game::AdSdkManager;
using game::GameAdService;

namespace {

// SetUp does not configure a placement, so this must equal the one the bridge takes from its own
// configuration.
constexpr const char* PLACEMENT = "reward_main";
constexpr const char* APP_KEY = "ad-key-7Qx93LmZ";

class AdSdkManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Settings::Set("platform.ads.appId", "ad-app-1");
        Settings::Set("platform.ads.appKey", APP_KEY);
        // With the delays at zero the SDK answers within a few stepped frames; tests that need a
        // waiting or running ad raise one of them.
        Settings::Set("platform.ads.initDelaySeconds", "0");
        Settings::Set("platform.ads.loadDelaySeconds", "0");
        Settings::Set("platform.ads.countdownSeconds", "0");
        // A fixed clock keeps the count of ads watched today independent of when the tests run.
        engine::WallClock::Set(1716188400000);
    }

    // Makes the manager as the boot hook does and lets it start.
    AdSdkManager* Boot(bool consent = true) {
        // Written before the manager exists, because its start reads the consent and does not
        // touch the SDK without it.
        engine::PrivacyConsent::Write(consent);
        AdSdkManager::CreateBeforeFirstScene();
        StepFrames(3);   // Start, the SDK's answer, the first load
        return AdSdkManager::Instance();
    }
    DesktopRewardedAdSdk& ads() { return *engine::Platform::desktopAds(); }
    // A page's request through the facade; records which callback ran.
    void Request() {
        GameAdService::ShowRewardedAd([this] { outcomes.push_back("completed"); },
                                      [this] { outcomes.push_back("failed"); });
    }

    std::vector<std::string> outcomes;
};

}  // namespace

TEST_F(AdSdkManagerTest, WithConsentTheBootedBridgeStartsTheSdkAndInstallsItself) {
    // Switched on first, so that finding it off after the boot shows that the bridge turned it
    // off. Left on, it would bypass real ads.
    GameAdService::SetCompleteRewardImmediatelyForTesting(true);
    AdSdkManager* manager = Boot();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name(), "[AdSdkManager]");
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_FALSE(GameAdService::CompleteRewardImmediatelyForTesting());
    EXPECT_TRUE(GameAdService::HasShowRewardedAdHandler());
    EXPECT_EQ(ads().privacy(), (std::map<std::string, bool>{{"agreePrivacyStrategy", true}}));
    EXPECT_FALSE(ads().debugLog());
    EXPECT_EQ(ads().autoLoadPlacements(), (std::vector<std::string>{PLACEMENT}));
    EXPECT_TRUE(ads().IsReady(PLACEMENT));
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AdSdk] 广告 SDK 初始化完成"));

    // A second bridge removes itself; the first stays.
    engine::GameObject::Create("[AdSdkManager]")->AddComponent<AdSdkManager>();
    StepFrames(1);
    EXPECT_EQ(AdSdkManager::Instance(), manager);
    EXPECT_EQ(engine::FindObjectsOfType<AdSdkManager>().size(), 1u);
    // The surplus bridge has had a frame to run and still has not started the SDK a second time.
    EXPECT_EQ(ads().initializeCount(), 1);
}

TEST_F(AdSdkManagerTest, AWatchedAdGrantsOnceAndIsCounted) {
    Boot();
    Request();
    EXPECT_TRUE(ads().showing());
    EXPECT_TRUE(AdSdkManager::Instance()->IsShowingRewardedVideo());
    StepFrames(1);   // reward, then close
    // Checks the whole list, so a second callback from the close that follows the reward would
    // fail here.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"completed"}));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 1);
    EXPECT_TRUE(logs().Contains("[AdSdk] 收到激励回调，发放游戏奖励。"));
    // The same close event means failure when no reward came before it, so the warning must stay
    // out after a reward.
    EXPECT_FALSE(logs().Contains(LogLevel::Warning, "[AdSdk] 激励广告已关闭"));
    EXPECT_FALSE(AdSdkManager::Instance()->HasPendingRequest());
}

TEST_F(AdSdkManagerTest, EveryWayAnAdCanGoWrongFailsTheRequestAndCountsNothing) {
    struct Case {
        const char* name;
        const char* setting;
        const char* value;
        const char* log;
    };
    const Case cases[] = {
        {"closed without reward", "platform.ads.showOutcome", "closeWithoutReward",
         "[AdSdk] 激励广告已关闭，但未收到激励回调，不发放奖励。"},
        {"video failed", "platform.ads.showOutcome", "videoError", "[AdSdk] 激励广告播放失败：3001 视频播放失败"},
        {"show refused", "platform.ads.showOutcome", "showError", "[AdSdk] 展示激励广告时发生异常：广告展示失败"},
        {"start failed", "platform.ads.initOutcome", "failure", "[AdSdk] SDK 初始化失败：广告 SDK 初始化失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the boot, because the last case makes the SDK's start itself fail.
        Settings::Set(c.setting, c.value);
        Boot();
        outcomes.clear();
        Request();
        // Some cases fail inside the request and others a frame later; two frames cover both, and
        // the single entry shows that none answers twice.
        StepFrames(2);
        EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
        EXPECT_TRUE(logs().Contains(c.log)) << logs().Dump();
        EXPECT_EQ(GameAdService::WatchedAdCountToday(), 0);
        EXPECT_FALSE(AdSdkManager::Instance()->HasPendingRequest());
        // GoogleTest runs SetUp once per test, not once per case, so the clock and settings have
        // to be put back by hand after the restart.
        RestartWorld();
        engine::WallClock::Set(1716188400000);
        Settings::Set("platform.ads.appId", "ad-app-1");
        Settings::Set("platform.ads.appKey", APP_KEY);
        Settings::Set("platform.ads.initDelaySeconds", "0");
        Settings::Set("platform.ads.loadDelaySeconds", "0");
        Settings::Set("platform.ads.countdownSeconds", "0");
    }
}

TEST_F(AdSdkManagerTest, AFailedStartAnswersTheWaitingRequestAndALaterRequestStartsAgain) {
    Settings::Set("platform.ads.initOutcome", "failure");
    Boot();
    EXPECT_FALSE(AdSdkManager::Instance()->IsInitialized());
    // The failure happened during the boot. From here on a start can succeed, and the request
    // below is what triggers it.
    Settings::Set("platform.ads.initOutcome", "success");
    Request();
    EXPECT_TRUE(logs().Contains("[AdSdk] SDK 正在初始化，广告请求已进入等待队列。"));
    StepFrames(3);   // started, loaded, shown, rewarded
    EXPECT_EQ(outcomes, (std::vector<std::string>{"completed"}));
    // One failed start from the boot and one from the request.
    EXPECT_EQ(ads().initializeCount(), 2);
}

TEST_F(AdSdkManagerTest, OnlyTheConfiguredPlacementsRewardCountsButAnyVideoFailureFails) {
    // The long countdown keeps the ad on screen, so the events below come from the test and not
    // from the SDK's own timing.
    Settings::Set("platform.ads.countdownSeconds", "10");
    Boot();
    Request();
    ASSERT_TRUE(ads().showing());
    ads().Rewarded.Invoke("another_placement");
    ads().VideoClosed.Invoke("another_placement");
    EXPECT_TRUE(outcomes.empty());
    ads().Rewarded.Invoke(" reward_main ");   // no trimming on the network's side
    EXPECT_TRUE(outcomes.empty());
    // This event carries a code and a message but no placement, so the bridge cannot tell whose
    // video broke and fails the current request.
    ads().VideoFailed.Invoke(500, "other placement broke");
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 0);
}

TEST_F(AdSdkManagerTest, ASecondRequestFailsAtOnceAndTheFirstGoesOn) {
    Settings::Set("platform.ads.countdownSeconds", "1");
    Boot();
    Request();
    Request();
    // The refusal arrives inside the second call, before any frame. The first request is untouched
    // and completes later, hence the order in the final list.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AdSdk] 已有一条激励广告正在等待或展示，忽略重复请求。"));
    StepSeconds(1.1f);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed", "completed"}));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 1);
}

TEST_F(AdSdkManagerTest, AnAdReadyWithinFiveRealSecondsIsShownAndNoneFailsAfterFive) {
    Settings::Set("platform.ads.loadDelaySeconds", "1000");   // only LoadNow makes one ready
    Boot();
    // Stops game time, so the waiting period can pass only if it is measured in real time.
    SetTimeScale(0.0f);
    Request();
    EXPECT_TRUE(logs().Contains("[AdSdk] 激励广告尚未加载完成，加载成功后将自动播放。"));
    StepSeconds(4.0f);
    ads().LoadNow(PLACEMENT);
    StepFrames(2);   // loaded and shown, then rewarded
    EXPECT_EQ(outcomes, (std::vector<std::string>{"completed"}));

    outcomes.clear();
    Request();
    // Counted from the new request: 4.9 s is still inside the limit of 5, and 0.2 s more makes
    // 5.1. The 1000 s load delay keeps another ad from turning up meanwhile.
    StepSeconds(4.9f);
    EXPECT_TRUE(outcomes.empty());
    StepSeconds(0.2f);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AdSdk] 等待激励广告超过 5 秒，本次请求失败。"));
    // Neither the shown ad nor the timeout may restart a game that was paused before the request.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(AdSdkManagerTest, WithoutConsentNothingStartsAndARequestFailsAtOnceUntilThePlayerAgrees) {
    Boot(false);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AdSdk] 等待用户同意隐私政策，暂不初始化广告 SDK。"));
    EXPECT_EQ(ads().initializeCount(), 0);
    Request();
    // Failing at once matters here: without consent no SDK start is under way, so a queued request
    // would have nothing to wait for.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AdSdk] SDK 未能开始初始化，取消本次广告请求。"));

    engine::PrivacyConsent::Write(true);   // the native dialog, later
    // The new consent needs no reboot, because a request on a bridge that has not started tries
    // the start again.
    Request();
    StepFrames(3);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed", "completed"}));
}

TEST_F(AdSdkManagerTest, AConsentThatCannotBeReadCountsAsNone) {
    // A preferences name that leads out of its directory cannot be read. The answer is then no,
    // with an error logged, rather than an exception.
    Settings::Set("platform.privacyPreferences", "../elsewhere");
    EXPECT_FALSE(AdSdkManager::HasPrivacyConsent());
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "[Privacy] 无法读取原生隐私同意状态："));
    Settings::Set("platform.privacyPreferences", "korm_privacy");
    engine::PrivacyConsent::Write(true);
    EXPECT_TRUE(AdSdkManager::HasPrivacyConsent());
}

TEST_F(AdSdkManagerTest, AMissingIdOrPlacementIsNamedButNoSecretIsLogged) {
    Settings::Set("platform.ads.appId", "");
    Boot();
    EXPECT_FALSE(AdSdkManager::Instance()->IsInitialized());
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "未配置 appId、appKey 或 rewardedPlacementId"));
    Request();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
    // Looks through entries of every level, since a key could leak in an information line as
    // easily as in an error.
    for (const auto& entry : logs().Entries()) EXPECT_EQ(entry.text.find(APP_KEY), std::string::npos) << entry.text;
}

TEST_F(AdSdkManagerTest, ACallbackMayAskForTheNextAdAtOnce) {
    Boot();
    GameAdService::ShowRewardedAd(
        [this] {
            // Runs inside the bridge's own callback. The finished request must be cleared before
            // the callback is called, or this nested one would be refused as a duplicate.
            outcomes.push_back("first");
            Request();
        },
        [this] { outcomes.push_back("first failed"); });
    StepFrames(1);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"first"}));
    // The nested request was accepted but has to wait, as the first ad is used up and the next one
    // still has to load.
    EXPECT_TRUE(AdSdkManager::Instance()->HasPendingRequest());
    StepFrames(3);   // reloaded, shown, rewarded
    EXPECT_EQ(outcomes, (std::vector<std::string>{"first", "completed"}));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 2);
}

TEST_F(AdSdkManagerTest, NotificationsFromTheSdksThreadAreHandledOnTheMainThread) {
    Settings::Set("platform.ads.countdownSeconds", "10");
    Boot();
    Request();
    std::thread sdkThread([this] { ads().Rewarded.Invoke(PLACEMENT); });
    sdkThread.join();
    // The thread has been joined, so the event was certainly delivered, yet nothing ran. The
    // callback waits for the next frame, which keeps game code and the outcomes list on the main
    // thread without a lock.
    EXPECT_TRUE(outcomes.empty());
    StepFrames(1);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"completed"}));
}

TEST_F(AdSdkManagerTest, DestroyingTheBridgeFailsItsRequestAndLaterOnesToo) {
    Settings::Set("platform.ads.countdownSeconds", "10");
    AdSdkManager* manager = Boot();
    Request();
    // Destroys without waiting for a frame, so the pending request must be answered during the
    // destruction itself. Otherwise the page that asked would wait forever.
    engine::Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(AdSdkManager::Instance(), nullptr);
    EXPECT_FALSE(GameAdService::HasShowRewardedAdHandler());
    // With the handler gone, the facade itself gives the failure and logs its own warning.
    Request();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed", "failed"}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "广告 SDK 尚未配置，无法展示激励广告。"));
    // No listener may remain on the SDK's event, since a later reward would call into a destroyed
    // bridge.
    EXPECT_EQ(ads().Rewarded.Count(), 0u);
}
