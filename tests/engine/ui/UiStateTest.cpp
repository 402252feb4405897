// The UI's flattened copy is kept between frames: whatever moved, changed order or came and went
// must be drawn (and hit) where and how it is now.

#include "engine/ui/UiState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace engine;

const Color32 BACKGROUND{20, 40, 60, 255};
const Color RED = Color::red();
const Color GREEN = Color::green();

class UiStateTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(270, 480);
        MakeMainCamera(Color::FromBytes(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b));
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    // A world canvas of 100 x 100 canvas units at 1/100 world unit each (50 x 50 px), under
    // `parent`, filled by an image: like a monster's health bar on the monster.
    Image* WorldPanel(const std::string& name, GameObject* parent, Color color, int sortingOrder = 0) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetRenderMode(RenderMode::WorldSpace);
        canvas->SetSortingOrder(sortingOrder);
        auto* rect = static_cast<RectTransform*>(go->transform());
        rect->SetSizeDelta({100, 100});
        rect->SetLocalPosition({0, 0, 0});
        rect->SetLocalScale({0.01f, 0.01f, 1.0f});
        return Fill(name + " image", go, color);
    }

    static Image* Fill(const std::string& name, GameObject* parent, Color color) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rect = static_cast<RectTransform*>(go->transform());
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        auto* image = go->AddComponent<Image>();
        image->SetSprite(Sprites::White());
        image->SetColor(color);
        return image;
    }

    static Vector2 ScreenOf(Vector2 world) { return {135.0f + world.x * 50.0f, 240.0f + world.y * 50.0f}; }

    Color32 At(Vector2 world) {
        const Vector2 s = ScreenOf(world);
        return ScreenCapture::Capture()->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    GameObject* HitAt(Vector2 world) {
        const auto hits = FindObjectOfType<EventSystem>()->RaycastAll(ScreenOf(world));
        return hits.empty() ? nullptr : hits.front().gameObject;
    }

    static bool Near(Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }
    static Color32 Of(Color c) { return Color32::FromColor(c); }
};

TEST_F(UiStateTest, ACanvasRidingOnAMovingObjectIsDrawnAndHitWhereItIsNow) {
    GameObject* monster = GameObject::Create("Monster");
    Image* bar = WorldPanel("HealthBar", monster, RED);
    StepFrames(1);
    EXPECT_TRUE(Near(At({0, 0}), Of(RED)));
    EXPECT_EQ(HitAt({0, 0}), bar->gameObject());

    for (float x : {1.0f, 2.0f, -1.5f}) {
        SCOPED_TRACE(x);
        monster->transform()->SetPosition({x, 0.5f, 0});
        StepFrames(3);   // frames without a draw in between
        EXPECT_TRUE(Near(At({x, 0.5f}), Of(RED)));
        EXPECT_TRUE(Near(At({0, 0}), BACKGROUND));
        EXPECT_EQ(HitAt({x, 0.5f}), bar->gameObject());
        EXPECT_EQ(HitAt({0, 0}), nullptr);
    }

    // Only the bar's fill moving: it shrinks to its left half.
    auto* fill = static_cast<RectTransform*>(bar->transform());
    fill->SetAnchorMax({0.5f, 1.0f});
    StepFrames(1);
    EXPECT_TRUE(Near(At({-1.5f - 0.25f, 0.5f}), Of(RED)));
    EXPECT_TRUE(Near(At({-1.5f + 0.25f, 0.5f}), BACKGROUND));
}

TEST_F(UiStateTest, AWorldCanvasIsDrawnWhereTheCameraSeesItNowAfterTheCameraMovesOrZooms) {
    GameObject* monster = GameObject::Create("Monster");
    Image* bar = WorldPanel("HealthBar", monster, RED);
    Camera* camera = Camera::main();
    StepFrames(1);
    ASSERT_TRUE(Near(At({0, 0}), Of(RED)));

    camera->transform()->SetPosition({1, 0, -10});   // the bar is a unit left of the screen's centre now
    StepFrames(1);
    EXPECT_TRUE(Near(At({-1, 0}), Of(RED)));
    EXPECT_TRUE(Near(At({0, 0}), BACKGROUND));
    EXPECT_EQ(HitAt({-1, 0}), bar->gameObject());

    camera->SetOrthographicSize(2.4f);   // 100 px a unit: the bar 100 px left of the centre, 50 px wide
    StepFrames(1);
    EXPECT_TRUE(Near(At({-2, 0}), Of(RED)));
    EXPECT_TRUE(Near(At({-1, 0}), BACKGROUND));
}

TEST_F(UiStateTest, ACanvasReparentedOrResortedIsDrawnInItsNewPlaceAndOrder) {
    GameObject* left = GameObject::Create("Left");
    left->transform()->SetPosition({-1, 0, 0});
    GameObject* right = GameObject::Create("Right");
    right->transform()->SetPosition({1, 0, 0});
    Image* red = WorldPanel("Red", left, RED, 1);
    Image* green = WorldPanel("Green", left, GREEN, 2);
    StepFrames(1);
    EXPECT_TRUE(Near(At({-1, 0}), Of(GREEN))) << "the higher sorting order on top";

    red->canvas()->SetSortingOrder(3);
    StepFrames(1);
    EXPECT_TRUE(Near(At({-1, 0}), Of(RED)));
    EXPECT_EQ(HitAt({-1, 0}), red->gameObject());

    green->canvas()->transform()->SetParent(right->transform(), false);
    StepFrames(1);
    EXPECT_TRUE(Near(At({1, 0}), Of(GREEN)));
    EXPECT_TRUE(Near(At({-1, 0}), Of(RED)));
    EXPECT_EQ(HitAt({1, 0}), green->gameObject());

    // Inside one canvas, sibling order is draw order.
    Image* under = Fill("Under", right->transform()->GetChild(0)->gameObject(), Color::blue());
    StepFrames(1);
    EXPECT_TRUE(Near(At({1, 0}), Of(Color::blue())));
    under->transform()->SetAsFirstSibling();
    StepFrames(1);
    EXPECT_TRUE(Near(At({1, 0}), Of(GREEN)));
}

// Which canvases are roots follows the hierarchy alone: nothing is switched or added here.
TEST_F(UiStateTest, ACanvasTakenOutOfAnotherOrPutIntoItIsDrawnAndHitAsARootOrAsPartOfIt) {
    GameObject* left = GameObject::Create("Left");
    left->transform()->SetPosition({-1, 0, 0});
    GameObject* right = GameObject::Create("Right");
    right->transform()->SetPosition({1, 0, 0});
    Image* green = WorldPanel("Green", right, GREEN, 5);
    Image* red = WorldPanel("Red", green->canvas()->gameObject(), RED, 1);   // nested: drawn with green
    Transform* redCanvas = red->canvas()->transform();
    redCanvas->SetLocalScale({1, 1, 1});   // green's canvas units already
    redCanvas->gameObject()->AddComponent<GraphicRaycaster>();   // made nested, it has none of its own
    StepFrames(1);
    EXPECT_TRUE(Near(At({1, 0}), Of(RED))) << "a later child draws over its parent's image";
    EXPECT_EQ(HitAt({1, 0}), red->gameObject());

    redCanvas->SetParent(left->transform(), false);
    redCanvas->SetLocalScale({0.01f, 0.01f, 1});
    StepFrames(1);
    EXPECT_TRUE(Near(At({-1, 0}), Of(RED)));
    EXPECT_TRUE(Near(At({1, 0}), Of(GREEN)));
    EXPECT_EQ(HitAt({-1, 0}), red->gameObject());

    // Back in, at green's place: a root no more, it draws in green's batch, over green.
    redCanvas->SetParent(green->canvas()->transform(), false);
    redCanvas->SetLocalScale({1, 1, 1});
    StepFrames(1);
    EXPECT_TRUE(Near(At({1, 0}), Of(RED)));
    EXPECT_TRUE(Near(At({-1, 0}), BACKGROUND));
    EXPECT_EQ(HitAt({-1, 0}), nullptr);
}

TEST_F(UiStateTest, ObjectsThatComeGoOrMoveUnderAMaskAreDrawnAsTheyAreNow) {
    GameObject* holder = GameObject::Create("Holder");
    Image* panel = WorldPanel("Panel", holder, GREEN);
    GameObject* window = panel->gameObject();
    window->AddComponent<RectMask2D>();
    GameObject* group = GameObject::CreateWith<RectTransform>("Group", window);   // nothing of its own to draw
    auto* groupRect = static_cast<RectTransform*>(group->transform());
    groupRect->SetSizeDelta({100, 100});
    Image* inner = Fill("Inner", group, RED);
    StepFrames(1);
    EXPECT_TRUE(Near(At({0, 0}), Of(RED)));

    group->SetActive(false);
    StepFrames(1);
    EXPECT_TRUE(Near(At({0, 0}), Of(GREEN)));
    group->SetActive(true);
    StepFrames(1);
    EXPECT_TRUE(Near(At({0, 0}), Of(RED)));

    // Half of the red slides out of the window and is cut off there; then the window follows.
    groupRect->SetAnchoredPosition({50, 0});
    StepFrames(1);
    EXPECT_TRUE(Near(At({0.25f, 0}), Of(RED)));
    EXPECT_TRUE(Near(At({0.75f, 0}), BACKGROUND)) << "clipped by the mask";
    holder->transform()->SetPosition({0.5f, 0, 0});
    StepFrames(1);
    EXPECT_TRUE(Near(At({0.75f, 0}), Of(RED)));
    EXPECT_TRUE(Near(At({1.25f, 0}), BACKGROUND));
    EXPECT_EQ(inner->gameObject()->activeInHierarchy(), true);
}

// A mask's clip is in screen pixels: a camera that only zooms (no transform moves) changes it.
TEST_F(UiStateTest, AMaskOnAWorldCanvasClipsWhereTheCameraSeesItAfterAZoom) {
    GameObject* holder = GameObject::Create("Holder");
    Image* panel = WorldPanel("Panel", holder, GREEN);
    panel->gameObject()->AddComponent<RectMask2D>();
    Image* inner = Fill("Inner", panel->gameObject(), RED);
    static_cast<RectTransform*>(inner->transform())->SetSizeDelta({100, 100});   // half a unit past each edge
    StepFrames(1);
    const auto PixelAt = [](float worldX, float pixelsPerUnit) {
        return ScreenCapture::Capture()->GetPixel32(static_cast<int>(135.0f + worldX * pixelsPerUnit), 240);
    };
    ASSERT_TRUE(Near(PixelAt(0.3f, 50.0f), Of(RED)));
    ASSERT_TRUE(Near(PixelAt(0.7f, 50.0f), BACKGROUND)) << "past the window";

    Camera::main()->SetOrthographicSize(2.4f);   // 100 px a unit
    StepFrames(1);
    EXPECT_TRUE(Near(PixelAt(0.3f, 100.0f), Of(RED))) << "inside the window, which grew on the screen";
    EXPECT_TRUE(Near(PixelAt(0.7f, 100.0f), BACKGROUND)) << "past the window";
}

TEST_F(UiStateTest, ACanvasKnowsTheCanvasAboveItAfterItIsSwitchedMovedOrHidden) {
    GameObject* outerObject = GameObject::CreateWith<RectTransform>("Outer");
    auto* outer = outerObject->AddComponent<Canvas>();
    GameObject* innerObject = GameObject::CreateWith<RectTransform>("Inner", outerObject);
    auto* inner = innerObject->AddComponent<Canvas>();
    GameObject* plain = GameObject::Create("Plain");
    StepFrames(1);
    EXPECT_FALSE(inner->isRootCanvas());
    EXPECT_EQ(inner->rootCanvas(), outer);

    outer->SetEnabled(false);
    EXPECT_TRUE(inner->isRootCanvas());
    outer->SetEnabled(true);
    EXPECT_EQ(inner->rootCanvas(), outer);

    // Switched off while hidden, then shown again.
    outerObject->SetActive(false);
    EXPECT_FALSE(inner->isRootCanvas());
    outer->SetEnabled(false);
    EXPECT_TRUE(inner->isRootCanvas());
    outerObject->SetActive(true);
    EXPECT_TRUE(inner->isRootCanvas());
    outerObject->SetActive(false);
    outer->SetEnabled(true);
    outerObject->SetActive(true);
    EXPECT_EQ(inner->rootCanvas(), outer);

    innerObject->transform()->SetParent(plain->transform(), false);
    EXPECT_TRUE(inner->isRootCanvas());
    plain->transform()->SetParent(outerObject->transform(), false);
    EXPECT_EQ(inner->rootCanvas(), outer);
    Object::DestroyImmediate(outer);
    EXPECT_TRUE(inner->isRootCanvas());
}

TEST_F(UiStateTest, ACanvasSwitchedOffOrOnIsGoneOrDrawnInItsOrderOnTheNextFrame) {
    GameObject* holder = GameObject::Create("Holder");
    Image* red = WorldPanel("Red", holder, RED, 1);
    Image* green = WorldPanel("Green", holder, GREEN, 2);
    // A nested canvas on the red panel's left half that sorts itself above both.
    Image* blue = Fill("Blue", red->gameObject(), Color::blue());
    static_cast<RectTransform*>(blue->transform())->SetAnchorMax({0.5f, 1.0f});
    auto* nested = blue->gameObject()->AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(5);
    StepFrames(1);
    EXPECT_TRUE(Near(At({-0.25f, 0}), Of(Color::blue())));
    EXPECT_TRUE(Near(At({0.25f, 0}), Of(GREEN)));

    struct Step {
        const char* name;
        Canvas* canvas;
        bool enabled;
        Color left;
        Color right;
    };
    const Step steps[] = {
        {"the nested canvas off: drawn with the red panel, under the green", nested, false, GREEN, GREEN},
        {"the green panel's canvas off: not drawn", green->canvas(), false, Color::blue(), RED},
        {"the nested canvas on again", nested, true, Color::blue(), RED},
        {"the green panel's canvas on again: under the nested one", green->canvas(), true, Color::blue(), GREEN},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.canvas->SetEnabled(step.enabled);
        StepFrames(1);
        EXPECT_TRUE(Near(At({-0.25f, 0}), Of(step.left)));
        EXPECT_TRUE(Near(At({0.25f, 0}), Of(step.right)));
    }
    EXPECT_EQ(HitAt({-0.25f, 0}), blue->gameObject());
    nested->SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(HitAt({-0.25f, 0}), green->gameObject());
}

// Screen canvases are placed over the screen every frame; here the screen grows after the canvas
// came, so one that is not placed any more stays in the old screen's size.
TEST_F(UiStateTest, AScreenCanvasMadeOrSwitchedFromWorldSpaceLaterFollowsTheScreensSize) {
    struct Case {
        const char* name;
        bool switched;   // the world canvas becomes an overlay; otherwise a new overlay canvas is made
    };
    for (const Case& c : {Case{"made after the first frame", false}, Case{"switched from world space", true}}) {
        SCOPED_TRACE(c.name);
        Screen::SetResolution(270, 480);
        GameObject* holder = GameObject::Create("Holder");
        Image* panel = WorldPanel("World", holder, RED);
        StepFrames(1);
        GameObject* overlay = nullptr;
        if (c.switched) {
            panel->canvas()->SetRenderMode(RenderMode::ScreenSpaceOverlay);
            panel->SetColor(GREEN);
        } else {
            overlay = GameObject::CreateWith<RectTransform>("Overlay");
            overlay->AddComponent<Canvas>();
            Fill("Cover", overlay, GREEN);
        }
        StepFrames(1);
        Screen::SetResolution(540, 960);
        StepFrames(1);
        const auto capture = ScreenCapture::Capture();
        EXPECT_TRUE(Near(capture->GetPixel32(270, 480), Of(GREEN)));
        EXPECT_TRUE(Near(capture->GetPixel32(530, 950), Of(GREEN))) << "the far corner of the grown screen";
        Object::DestroyImmediate(holder);
        if (overlay != nullptr) Object::DestroyImmediate(overlay);
    }
}

TEST_F(UiStateTest, AnImageRecolouredResizedOrGivenAnotherSpriteIsDrawnAsItIsNow) {
    GameObject* holder = GameObject::Create("Holder");
    Image* panel = WorldPanel("Panel", holder, GREEN);
    panel->gameObject()->AddComponent<RectMask2D>();
    Image* inner = Fill("Inner", panel->gameObject(), RED);
    StepFrames(1);
    EXPECT_TRUE(Near(At({0, 0}), Of(RED)));

    inner->SetColor(Color::blue());
    StepFrames(1);
    EXPECT_TRUE(Near(At({0, 0}), Of(Color::blue())));

    auto texture = Texture2D::Create(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) texture->SetPixel32(x, y, {255, 255, 0, 255});
    }
    texture->Apply();
    inner->SetSprite(Sprite::Create(texture, Rect(0, 0, 4, 4)));
    inner->SetColor(Color::white());
    StepFrames(1);
    EXPECT_TRUE(Near(At({0, 0}), Color32{255, 255, 0, 255}));

    // The inner image grows past the window, which cuts it; then the window grows without moving.
    auto* innerRect = static_cast<RectTransform*>(inner->transform());
    innerRect->SetSizeDelta({100, 0});
    StepFrames(1);
    EXPECT_TRUE(Near(At({0.75f, 0}), BACKGROUND)) << "clipped by the window";
    auto* windowRect = static_cast<RectTransform*>(panel->transform());
    windowRect->SetSizeDelta({200, 100});
    StepFrames(1);
    EXPECT_TRUE(Near(At({0.75f, 0}), Color32{255, 255, 0, 255}));
    EXPECT_EQ(HitAt({0.75f, 0}), inner->gameObject());
}

// A simple image works out less of its screen geometry than a sliced one; switched in place, the
// sliced one draws its borders at the canvas's scale.
TEST_F(UiStateTest, AnImageSwitchedBetweenSimpleAndSlicedInPlaceIsDrawnAsItIsNow) {
    GameObject* holder = GameObject::Create("Holder");
    Image* panel = WorldPanel("Panel", holder, Color::white());
    auto texture = Texture2D::Create(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool edge = x == 0 || y == 0 || x == 9 || y == 9;
            texture->SetPixel32(x, y, edge ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 255});
        }
    }
    texture->Apply();
    // 5 sprite pixels a unit: a border pixel is 100 / 5 / 2 = 10 screen pixels sliced, 5 stretched.
    panel->SetSprite(Sprite::Create(texture, Rect(0, 0, 10, 10), {0.5f, 0.5f}, 5.0f, {1, 1, 1, 1}));
    const Vector2 inside{-0.36f, 0.0f};   // 7 screen pixels in from the left edge
    struct Step {
        const char* name;
        Image::Type type;
        Color32 seen;
    };
    const Step steps[] = {
        {"simple: stretched", Image::Type::Simple, {0, 255, 0, 255}},
        {"sliced", Image::Type::Sliced, {255, 0, 0, 255}},
        {"simple again", Image::Type::Simple, {0, 255, 0, 255}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        panel->SetType(step.type);
        StepFrames(1);
        EXPECT_TRUE(Near(At(inside), step.seen));
        EXPECT_TRUE(Near(At({0, 0}), Color32{0, 255, 0, 255}));
    }
}

TEST_F(UiStateTest, AGraphicKnowsItsCanvasAfterItIsMovedOrItsCanvasIsSwitchedOrHidden) {
    GameObject* aObject = GameObject::CreateWith<RectTransform>("A");
    auto* a = aObject->AddComponent<Canvas>();
    GameObject* bObject = GameObject::CreateWith<RectTransform>("B");
    auto* b = bObject->AddComponent<Canvas>();
    b->SetReferencePixelsPerUnit(50.0f);
    GameObject* holder = GameObject::CreateWith<RectTransform>("Holder", aObject);
    Image* image = Fill("Image", holder, RED);
    auto texture = Texture2D::Create(100, 100);
    image->SetSprite(Sprite::Create(texture, Rect(0, 0, 100, 100)));
    EXPECT_EQ(image->canvas(), a);
    EXPECT_FLOAT_EQ(image->preferredWidth(), 100.0f);

    holder->transform()->SetParent(bObject->transform(), false);
    EXPECT_EQ(image->canvas(), b);
    EXPECT_FLOAT_EQ(image->preferredWidth(), 50.0f);
    b->SetEnabled(false);
    EXPECT_EQ(image->canvas(), nullptr);
    b->SetEnabled(true);
    EXPECT_EQ(image->canvas(), b);

    // Switched while its object is hidden, then shown again.
    bObject->SetActive(false);
    EXPECT_EQ(image->canvas(), b);
    b->SetEnabled(false);
    bObject->SetActive(true);
    EXPECT_EQ(image->canvas(), nullptr);
    bObject->SetActive(false);
    EXPECT_EQ(image->canvas(), nullptr);
    b->SetEnabled(true);
    EXPECT_EQ(image->canvas(), b);
    bObject->SetActive(true);
    EXPECT_EQ(image->canvas(), b);
    // A canvas added on the way up is the nearest.
    auto* between = holder->AddComponent<Canvas>();
    EXPECT_EQ(image->canvas(), between);
}


// Health bars three levels deep on monsters that walk, stop and walk again, with frames that draw
// nothing in between: each bar's fill is drawn where its monster is now, the still ones included.
TEST_F(UiStateTest, DeepBarsOnMonstersThatWalkOrStandAreDrawnWhereTheyAreNow) {
    // Nothing but the drawing looks at the bars: no pointer rays.
    Object::DestroyImmediate(FindObjectOfType<EventSystem>()->gameObject());
    struct Monster {
        GameObject* root;
        Vector2 at;
    };
    Monster monsters[2];
    const Color colors[2] = {RED, GREEN};
    for (int i = 0; i < 2; ++i) {
        monsters[i].root = GameObject::Create("Monster");
        monsters[i].at = {i == 0 ? -1.5f : 1.5f, 0.0f};
        monsters[i].root->transform()->SetPosition({monsters[i].at.x, monsters[i].at.y, 0});
        Image* back = WorldPanel("HealthBar", monsters[i].root, Color::blue());
        GameObject* area = GameObject::CreateWith<RectTransform>("Fill Area", back->transform()->parent()->gameObject());
        auto* areaRect = static_cast<RectTransform*>(area->transform());
        areaRect->SetAnchorMin({0, 0});
        areaRect->SetAnchorMax({1, 1});
        areaRect->SetSizeDelta({-40, -40});
        Fill("Fill", area, colors[i]);
    }
    struct Step {
        int monster;      // which one walks; -1: neither
        Vector2 to;
        int frames;
    };
    const Step steps[] = {
        {0, {-1.0f, 0.5f}, 1}, {0, {-0.5f, 1.0f}, 3}, {-1, {}, 2}, {1, {1.0f, -1.0f}, 1},
        {0, {-2.0f, -2.0f}, 1}, {1, {1.5f, 2.0f}, 4}, {1, {0.5f, 2.0f}, 1}, {0, {-0.5f, -0.5f}, 2},
    };
    StepFrames(1);
    for (const Step& step : steps) {
        if (step.monster >= 0) {
            Monster& m = monsters[step.monster];
            m.at = step.to;
            m.root->transform()->SetPosition({m.at.x, m.at.y, 0});
        }
        StepFrames(step.frames);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "monster " << i << " at " << monsters[i].at.x << ", " << monsters[i].at.y);
            const Vector2 at = monsters[i].at;
            EXPECT_TRUE(Near(At(at), Of(colors[i]))) << "the fill in the middle";
            EXPECT_TRUE(Near(At({at.x + 0.4f, at.y}), Of(Color::blue()))) << "the bar's edge around it";
        }
    }
}

}  // namespace

TEST_F(UiStateTest, BarsOnMonstersThatComeGoOrMoveAreEachDrawnWhereTheyAreNow) {
    struct Monster {
        GameObject* root = nullptr;
        Vector2 at;
        Color color;
    };
    std::vector<Monster> monsters;
    auto spawn = [&](Vector2 at, Color color) {
        Monster m{GameObject::Create("Monster"), at, color};
        m.root->transform()->SetPosition({at.x, at.y, 0});
        WorldPanel("HealthBar", m.root, color);
        monsters.push_back(m);
    };
    const Color colors[] = {RED, GREEN, Color::blue(), Color::yellow(), Color::white()};
    for (int i = 0; i < 4; ++i) spawn({-1.5f + static_cast<float>(i), 0.0f}, colors[i]);
    struct Step {
        const char* name;
        int destroy;   // which monster goes; -1: none
        int move;      // which monster walks to `to`; -1: none
        Vector2 to;
        bool spawn;    // a new monster at `to`
    };
    const Step steps[] = {
        {"one in the middle goes", 1, -1, {}, false},
        {"the one after it walks", -1, 1, {0.5f, 1.5f}, false},
        {"a new one comes", -1, -1, {-0.5f, -1.5f}, true},
        {"the first goes and the last walks", 0, 2, {1.5f, -1.5f}, false},
        {"the new one goes while another walks", 2, 0, {-1.5f, 1.5f}, false},
    };
    StepFrames(1);
    std::vector<Vector2> gone;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.destroy >= 0) {
            gone.push_back(monsters[static_cast<size_t>(step.destroy)].at);
            Object::Destroy(monsters[static_cast<size_t>(step.destroy)].root);
            monsters.erase(monsters.begin() + step.destroy);
        }
        if (step.move >= 0) {
            Monster& m = monsters[static_cast<size_t>(step.move)];
            m.at = step.to;
            m.root->transform()->SetPosition({m.at.x, m.at.y, 0});
        }
        if (step.spawn) spawn(step.to, colors[4]);
        StepFrames(2);
        for (const Monster& m : monsters) {
            SCOPED_TRACE(testing::Message() << "the bar at " << m.at.x << ", " << m.at.y);
            EXPECT_TRUE(Near(At(m.at), Of(m.color)));
        }
        for (const Vector2 at : gone) {
            bool covered = false;
            for (const Monster& m : monsters) covered = covered || (m.at.x == at.x && m.at.y == at.y);
            if (!covered) {
                EXPECT_TRUE(Near(At(at), BACKGROUND)) << "nothing where a bar went, at " << at.x << ", " << at.y;
            }
        }
    }
}

// Canvases made after the first frames, one inside another: the inner one is part of the outer's
// tree, under its canvas group.
TEST_F(UiStateTest, ACanvasMadeInsideAnotherMadeLaterIsDrawnAsPartOfIt) {
    GameObject* early = GameObject::Create("Early");
    early->transform()->SetPosition({-1, 0, 0});
    WorldPanel("Early", early, GREEN);
    StepFrames(1);
    EXPECT_TRUE(Near(At({-1, 0}), Of(GREEN)));

    GameObject* right = GameObject::Create("Right");
    right->transform()->SetPosition({1, 0, 0});
    Image* outer = WorldPanel("Outer", right, GREEN);
    auto* group = outer->canvas()->gameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.0f);
    Image* inner = WorldPanel("Inner", outer->canvas()->gameObject(), RED);
    inner->canvas()->transform()->SetLocalScale({1, 1, 1});   // the outer's canvas units already
    StepFrames(1);
    EXPECT_TRUE(Near(At({1, 0}), BACKGROUND)) << "the outer's group hides the inner canvas too";

    group->SetAlpha(1.0f);
    StepFrames(1);
    EXPECT_TRUE(Near(At({1, 0}), Of(RED)));

    // Taken out to the root, the group no longer hides it.
    group->SetAlpha(0.0f);
    inner->canvas()->transform()->SetParent(right->transform(), false);
    inner->canvas()->transform()->SetLocalScale({0.01f, 0.01f, 1});
    StepFrames(1);
    EXPECT_TRUE(Near(At({1, 0}), Of(RED)));
}
