/*
 * Checks how a CanvasScaler sizes its canvas as the screen resolution changes. One test runs a
 * table of resolutions and match values through a single canvas and reads the factor and rect at
 * once. The other lets a frame pass after the change and reads the transform.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

#include <cmath>

namespace {

using namespace engine;

class CanvasScalerTest : public testsupport::EngineTest {};

TEST_F(CanvasScalerTest, ScalesTheReferenceResolutionOntoTheScreen) {
    struct Case {
        const char* name;
        int width, height;
        float match;
        float expected;
    };
    const Case cases[] = {
        {"the reference itself", 1080, 1920, 0.0f, 1.0f},
        {"half size, by width", 540, 960, 0.0f, 0.5f},
        {"a longer phone, by width", 1080, 2400, 0.0f, 1.0f},
        {"a longer phone, by height", 1080, 2400, 1.0f, 1.25f},
        {"a longer phone, halfway", 1080, 2400, 0.5f, std::sqrt(1.25f)},
        {"a tablet, by width", 1536, 2048, 0.0f, 1536.0f / 1080.0f},
    };
    GameObject* go = GameObject::CreateWith<RectTransform>("Canvas");
    auto* canvas = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    auto* rect = static_cast<RectTransform*>(go->transform());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetResolution(c.width, c.height);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->ComputeScaleFactor(), c.expected, 1e-4f);
        // No frame is stepped in this loop, so the canvas must already report the new factor when
        // it is read.
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
        // The canvas covers the screen in reference units.
        EXPECT_NEAR(rect->rect().width * c.expected, static_cast<float>(c.width), 0.01f);
        EXPECT_NEAR(rect->rect().height * c.expected, static_cast<float>(c.height), 0.01f);
    }
}

TEST_F(CanvasScalerTest, ACanvasFollowsAScreenChangeBeforeTheNextFrameIsDrawn) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Canvas");
    go->AddComponent<Canvas>();
    go->AddComponent<CanvasScaler>();
    auto* rect = static_cast<RectTransform*>(go->transform());
    StepFrames(1);
    Screen::SetResolution(540, 960);
    StepFrames(1);
    EXPECT_NEAR(rect->rect().width, 1080.0f, 0.01f);
    EXPECT_NEAR(rect->localScale().x, 0.5f, 1e-5f);
    // The position is in screen pixels: half of the 540 pixel width.
    EXPECT_NEAR(rect->position().x, 270.0f, 0.01f);
}

}  // namespace
