/*
 * Plays simulated rewarded ads through the desktop SDK and checks the overlay both as a scene
 * object and in rendered pixels. The fixture sets timings, adds a white camera and readies a
 * placement, so tests can call Show straight away; a dark centre pixel then means the overlay
 * covers the scene.
 */
#include "engine/platform/AdOverlayView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/platform/DesktopRewardedAdSdk.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class AdOverlayViewTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(270, 480);
        // The delays and countdown are set before the SDK is initialized, so loading adds no
        // waiting time.
        Settings::Set("platform.ads.initDelaySeconds", "0");
        Settings::Set("platform.ads.loadDelaySeconds", "0");
        Settings::Set("platform.ads.countdownSeconds", "2");
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<Camera>();
        camera->SetBackgroundColor(Color::white());
        ads().Initialize("test-app-id", "test-app-key", {});
        ads().AutoLoad({"p"});
        // Frames must run before Show for the zero-delay initialization and load to finish.
        StepFrames(2);
    }
    DesktopRewardedAdSdk& ads() { return *Platform::desktopAds(); }
    Color32 CentrePixel() {
        auto picture = world().Service<RenderService>().RenderToTexture();
        // Half of 270 by 480, the resolution set in SetUp.
        return picture->GetPixel32(135, 240);
    }
};

}  // namespace

TEST_F(AdOverlayViewTest, HeadlessRunsDrawNoOverlayUnlessAsked) {
    std::string error;
    ASSERT_TRUE(ads().Show("p", error));
    EXPECT_EQ(FindObjectOfType<AdOverlayView>(), nullptr);
}

TEST_F(AdOverlayViewTest, CoversTheScreenWithACountdownWhileTheAdPlays) {
    // Must be set before Show, which creates the view without waiting for a frame.
    Settings::Set("platform.ads.overlayView", "true");
    EXPECT_GT(CentrePixel().r, 240);
    std::string error;
    ASSERT_TRUE(ads().Show("p", error));
    auto* view = FindObjectOfType<AdOverlayView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->shown());
    EXPECT_EQ(view->countdown()->text(), "2 秒后获得奖励");
    EXPECT_LT(CentrePixel().r, 40);

    StepSeconds(1.2f, 0.02f);
    // 2 - 1.2 leaves 0.8 s, which rounds up to 1.
    EXPECT_EQ(view->countdown()->text(), "1 秒后获得奖励");
    StepSeconds(1.0f, 0.02f);
    // 2.2 s have now passed, more than the 2 s countdown, so the view hides but stays available
    // for reuse.
    EXPECT_FALSE(view->shown());
    EXPECT_GT(CentrePixel().r, 240);

    // The next ad reuses the same overlay.
    StepFrames(1);
    ASSERT_TRUE(ads().Show("p", error));
    EXPECT_EQ(FindObjectsOfType<AdOverlayView>().size(), 1u);
    EXPECT_TRUE(view->shown());
}

TEST(AdOverlayViewText, CountdownRoundsUpToWholeSeconds) {
    EXPECT_EQ(AdOverlayView::CountdownText(3.0f), "3 秒后获得奖励");
    // Rounding to nearest would give 2 here; an exact 3.0 must stay 3.
    EXPECT_EQ(AdOverlayView::CountdownText(2.01f), "3 秒后获得奖励");
    EXPECT_EQ(AdOverlayView::CountdownText(0.0f), "0 秒后获得奖励");
}
