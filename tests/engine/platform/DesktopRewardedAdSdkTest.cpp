#include "engine/platform/DesktopRewardedAdSdk.h"

#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

using engine::DesktopRewardedAdSdk;
using engine::Settings;

namespace {

constexpr const char* PLACEMENT = "rewarded-1";

class DesktopRewardedAdSdkTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Settings::Set("platform.ads.initDelaySeconds", "0");
        Settings::Set("platform.ads.loadDelaySeconds", "0");
        Settings::Set("platform.ads.countdownSeconds", "0");
        DesktopRewardedAdSdk& ads = sdk();
        ads.AdLoaded.Add([this](const std::string& p) { events_.push_back("loaded:" + p); });
        // Load failures keep their code because a test compares it; video failures are recorded
        // without their arguments.
        ads.AdLoadFailed.Add([this](int code, const std::string&) { events_.push_back("loadFailed:" + std::to_string(code)); });
        ads.VideoFailed.Add([this](int, const std::string&) { events_.push_back("videoFailed"); });
        ads.VideoClosed.Add([this](const std::string& p) { events_.push_back("closed:" + p); });
        ads.Rewarded.Add([this](const std::string& p) { events_.push_back("reward:" + p); });
    }
    DesktopRewardedAdSdk& sdk() { return *engine::Platform::desktopAds(); }

    // Starts the SDK and loads the placement; returns whether the start succeeded.
    bool StartAndLoad(const std::string& appKey = "test-app-key") {
        bool succeeded = false;
        bool failed = false;
        sdk().SetPrivacy({{"agreePrivacyStrategy", true}});
        sdk().Initialize("test-app-id", appKey, {[&] { succeeded = true; }, [&](const std::string&) { failed = true; }});
        // Requested while the start is still unanswered, so the SDK has to hold the request until
        // it is running.
        sdk().AutoLoad({PLACEMENT});
        EXPECT_FALSE(succeeded || failed) << "answered inside the call";
        // The start callbacks write to locals of this function, so their answer is waited for
        // here, before returning. Two steps leave room for the start and the load that follows it.
        StepFrames(2);
        return succeeded;
    }
    bool Show() {
        std::string error;
        const bool shown = sdk().Show(PLACEMENT, error);
        // Overwritten on each attempt, so after a successful show it is empty again and not left
        // over from an earlier refusal.
        lastError_ = error;
        return shown;
    }

    std::vector<std::string> events_;
    std::string lastError_;
};

}  // namespace

TEST_F(DesktopRewardedAdSdkTest, StartsThenLoadsTheAutoLoadedPlacement) {
    ASSERT_TRUE(StartAndLoad());
    EXPECT_TRUE(sdk().initialized());
    EXPECT_TRUE(sdk().IsReady(PLACEMENT));
    EXPECT_EQ(events_, (std::vector<std::string>{"loaded:rewarded-1"}));
    EXPECT_TRUE(sdk().privacy().at("agreePrivacyStrategy"));
}

TEST_F(DesktopRewardedAdSdkTest, StartFailsWhenConfiguredOrWithoutAKey) {
    Settings::Set("platform.ads.initOutcome", "failure");
    EXPECT_FALSE(StartAndLoad());
    EXPECT_FALSE(sdk().initialized());
    Settings::Set("platform.ads.initOutcome", "success");
    // A key of blanks counts as no key. Neither failed start may block the next attempt, which is
    // why the three run on the same SDK.
    EXPECT_FALSE(StartAndLoad("  "));
    EXPECT_TRUE(StartAndLoad());
}

TEST_F(DesktopRewardedAdSdkTest, WatchedAdRewardsThenClosesInALaterFrameAndReloads) {
    ASSERT_TRUE(StartAndLoad());
    // Drops the loaded event from the start, so the list holds only what the show causes.
    events_.clear();
    ASSERT_TRUE(Show());
    EXPECT_TRUE(sdk().showing());
    EXPECT_FALSE(sdk().IsReady(PLACEMENT));
    EXPECT_TRUE(events_.empty());
    StepFrames(1);
    // The reward has to come before the close: a listener that settles matters on closing must
    // already know about it.
    EXPECT_EQ(events_, (std::vector<std::string>{"reward:rewarded-1", "closed:rewarded-1"}));
    EXPECT_FALSE(sdk().showing());
    StepFrames(1);
    EXPECT_TRUE(sdk().IsReady(PLACEMENT));
}

TEST_F(DesktopRewardedAdSdkTest, CountdownOverlayRunsInRealTime) {
    Settings::Set("platform.ads.countdownSeconds", "1");
    ASSERT_TRUE(StartAndLoad());
    std::vector<float> secondsLeft;
    // A hidden overlay is recorded as -1, which no countdown value can be mistaken for, not even
    // 0.
    sdk().OverlayChanged.Add([&](const engine::AdOverlayState& s) { secondsLeft.push_back(s.visible ? s.secondsLeft : -1.0f); });
    SetTimeScale(0.0f);
    events_.clear();
    ASSERT_TRUE(Show());
    EXPECT_FLOAT_EQ(sdk().overlay().totalSeconds, 1.0f);
    StepFrames(40, 0.02f);   // 0.8 s
    EXPECT_TRUE(sdk().showing());
    // 1 s less 40 steps of 0.02 s leaves 0.2 s; the tolerance absorbs the rounding of the summed
    // steps.
    EXPECT_NEAR(sdk().overlay().secondsLeft, 0.2f, 1e-3f);
    EXPECT_TRUE(events_.empty());
    // Ten more steps bring the total to 1.0 s, the full countdown.
    StepFrames(10, 0.02f);
    EXPECT_FALSE(sdk().showing());
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.front(), "reward:rewarded-1");
    // At least the full second, one value in between and the final hidden state.
    ASSERT_GE(secondsLeft.size(), 3u);
    EXPECT_FLOAT_EQ(secondsLeft.front(), 1.0f);
    EXPECT_FLOAT_EQ(secondsLeft.back(), -1.0f);
}

TEST_F(DesktopRewardedAdSdkTest, ConfiguredShowOutcomes) {
    struct Row {
        const char* outcome;
        bool shown;
        std::vector<std::string> events;
    };
    // A showError is refused inside the call, with an error text and no event. The other outcomes
    // are accepted first and report later, and a videoError brings neither a reward nor a close.
    const Row rows[] = {
        {"showError", false, {}},
        {"videoError", true, {"videoFailed"}},
        {"closeWithoutReward", true, {"closed:rewarded-1"}},
        {"reward", true, {"reward:rewarded-1", "closed:rewarded-1"}},
    };
    ASSERT_TRUE(StartAndLoad());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.outcome);
        Settings::Set("platform.ads.showOutcome", row.outcome);
        StepFrames(2);   // reloaded after the previous show
        ASSERT_TRUE(sdk().IsReady(PLACEMENT));
        events_.clear();
        EXPECT_EQ(Show(), row.shown);
        EXPECT_EQ(lastError_.empty(), row.shown);
        StepFrames(1);
        std::vector<std::string> shownEvents;
        // The reload after a show may or may not land in this same frame, so loaded events are
        // left out of the comparison.
        for (const auto& e : events_) {
            if (e.rfind("loaded:", 0) != 0) shownEvents.push_back(e);
        }
        EXPECT_EQ(shownEvents, row.events);
    }
}

TEST_F(DesktopRewardedAdSdkTest, ShowRefusesWhenNotReadyOrBusy) {
    EXPECT_FALSE(Show());   // not started
    Settings::Set("platform.ads.loadOutcome", "failure");
    ASSERT_TRUE(StartAndLoad());
    EXPECT_EQ(events_, (std::vector<std::string>{"loadFailed:204"}));
    EXPECT_FALSE(Show());
    EXPECT_FALSE(lastError_.empty());
    // The loadOutcome setting still says failure, yet the show below needs a ready ad, so the
    // configured failure is expected to hit the first load and not this one.
    sdk().LoadNow(PLACEMENT);
    StepFrames(1);
    // Keeps the first ad on screen through the step below, so that the second show meets a running
    // ad.
    Settings::Set("platform.ads.countdownSeconds", "1");
    ASSERT_TRUE(Show());
    sdk().LoadNow(PLACEMENT);
    StepFrames(1);
    EXPECT_FALSE(Show());   // one ad at a time
    // The three refused attempts are not counted.
    EXPECT_EQ(sdk().showCount(), 1);
}

TEST_F(DesktopRewardedAdSdkTest, ShowFromANotificationStillEndsInALaterFrame) {
    ASSERT_TRUE(StartAndLoad());
    int showFrame = -1;
    int rewardFrame = -1;
    sdk().Rewarded.Add([&](const std::string&) { rewardFrame = engine::Time::frameCount(); });
    // Shows from inside the loaded notification, which arrives at the start of a frame.
    sdk().AdLoaded.Add([&](const std::string&) {
        std::string error;
        // The guard lets only one show start from here; without it each reload would start another
        // ad.
        if (showFrame < 0 && sdk().Show(PLACEMENT, error)) showFrame = engine::Time::frameCount();
    });
    ASSERT_TRUE(Show());
    StepFrames(1);   // rewarded; the reload is queued
    // Forgets the first ad's reward, so the comparison at the end can only be met by the second.
    rewardFrame = -1;
    StepFrames(3);   // loaded, shown again, rewarded
    ASSERT_GT(showFrame, 0);
    // Strictly later: a reward in the frame of the show would mean that it ended before its caller
    // had moved on.
    EXPECT_GT(rewardFrame, showFrame);
}
