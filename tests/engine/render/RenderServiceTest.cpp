#include "engine/render/RenderService.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace engine;

class RenderServiceTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(270, 480);
    }

    Camera* MakeCamera(Color background) {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographicSize(4.8f);   // 480 px high: 50 px per unit
        cam->SetBackgroundColor(background);
        return cam;
    }

    Canvas* MakeCanvas() {
        GameObject* go = GameObject::CreateWith<RectTransform>("Canvas");
        auto* canvas = go->AddComponent<Canvas>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->SetReferenceResolution({1080, 1920});
        return canvas;
    }

    template <class T>
    T* AddUi(const std::string& name, GameObject* parent, Vector2 anchored, Vector2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchoredPosition(anchored);
        rt->SetSizeDelta(size);
        return go->AddComponent<T>();
    }

    static bool Near(Color32 a, Color32 b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
};

TEST_F(RenderServiceTest, PictureOfSpriteChineseTextAndButtonHasTheirPixels) {
    MakeCamera(Color::FromBytes(20, 40, 60));
    GameObject* sprite = GameObject::Create("Block");
    sprite->transform()->SetPosition({-1.5f, 2.0f, 0});
    auto* sr = sprite->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprites::Box(100, 100));   // 1 x 1 unit: 50 x 50 px
    sr->SetColor(Color::red());

    Canvas* canvas = MakeCanvas();   // 270 x 480 screen: scale 0.25 from the 1080 x 1920 reference
    auto* button = AddUi<Image>("Button", canvas->gameObject(), {0, -400}, {600, 200});
    button->SetColor(Color::FromBytes(40, 200, 80));
    button->gameObject()->AddComponent<Button>();
    auto* label = AddUi<Text>("Label", canvas->gameObject(), {0, 300}, {1000, 200});
    label->SetText("开始游戏");
    label->SetFontSize(120);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(Color::white());

    StepFrames(1);
    auto picture = ScreenCapture::Capture();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 270);
    ASSERT_EQ(picture->height(), 480);
    const std::string file = tempDir() + "/scene.png";
    ASSERT_TRUE(picture->SavePNG(file));
    EXPECT_TRUE(std::filesystem::exists(file));
    if (const char* keep = std::getenv("KORM_KEEP_PICTURE")) picture->SavePNG(keep);

    // Sprite centre: world (-1.5, 2) -> screen (135 - 75, 240 + 100).
    EXPECT_TRUE(Near(picture->GetPixel32(60, 340), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(picture->GetPixel32(60 + 30, 340), {20, 40, 60, 255}));   // just right of its edge
    // Button: canvas (0, -400) -> screen (135, 240 - 100), 150 x 50 px.
    EXPECT_TRUE(Near(picture->GetPixel32(135, 140), {40, 200, 80, 255}));
    EXPECT_TRUE(Near(picture->GetPixel32(135 + 70, 140 + 20), {40, 200, 80, 255}));
    EXPECT_TRUE(Near(picture->GetPixel32(135 + 80, 140), {20, 40, 60, 255}));
    // The label's glyphs put white pixels into its band, and nothing outside it.
    int white = 0;
    for (int y = 300; y < 350; ++y) {
        for (int x = 60; x < 210; ++x) white += Near(picture->GetPixel32(x, y), {255, 255, 255, 255}, 30) ? 1 : 0;
    }
    EXPECT_GT(white, 100);
    EXPECT_TRUE(Near(picture->GetPixel32(20, 320), {20, 40, 60, 255}));
}

TEST_F(RenderServiceTest, TheSamePictureComesOutEveryTime) {
    MakeCamera(Color::black());
    Canvas* canvas = MakeCanvas();
    auto* label = AddUi<Text>("Label", canvas->gameObject(), {0, 0}, {1000, 400});
    label->SetText("合成 <color=#FFCC00>英灵</color> 3");
    label->SetFontSize(100);
    StepFrames(1);
    auto a = ScreenCapture::Capture();
    auto b = ScreenCapture::Capture();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rowsFromTop(), b->rowsFromTop());
}

}  // namespace
