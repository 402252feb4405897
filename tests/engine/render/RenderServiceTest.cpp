/*
 * Builds small scenes of sprites, canvases and lines and reads pixels of the captured picture to
 * check what was drawn, where and in which order. Under the main camera a world unit is 50 px, the
 * world's origin lies at pixel (135, 240) and y counts upwards, which is how the expected
 * coordinates are worked out. Many tests step one frame, then change a property and capture again
 * without another step, so a capture has to reflect the scene as it stands at that moment.
 */
#include "engine/render/RenderService.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

class RenderServiceTest : public testsupport::EngineTest {
protected:
    // The pixel positions in the tests hold for this size alone; the middle of the picture, (135,
    // 240), is half of each side.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(270, 480);
    }

    // The reference has the same 9:16 shape as the screen, so 270 / 1080 and 480 / 1920 give one
    // and the same factor, and it makes no difference which side the scaler goes by.
    Canvas* MakeCanvas() {
        GameObject* go = GameObject::CreateWith<RectTransform>("Canvas");
        auto* canvas = go->AddComponent<Canvas>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->SetReferenceResolution({1080, 1920});
        return canvas;
    }

    // The object is created with a RectTransform, which the static_cast below depends on. Position
    // and size are in canvas units, so what they come to in pixels depends on the canvas: a size
    // of 100 is 25 px under MakeCanvas and 100 px under Cover.
    template <class T>
    T* AddUi(const std::string& name, GameObject* parent, Vector2 anchored, Vector2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchoredPosition(anchored);
        rt->SetSizeDelta(size);
        return go->AddComponent<T>();
    }

    // All squares lie at z 0, so ones at the same place differ just by sorting and creation, and
    // the pixel in their middle tells which was drawn last.
    SpriteRenderer* Square(const std::string& name, Vector2 at, Color color) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({at.x, at.y, 0});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(Sprites::Box(100, 100));   // 50 x 50 px
        sr->SetColor(color);
        return sr;
    }

    // An overlay canvas at scale 1 (canvas units are screen pixels) with a full-screen image.
    Image* Cover(const std::string& name, Color color, int sortingOrder) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        return AddUi<Image>(name + " image", go, {0, 0}, {270, 480});
    }

    // Takes a new capture on every call, so it shows changes made since the last StepFrames. The
    // row counts from the bottom, as world y does.
    Color32 At(int x, int y) { return ScreenCapture::Capture()->GetPixel32(x, y); }

    // Alpha is left out of the comparison. The tolerance is per channel and takes up rounding in
    // blending; callers that tell close colours apart pass a smaller one.
    static bool Near(Color32 a, Color32 b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
};

TEST_F(RenderServiceTest, PictureOfSpriteChineseTextAndButtonHasTheirPixels) {
    MakeMainCamera(Color::FromBytes(20, 40, 60));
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
    // A further copy for looking at, written to the path the variable holds. Its result is not
    // checked, so a bad path does not fail the test.
    if (const char* keep = std::getenv("KORM_KEEP_PICTURE")) picture->SavePNG(keep);

    // Sprite centre: world (-1.5, 2) -> screen (135 - 75, 240 + 100).
    EXPECT_TRUE(Near(picture->GetPixel32(60, 340), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(picture->GetPixel32(60 + 30, 340), {20, 40, 60, 255}));   // just right of its edge
    // Button: canvas (0, -400) -> screen (135, 240 - 100), 150 x 50 px.
    EXPECT_TRUE(Near(picture->GetPixel32(135, 140), {40, 200, 80, 255}));
    // The button reaches 75 px sideways and 25 px up from its centre, so this point is 5 px inside
    // its corner and the next one 5 px beyond its right edge.
    EXPECT_TRUE(Near(picture->GetPixel32(135 + 70, 140 + 20), {40, 200, 80, 255}));
    EXPECT_TRUE(Near(picture->GetPixel32(135 + 80, 140), {20, 40, 60, 255}));
    // The label's glyphs put white pixels into its band, and nothing outside it.
    int white = 0;
    // The label's centre is at row 240 + 300 / 4 = 315. Its font size of 120 is 30 px, so four
    // full-width characters take about 120 px, roughly columns 75 to 195, which the scanned window
    // holds with room to spare.
    for (int y = 300; y < 350; ++y) {
        for (int x = 60; x < 210; ++x) white += Near(picture->GetPixel32(x, y), {255, 255, 255, 255}, 30) ? 1 : 0;
    }
    // The bound is low because strokes fill just part of each character's square, and their soft
    // edges may miss even the wide tolerance of 30.
    EXPECT_GT(white, 100);
    // This point lies inside the label's rectangle, which starts at column 10, but left of its
    // text: the label must not paint its background.
    EXPECT_TRUE(Near(picture->GetPixel32(20, 320), {20, 40, 60, 255}));
}

TEST_F(RenderServiceTest, TheSamePictureComesOutEveryTime) {
    MakeMainCamera(Color::black());
    Canvas* canvas = MakeCanvas();
    auto* label = AddUi<Text>("Label", canvas->gameObject(), {0, 0}, {1000, 400});
    label->SetText("合成 <color=#FFCC00>英灵</color> 3");
    label->SetFontSize(100);
    StepFrames(1);
    // No step lies between the two captures, so a difference could come from the drawing alone.
    // The rows are compared exactly, without the tolerance of Near.
    auto a = ScreenCapture::Capture();
    auto b = ScreenCapture::Capture();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rowsFromTop(), b->rowsFromTop());
}

TEST_F(RenderServiceTest, WorldSpritesDrawByLayerThenOrderThenCreation) {
    MakeMainCamera(Color::black());
    // The list runs from back to front. Squares that name no layer end up between the other two,
    // as the steps below show.
    SortingLayer::SetLayers({"Background", "Default", "Front"});
    SpriteRenderer* first = Square("first", {0, 0}, Color::red());
    SpriteRenderer* second = Square("second", {0, 0}, Color::green());
    StepFrames(1);
    EXPECT_TRUE(Near(At(135, 240), {0, 255, 0, 255}));   // same layer and order: the later one on top
    first->SetSortingOrder(1);
    EXPECT_TRUE(Near(At(135, 240), {255, 0, 0, 255}));
    second->SetSortingLayerName("Front");
    EXPECT_TRUE(Near(At(135, 240), {0, 255, 0, 255}));   // a later layer beats any order
    second->SetSortingLayerName("Background");
    // The first square now has by far the lower order and still wins, since its layer comes after
    // Background.
    first->SetSortingOrder(-100);
    EXPECT_TRUE(Near(At(135, 240), {255, 0, 0, 255}));
}

TEST_F(RenderServiceTest, ManySpritesReSortedBetweenFramesDrawInTheirNewOrder) {
    // From one frame to the next the orders turn round, then are shuffled: the topmost is always
    // the one with the highest order.
    MakeMainCamera(Color::black());
    constexpr int COUNT = 60;
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < COUNT; ++i) {
        sprites.push_back(Square("square", {0, 0}, Color(0.0f, 0.0f, 0.0f)));
        // Neighbours differ by 4 in red and in blue, which the tolerance of 1 below can tell
        // apart. The largest value, 59 * 4 = 236, still fits a byte.
        sprites.back()->SetColor(Color::FromBytes(static_cast<uint8_t>(i * 4), 100, static_cast<uint8_t>(255 - i * 4), 255));
    }
    std::vector<int> shuffled(COUNT);
    // 37 and 60 share no factor, so this gives every order from 0 to 59 exactly once and no tie
    // can blur which sprite is topmost.
    for (int i = 0; i < COUNT; ++i) shuffled[i] = (i * 37) % COUNT;
    const struct {
        const char* name;
        std::function<int(int)> order;
        int top;
    } frames[] = {{"rising", [](int i) { return i; }, COUNT - 1},
                  {"turned round", [](int i) { return -i; }, 0},
                  {"shuffled", [&](int i) { return shuffled[i]; }, 47},   // 47 * 37 % 60 is 59
                  {"one moved to the top", [&](int i) { return i == 7 ? 1000 : shuffled[i]; }, 7}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        // All orders are set anew, also those that stay the same. In the last frame the 1000 for
        // sprite 7 lies far above the 59 of sprite 47, which was on top before.
        for (int i = 0; i < COUNT; ++i) sprites[i]->SetSortingOrder(frame.order(i));
        StepFrames(1);
        const Color32 expected{static_cast<uint8_t>(frame.top * 4), 100, static_cast<uint8_t>(255 - frame.top * 4), 255};
        EXPECT_TRUE(Near(At(135, 240), expected, 1));
    }
}

TEST_F(RenderServiceTest, SpritesAddedAndRemovedWhileOthersReSortDrawInTheirPlaces) {
    // Each frame some sprites come or go while others change order: whatever was drawn last
    // frame, the topmost is the one with the highest order.
    MakeMainCamera(Color::black());
    std::vector<SpriteRenderer*> sprites;
    // A sprite's colour comes from its index, so the pixel names the sprite. The frames below
    // bring the count to 65, and 64 * 3 = 192 still fits a byte.
    auto add = [&](int order) {
        const int k = static_cast<int>(sprites.size());
        sprites.push_back(Square("square", {0, 0}, Color::FromBytes(static_cast<uint8_t>(k * 3), 100,
                                                                    static_cast<uint8_t>(255 - k * 3), 255)));
        sprites.back()->SetSortingOrder(order);
    };
    for (int i = 0; i < 60; ++i) add(i);
    // The changes add up from frame to frame, so these rows cannot be reordered or dropped without
    // working out the later tops again. The number at the end of each is the index of the sprite
    // expected on top, not its order.
    const struct {
        const char* name;
        std::function<void()> change;
        int top;
    } frames[] = {{"as made", [] {}, 59},
                  {"one more on top", [&] { add(1000); }, 60},
                  {"that one gone, one raised", [&] {
                       sprites[60]->SetEnabled(false);
                       sprites[10]->SetSortingOrder(500);
                   }, 10},
                  {"one added under all, one raised", [&] {
                       add(-5);
                       sprites[20]->SetSortingOrder(600);
                   }, 20},
                  {"two gone, the top lowered", [&] {
                       // Sprites 20 (order 600) and 10 (order 500) go, one through its object and
                       // one through its component. That would leave 59 on top, but it drops to
                       // -100, so 58 is next.
                       sprites[20]->gameObject()->SetActive(false);
                       sprites[10]->SetEnabled(false);
                       sprites[59]->SetSortingOrder(-100);
                   }, 58},
                  {"three added among the rest", [&] {
                       // The new sprites get the indices 62, 63 and 64. The highest order, 701,
                       // belongs to the middle one, so drawing by creation alone would wrongly put
                       // 64 on top.
                       add(30);
                       add(701);
                       add(700);
                   }, 63},
                  {"the first gone, the top lowered", [&] {
                       // Sprite 63 falls from 701 to 0, which leaves 64 with its 700 as the
                       // highest.
                       sprites[0]->SetEnabled(false);
                       sprites[63]->SetSortingOrder(0);
                   }, 64},
                  {"one back, the lowest raised", [&] {
                       // Sprite 0 was disabled in the frame before. It must come back with the
                       // order set now, 2000, and not with its old 0.
                       sprites[0]->SetEnabled(true);
                       sprites[0]->SetSortingOrder(2000);
                   }, 0}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        frame.change();
        StepFrames(1);
        const Color32 expected{static_cast<uint8_t>(frame.top * 3), 100, static_cast<uint8_t>(255 - frame.top * 3), 255};
        EXPECT_TRUE(Near(At(135, 240), expected, 1));
    }
}

TEST_F(RenderServiceTest, CanvasesDrawOverTheWorldBySortingOrderAndChildrenInSiblingOrder) {
    MakeMainCamera(Color::black());
    // An order of 1000 is far above the canvases' 1 and 5, yet the sprite stays hidden: orders of
    // world sprites and of overlay canvases are not compared with each other.
    Square("sprite", {0, 0}, Color::red())->SetSortingOrder(1000);
    Image* low = Cover("low", Color::FromBytes(200, 200, 0), 1);
    low->SetColor(Color::FromBytes(200, 200, 0));
    Image* high = Cover("high", Color::blue(), 5);
    high->SetColor(Color::blue());
    StepFrames(1);
    EXPECT_TRUE(Near(At(135, 240), {0, 0, 255, 255}));
    // This puts it below the other canvas, whose order is 1.
    high->canvas()->SetSortingOrder(0);
    EXPECT_TRUE(Near(At(135, 240), {200, 200, 0, 255}));

    // Inside one canvas later siblings draw on top; moving one reorders the drawing.
    GameObject* root = low->canvas()->gameObject();
    Image* a = AddUi<Image>("a", root, {0, 0}, {100, 100});
    a->SetColor(Color::FromBytes(255, 0, 255));
    Image* b = AddUi<Image>("b", root, {0, 0}, {100, 100});
    b->SetColor(Color::FromBytes(0, 255, 255));
    EXPECT_TRUE(Near(At(135, 240), {0, 255, 255, 255}));
    // As first sibling it is drawn even before the full-screen image of the same canvas, so that
    // image covers it and the other small one shows.
    b->transform()->SetAsFirstSibling();
    EXPECT_TRUE(Near(At(135, 240), {255, 0, 255, 255}));

    // A nested canvas that overrides sorting draws with its own order.
    GameObject* nested = GameObject::CreateWith<RectTransform>("nested", high->canvas()->gameObject());
    auto* nestedCanvas = nested->AddComponent<Canvas>();
    // Its parent canvas has order 0 and lies under "low" with order 1. With an order of its own,
    // 10, the nested canvas rises above both.
    nestedCanvas->SetOverrideSorting(true);
    nestedCanvas->SetSortingOrder(10);
    Image* top = AddUi<Image>("top", nested, {0, 0}, {40, 40});
    top->SetColor(Color::white());
    EXPECT_TRUE(Near(At(135, 240), {255, 255, 255, 255}));
    nestedCanvas->SetOverrideSorting(false);
    EXPECT_TRUE(Near(At(135, 240), {255, 0, 255, 255}));   // inline with its parent canvas again, below "low"
}

TEST_F(RenderServiceTest, DarknessMaterialDarkensAllButItsCircle) {
    MakeMainCamera(Color::FromBytes(20, 40, 60));
    // The alias makes a second name lead to a shader that exists already, so a material can be
    // made through either name.
    Shader::RegisterAlias("UI/HighMingDarkness", "UI/ScreenDarkness");
    const Shader* shader = Shader::Find("UI/HighMingDarkness");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(Shader::Find("UI/NoSuchShader"), nullptr);
    auto material = Material::Create(shader);
    EXPECT_TRUE(material->isSupported());
    // The centre is given in fractions of the screen: 0.25 * 270 and 0.5 * 480.
    material->SetVector("_Center", Vector4(0.25f, 0.5f, 0, 0));   // screen (67.5, 240)
    material->SetFloat("_Radius", 0.1f);                          // 48 px
    material->SetColor("_DarkColor", Color::black());
    Image* dark = Cover("darkness", Color::white(), 32000);
    dark->SetRaycastTarget(false);
    dark->SetMaterial(material);
    StepFrames(1);
    EXPECT_TRUE(Near(At(67, 240), {20, 40, 60, 255}));
    // The radius is a fraction of the screen's height, sideways as well: 0.1 * 480 = 48 px, so 40
    // px to the right is still clear and 60 px is dark. Measured by the width it would be 27 px
    // and this point would be dark.
    EXPECT_TRUE(Near(At(67 + 40, 240), {20, 40, 60, 255}));
    EXPECT_TRUE(Near(At(67 + 60, 240), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(250, 450), {0, 0, 0, 255}));
}

TEST_F(RenderServiceTest, GrayscaleMaterialGreysAPicture) {
    MakeMainCamera(Color::black());
    auto texture = Texture2D::Create(8, 8);
    texture->Fill(Color::FromBytes(255, 0, 0));
    texture->Apply();
    auto sprite = Sprite::Create(texture, Rect(0, 0, 8, 8));
    Image* icon = Cover("icon", Color::white(), 0);
    icon->SetSprite(sprite);
    StepFrames(1);
    EXPECT_TRUE(Near(At(135, 240), {255, 0, 0, 255}));
    // The material alone changes, not the texture, so the same red texels now have to come out
    // grey.
    icon->SetMaterial(Material::Create(Shader::Find("UI/Grayscale")));
    const Color32 grey = At(135, 240);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    // Red counts for 0.299 of the brightness, and 0.299 * 255 is about 76.
    EXPECT_NEAR(grey.r, 76, 2);   // red's share of the brightness
}

TEST_F(RenderServiceTest, CanvasGroupAlphasMultiplyDownTheTree) {
    MakeMainCamera(Color::black());
    Image* panel = Cover("panel", Color::white(), 0);
    // The panel is see-through so that the pixel in the middle shows the child alone. White on
    // black turns the alpha straight into the channel's value.
    panel->SetColor(Color::clear());
    Image* child = AddUi<Image>("child", panel->gameObject(), {0, 0}, {100, 100});
    child->SetColor(Color::white());
    auto* outer = panel->canvas()->gameObject()->AddComponent<CanvasGroup>();
    auto* inner = child->gameObject()->AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(child->gameObject()), 0.25f);
    StepFrames(1);
    // 0.5 * 0.5 * 255 is about 64; where just one group counts, 0.5 * 255 gives about 128.
    EXPECT_NEAR(At(135, 240).r, 64, 2);
    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(child->gameObject()), 0.5f);
    EXPECT_NEAR(At(135, 240).r, 128, 2);
    inner->SetIgnoreParentGroups(false);
    // The inner group listens to its parents again by now, so a result of 0.5 can come only from
    // the outer group being left out.
    outer->SetEnabled(false);   // a disabled group does not count
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(child->gameObject()), 0.5f);
    EXPECT_NEAR(At(135, 240).r, 128, 2);
    inner->SetAlpha(0.0f);
    EXPECT_TRUE(Near(At(135, 240), {0, 0, 0, 255}));
}

TEST_F(RenderServiceTest, WorldCanvasesDrawThroughTheCameraAndFollowTheirParent) {
    MakeMainCamera(Color::black());
    GameObject* hero = GameObject::Create("Hero");
    hero->transform()->SetPosition({1, 2, 0});
    GameObject* go = GameObject::CreateWith<RectTransform>("Hearts", hero);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->SetSizeDelta({300, 100});
    // At this scale the canvas of 300 x 100 units is 3 x 1 world units, or 150 x 50 px on the
    // screen.
    rect->SetLocalScale({0.01f, 0.01f, 0.01f});   // 100 canvas units to the world unit
    rect->SetLocalPosition({0, 0, 0});
    auto* heart = AddUi<Image>("Heart", go, {0, 0}, {100, 100});
    heart->SetColor(Color::red());
    StepFrames(1);
    // World (1, 2) -> screen (185, 340); the heart is 1 unit, 50 px.
    EXPECT_TRUE(Near(At(185, 340), {255, 0, 0, 255}));
    // The heart reaches 25 px from its centre each way: 20 px off is inside, 30 px off is
    // background.
    EXPECT_TRUE(Near(At(185 + 20, 340 - 20), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(185 + 30, 340), {0, 0, 0, 255}));
    // World x -1 is column 135 - 50 = 85. The heart then covers columns 60 to 110, so its old
    // place at 185 must be background again.
    hero->transform()->SetPosition({-1, 2, 0});   // the hero walks; its hearts go along
    StepFrames(1);
    EXPECT_TRUE(Near(At(85, 340), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(185, 340), {0, 0, 0, 255}));
}

TEST_F(RenderServiceTest, MasksClipTheDrawingOfTheirChildren) {
    MakeMainCamera(Color::black());
    Image* window = Cover("window", Color::white(), 0);
    // The window itself draws nothing visible. Its mask must clip by the rectangle all the same,
    // whatever the alpha of its image.
    window->SetColor(Color::clear());
    auto* rt = static_cast<RectTransform*>(window->transform());
    rt->SetSizeDelta({100, 100});   // screen 85 .. 185 both ways around (135, 240)
    window->gameObject()->AddComponent<RectMask2D>();
    // Unclipped, this image would cover columns 10 to 260. The probes at 80 and 190 lie 5 px
    // outside the mask but well within the image, so black there can come from clipping alone.
    Image* wide = AddUi<Image>("wide", window->gameObject(), {0, 0}, {250, 40});
    wide->SetColor(Color::green());
    StepFrames(1);
    EXPECT_TRUE(Near(At(180, 240), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(190, 240), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(80, 240), {0, 0, 0, 255}));
}

TEST_F(RenderServiceTest, SpritesFlipAndSliceToTheirSize) {
    MakeMainCamera(Color::black());
    auto texture = Texture2D::Create(20, 10);   // left half red, right half blue
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) texture->SetPixel(x, y, x < 10 ? Color::red() : Color::blue());
    }
    texture->Apply();
    SpriteRenderer* sr = Square("flag", {0, 0}, Color::white());
    sr->SetSprite(Sprite::Create(texture, Rect(0, 0, 20, 10), {0.5f, 0.5f}, 10.0f));   // 2 x 1 units: 100 x 50 px
    StepFrames(1);
    // The flag spans columns 85 to 185 with its colours meeting at 135, so the two probes are the
    // middles of its halves.
    EXPECT_TRUE(Near(At(110, 240), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(160, 240), {0, 0, 255, 255}));
    sr->SetFlipX(true);
    EXPECT_TRUE(Near(At(110, 240), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(160, 240), {255, 0, 0, 255}));
    // The pivot is in the middle, so flipping swaps the halves and leaves the rectangle where it
    // was.
    EXPECT_EQ(sr->worldRect(), Rect(-1, -0.5f, 2, 1));

    // Sliced to 3 x 2 units, a rounded box keeps its corners and fills its middle.
    sr->SetFlipX(false);
    sr->SetSprite(Sprites::RoundedBox(40, 40, 10, 40.0f));   // a unit square, corners of a quarter unit
    sr->SetDrawMode(SpriteDrawMode::Sliced);
    sr->SetSize({3, 2});
    EXPECT_EQ(sr->worldRect(), Rect(-1.5f, -1, 3, 2));
    // The box is now 150 x 100 px and its corners keep a radius of 12.5 px. This point, 5 px in
    // from both edges, is about 10.6 px from the corner's centre and so inside. Had the whole
    // sprite been stretched instead, the corners would measure 37.5 x 25 px and the point would
    // fall outside.
    EXPECT_TRUE(Near(At(135 + 70, 240 + 45), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(135 + 74, 240 + 49), {0, 0, 0, 255}));   // the corner is round
    EXPECT_TRUE(Near(At(135 + 74, 240), {255, 255, 255, 255}));   // the edge is straight
}

TEST_F(RenderServiceTest, ATurnedCameraTurnsTheWorldItShows) {
    Camera* cam = MakeMainCamera(Color::black());
    Square("red", {2, 0}, Color::red());
    // The square is 2 units right of the middle, so its centre is at column 135 + 100.
    EXPECT_TRUE(Near(At(235, 240), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(135, 140), {0, 0, 0, 255}));
    // A quarter turn to the left: what lies right of the camera shows below the middle.
    cam->transform()->SetEulerAngles({0, 0, 90});
    EXPECT_TRUE(Near(At(135, 140), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(235, 240), {0, 0, 0, 255}));
    cam->transform()->SetEulerAngles({0, 0, 0});
    EXPECT_TRUE(Near(At(235, 240), {255, 0, 0, 255}));
}

TEST_F(RenderServiceTest, LinesRunThroughTheirPointsWithWidthAndGradient) {
    MakeMainCamera(Color::black());
    GameObject* go = GameObject::Create("Range");
    go->transform()->SetPosition({0, 1, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->SetUseWorldSpace(false);
    line->SetPositions({{-2, 0, 0}, {2, 0, 0}});
    line->SetWidthMultiplier(0.2f);   // 10 px
    line->SetStartColor(Color::red());
    line->SetEndColor(Color::blue());
    StepFrames(1);
    // Local (x, 0) is world (x, 1): screen y 290.
    const Color32 left = At(135 - 90, 290), right = At(135 + 90, 290);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 50);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 50);
    // Half the width is 5 px, so 8 px off the middle is background.
    EXPECT_TRUE(Near(At(135, 290 + 8), {0, 0, 0, 255}));
    EXPECT_EQ(line->WorldPositions()[1], Vector3(2, 1, 0));

    // A closed square in world space.
    line->SetUseWorldSpace(true);
    line->SetPositions({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    // The four points by themselves give the left, top and right sides. Joining the last point to
    // the first adds the bottom one.
    line->SetLoop(true);
    line->SetStartColor(Color::white());
    line->SetEndColor(Color::white());
    EXPECT_TRUE(Near(At(135, 240 - 50), {255, 255, 255, 255}));   // the closing side along the bottom
    EXPECT_TRUE(Near(At(135 - 50, 240), {255, 255, 255, 255}));
    // The loop is drawn as an outline and is not filled.
    EXPECT_TRUE(Near(At(135, 240), {0, 0, 0, 255}));
}

TEST_F(RenderServiceTest, FilledImagesDrawTheirShare) {
    MakeMainCamera(Color::black());
    Image* bar = Cover("bar", Color::white(), 0);
    static_cast<RectTransform*>(bar->transform())->SetSizeDelta({200, 200});   // screen 35 .. 235, 140 .. 340
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    bar->SetFillAmount(0.5f);
    StepFrames(1);
    // Half of 200 px, filled from the left, covers columns 35 to 135, so the probes sit in the
    // middle of the filled and the empty half.
    EXPECT_TRUE(Near(At(135 - 50, 240), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(135 + 50, 240), {0, 0, 0, 255}));

    // A cooldown sweep: a quarter from the top, clockwise.
    bar->SetFillMethod(Image::FillMethod::Radial360);
    bar->SetFillOrigin(static_cast<int>(Image::Origin360::Top));
    bar->SetFillAmount(0.25f);
    // The quarter clockwise from the top is the upper right one. The other two probes lie in its
    // neighbours, so a sweep that ran the other way or went too far would show.
    EXPECT_TRUE(Near(At(135 + 50, 240 + 50), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(135 - 50, 240 + 50), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(135 + 50, 240 - 50), {0, 0, 0, 255}));
    // An amount of zero must draw nothing at all, not a sliver and not the whole image.
    bar->SetFillAmount(0.0f);
    EXPECT_TRUE(Near(At(135 + 50, 240 + 50), {0, 0, 0, 255}));
}

}  // namespace
