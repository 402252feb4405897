/*
 * Renders small figures through the engine and checks colours at chosen pixels of the finished
 * picture. A test builds a figure from JSON, in the world or on a canvas, places it, steps a frame
 * and calls Picture(), then compares pixels against plain colours. Probes lie well inside or
 * outside a part; where glyphs make single pixels unreliable, matching pixels are counted over an
 * area instead. Several tests draw both before and after a change, so anything kept from the
 * earlier drawing shows up as a wrong colour.
 */
#include "engine/render/SkeletonDrawing.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace engine;

// A red body with a white label, a green head and a blue blade; atk slides the figure right.
const char* FIGURE = R"({
  "parts": [
    { "name": "body", "shape": "rounded-rect", "size": [1.0, 2.0], "offset": [0, 1], "color": "#FF0000",
      "label": "兵", "labelColor": "#FFFFFF", "labelSize": 0.6 },
    { "name": "head", "shape": "circle", "size": [0.8, 0.8], "offset": [0, 2.5], "color": "#00FF00" },
    { "name": "blade", "shape": "rect", "size": [0.2, 1.0], "offset": [1, 1], "color": "#0000FF", "order": 1 }
  ],
  "animations": [
    { "name": "atk", "duration": 1.0, "motions": [ { "kind": "lunge", "amount": 1.0 } ] }
  ]
})";

// No channel here is within 8 of 0 or 255, so at the default tolerance a background probe matches
// neither the part colours nor plain black.
const Color32 BACKGROUND{20, 40, 60, 255};
const Color32 RED{255, 0, 0, 255};
const Color32 GREEN{0, 255, 0, 255};
const Color32 BLUE{0, 0, 255, 255};

// The probes follow from 50 pixels to a world unit, with the origin at (135, 240) and y counted
// upwards. A figure at (-1, -2) stands at pixel (85, 140). Its body, 1 by 2 units around offset
// (0, 1), then fills x 60 to 110 and y 140 to 240; the head is centred on (85, 265) and the blade
// on (135, 190). A change of resolution or camera scale puts these numbers out.
class SkeletonDrawingTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(270, 480);
        MakeMainCamera(BACKGROUND.ToColor());
        // SetUp runs before each test, so the data is parsed afresh and a change made to it in one
        // test cannot reach the next.
        data = std::make_shared<SkeletonData>();
        data->Read(nlohmann::json::parse(FIGURE));
    }

    // Renders the world as it stands and steps no frame itself, so a test that skips StepFrames
    // asks for its change to show at once. KORM_KEEP_PICTURE names a path for saving the picture;
    // repeated calls pass that same path, so keep one by running a test on its own.
    std::shared_ptr<Texture2D> Picture() {
        auto picture = world().Service<RenderService>().RenderToTexture();
        if (const char* keep = std::getenv("KORM_KEEP_PICTURE")) picture->SavePNG(keep);
        return picture;
    }

    // Compares channel by channel, with the tolerance itself still accepted: 247 matches 255 at
    // tolerance 8, 246 does not. Alpha is not compared.
    static bool Near(Color32 a, Color32 b, int tolerance = 8) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    // The area is half open and its edges are cut to whole pixels: Rect(61, 150, 48, 1) visits x
    // 61 to 108 on row 150 alone, 48 pixels in all.
    static int CountNear(const Texture2D& t, Rect area, Color32 c, int tolerance) {
        int n = 0;
        for (int y = static_cast<int>(area.yMin()); y < static_cast<int>(area.yMax()); ++y) {
            for (int x = static_cast<int>(area.xMin()); x < static_cast<int>(area.xMax()); ++x) {
                n += Near(t.GetPixel32(x, y), c, tolerance) ? 1 : 0;
            }
        }
        return n;
    }

    std::shared_ptr<SkeletonData> data;
};

TEST_F(SkeletonDrawingTest, AWorldFigureIsDrawnFromItsPartsAndLabel) {
    SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(data);
    anim->transform()->SetPosition({-1, -2, 0});
    StepFrames(1);
    auto picture = Picture();
    ASSERT_TRUE(picture);
    // The label is centred on the body at y 190 and 0.6 units, or 30 pixels, high, so row 150 is
    // clear of its glyphs.
    EXPECT_TRUE(Near(picture->GetPixel32(85, 150), RED));     // body, below its label
    EXPECT_TRUE(Near(picture->GetPixel32(85, 265), GREEN));   // head
    EXPECT_TRUE(Near(picture->GetPixel32(135, 190), BLUE));   // blade
    // The head's radius is 0.4 units, or 20 pixels, so it ends at y 285 and this probe lies 15
    // pixels above it.
    EXPECT_TRUE(Near(picture->GetPixel32(85, 300), BACKGROUND));
    EXPECT_TRUE(Near(picture->GetPixel32(60, 140), BACKGROUND));   // the rounded corner is cut
    EXPECT_EQ(CountNear(*picture, Rect(61, 150, 48, 1), RED, 8), 48);   // no seams between the slices
    // The area is the label's 30 pixel square around (85, 190). The wide tolerance takes in
    // softened glyph edges, and the low count leaves room for differences between fonts.
    EXPECT_GT(CountNear(*picture, Rect(70, 175, 30, 30), {255, 255, 255, 255}, 40), 20);   // the label's glyphs
}

TEST_F(SkeletonDrawingTest, FiguresMirrorAndMoveWithTheirAnimation) {
    SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(data);
    anim->transform()->SetPosition({-1, -2, 0});
    // Mirroring turns the blade's offset from 1 to -1, which takes its centre from x 135 to x 85 -
    // 50 = 35.
    anim->skeleton()->SetScaleX(-1.0f);
    StepFrames(1);
    auto mirrored = Picture();
    EXPECT_TRUE(Near(mirrored->GetPixel32(35, 190), BLUE));   // the blade on the other side
    EXPECT_TRUE(Near(mirrored->GetPixel32(135, 190), BACKGROUND));
    EXPECT_GT(CountNear(*mirrored, Rect(70, 175, 30, 30), {255, 255, 255, 255}, 40), 20);   // the label still drawn

    anim->skeleton()->SetScaleX(1.0f);
    anim->animationState()->SetAnimation(0, "atk", false);
    StepFrames(5, 0.1f);   // half way: the lunge is at its full unit
    auto lunged = Picture();
    // One unit of lunge adds 50 pixels: the blade's centre goes from 135 to 185 and the body now
    // fills x 110 to 160. That puts 135 inside the body and leaves 70, which it used to cover, as
    // background.
    EXPECT_TRUE(Near(lunged->GetPixel32(185, 190), BLUE));
    EXPECT_TRUE(Near(lunged->GetPixel32(135, 150), RED));
    EXPECT_TRUE(Near(lunged->GetPixel32(70, 150), BACKGROUND));
}

TEST_F(SkeletonDrawingTest, WorldFiguresSortWithSprites) {
    SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(data);
    anim->transform()->SetPosition({-1, -2, 0});
    GameObject* cover = GameObject::Create("Cover");
    cover->transform()->SetPosition({-1, -1.5f, 0});
    auto* sr = cover->AddComponent<SpriteRenderer>();
    // On screen the box covers x 75 to 95 and y 155 to 175, so the probe at (85, 165) is its
    // centre and lies on the body below the label.
    sr->SetSprite(Sprites::Box(40, 40));   // 0.4 units square over the body
    sr->SetColor(Color::white());
    sr->SetSortingOrder(5);
    StepFrames(1);
    EXPECT_TRUE(Near(Picture()->GetPixel32(85, 165), {255, 255, 255, 255}));
    // No frame is stepped after this, so the new order has to take effect in the very next render.
    // 10 beats the cover's 5 and the body comes out on top.
    anim->SetSortingOrder(10);
    EXPECT_TRUE(Near(Picture()->GetPixel32(85, 165), RED));
    anim->gameObject()->SetActive(false);
    // Probes row 150 rather than 165, because the cover is still active and would paint its own
    // white there.
    EXPECT_TRUE(Near(Picture()->GetPixel32(85, 150), BACKGROUND));
}

// A layer later in the SetLayers list is drawn over an earlier one. The picture has to follow both
// a change of the list and a change of the name an object uses.
TEST_F(SkeletonDrawingTest, FiguresAndSpritesFollowTheirLayersWhenLayersOrNamesChangeAfterAFrame) {
    // The cover lies over the figure's body; both keep order 0, so their layers decide, then creation.
    SortingLayer::SetLayers({"Units", "Default", "Effects"});
    SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(data);
    anim->transform()->SetPosition({-1, -2, 0});
    anim->SetSortingLayerName("Units");
    GameObject* cover = GameObject::Create("Cover");
    cover->transform()->SetPosition({-1, -1.5f, 0});
    auto* sr = cover->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprites::Box(40, 40));
    sr->SetColor(Color::white());
    sr->SetSortingLayerName("Effects");
    StepFrames(1);
    const Color32 WHITE{255, 255, 255, 255};
    ASSERT_TRUE(Near(Picture()->GetPixel32(85, 165), WHITE));
    // The steps build on one another and must run in this order. After the second both objects are
    // in "Units", so the cover wins as the later made. The third leaves that unchanged, the fourth
    // lifts the figure into "Top", and the fifth sends that layer to the back.
    const struct {
        const char* name;
        std::function<void()> change;
        Color32 top;
    } steps[] = {
        {"layers reordered", [] { SortingLayer::SetLayers({"Effects", "Default", "Units"}); }, RED},
        {"the cover moved to the figure's layer", [&] { sr->SetSortingLayerName("Units"); }, WHITE},
        {"a layer added at the end", [] { SortingLayer::SetLayers({"Effects", "Default", "Units", "Top"}); }, WHITE},
        {"the figure moved to the new layer", [&] { anim->SetSortingLayerName("Top"); }, RED},
        {"the new layer put first", [] { SortingLayer::SetLayers({"Top", "Effects", "Default", "Units"}); }, WHITE},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        StepFrames(1);
        EXPECT_TRUE(Near(Picture()->GetPixel32(85, 165), step.top));
    }
}

// The table covers a change to the figure's own transform, three changes to its parent's, and a
// change of parent. In the turned case (-1, -2) becomes (1, 2): the foot moves to (185, 340) and
// the body hangs down to y 240, so (185, 330) is red.
TEST_F(SkeletonDrawingTest, AFigureIsDrawnWhereItIsAfterItsPlaceOrAParentsChanges) {
    // Each change comes after a frame drawn: the figure must not be drawn where it stood.
    const struct {
        const char* name;
        std::function<void(SkeletonAnimation&, GameObject& other)> change;
        int redX, redY;   // now in the body
        // False for the stretched parent only: the foot drops to y 240 - 200 = 40 and the body
        // grows to 200 pixels, so it still covers the first probe at y 150.
        bool left;        // the body left its first place
    } changes[] = {
        {"moved", [](auto& anim, auto&) { anim.transform()->SetPosition({0, -2, 0}); }, 135, 150, true},
        {"its parent moved", [](auto& anim, auto&) { anim.transform()->parent()->SetPosition({0, 2, 0}); }, 85, 250, true},
        {"its parent stretched", [](auto& anim, auto&) { anim.transform()->parent()->SetLocalScale({1, 2, 1}); }, 85, 60,
         false},
        {"its parent turned", [](auto& anim, auto&) { anim.transform()->parent()->SetEulerAngles({0, 0, 180}); }, 185,
         330, true},
        {"reparented", [](auto& anim, auto& other) { anim.transform()->SetParent(other.transform(), false); }, 135, 150,
         true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("Parent");
        GameObject* other = GameObject::Create("Other");
        other->transform()->SetPosition({1, 0, 0});
        SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(data, parent);
        anim->transform()->SetLocalPosition({-1, -2, 0});
        StepFrames(1);
        ASSERT_TRUE(Near(Picture()->GetPixel32(85, 150), RED));
        c.change(*anim, *other);
        // Without this frame the test would ask for the change to show at once, which is more than
        // it means to check.
        StepFrames(1);
        const auto after = Picture();
        EXPECT_TRUE(Near(after->GetPixel32(c.redX, c.redY), RED));
        if (c.left) {
            EXPECT_TRUE(Near(after->GetPixel32(85, 150), BACKGROUND));
        }
        // By now the figure hangs under one of these two, depending on the case. Both go, so the
        // next case starts from an empty scene.
        Object::DestroyImmediate(parent);
        Object::DestroyImmediate(other);
    }
}

// A turn carried over from the bar before, or one turn used for the whole figure, would swap red,
// blue or green with background at these points.
TEST_F(SkeletonDrawingTest, PartsTurnedByDifferentAnglesEachKeepTheirOwnTurn) {
    // Thin bars one after another in the draw order: across, upright, across again by another angle.
    auto bars = std::make_shared<SkeletonData>();
    bars->Read(nlohmann::json::parse(R"({ "parts": [
        { "name": "a", "shape": "rect", "size": [0.2, 2.0], "offset": [-1.5, 0], "rotation": 90, "color": "#FF0000" },
        { "name": "b", "shape": "rect", "size": [0.2, 2.0], "offset": [1.5, 0], "color": "#0000FF" },
        { "name": "c", "shape": "rect", "size": [0.2, 2.0], "offset": [0, -2.5], "rotation": -90, "color": "#00FF00" } ] })"));
    SkeletonAnimation::NewSkeletonAnimationGameObject(bars);
    StepFrames(1);
    const auto picture = Picture();
    // A bar reaches 50 pixels from its centre along its length but only 5 across. A probe 40
    // pixels out is therefore painted if the bar points that way and background if it does not.
    const struct {
        const char* name;
        int x, y;
        Color32 color;
    } points[] = {
        {"a lies across", 135 - 75 + 40, 240, RED},   {"a does not stand", 135 - 75, 240 + 40, BACKGROUND},
        {"b stands", 135 + 75, 240 + 40, BLUE},       {"b does not lie across", 135 + 75 - 40, 240, BACKGROUND},
        {"c lies across", 135 + 40, 240 - 125, GREEN}, {"c does not stand", 135, 240 - 125 + 40, BACKGROUND},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(Near(picture->GetPixel32(p.x, p.y), p.color));
    }
}

TEST_F(SkeletonDrawingTest, FiguresTurnedByManyAnglesInOneFrameEachKeepTheirOwnTurn) {
    // One thin bar per figure on a grid 80 pixels apart, each turned by its own angle.
    const float angles[] = {0.0f, 20.0f, 45.0f, 70.0f, 90.0f, 110.0f, 135.0f, 160.0f, -30.0f};
    for (size_t i = 0; i < std::size(angles); ++i) {
        auto bar = std::make_shared<SkeletonData>();
        nlohmann::json part = {{"name", "bar"}, {"shape", "rect"}, {"size", {0.1, 1.2}}, {"rotation", angles[i]},
                               {"color", "#FF0000"}};
        bar->Read(nlohmann::json{{"parts", nlohmann::json::array({part})}});
        SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(bar);
        // Columns are 1.6 units or 80 pixels apart, rows 2.4 units or 120 pixels. Figure 5 has
        // column 2 and row 1, which gives (1.6, 0) and pixel (215, 240). A bar reaches about 30
        // pixels, so neighbours stay clear of each other's probes.
        anim->transform()->SetPosition({1.6f * static_cast<float>(i % 3) - 1.6f, 2.4f * static_cast<float>(i / 3) - 2.4f, 0});
    }
    StepFrames(1);
    const auto picture = Picture();
    for (size_t i = 0; i < std::size(angles); ++i) {
        SCOPED_TRACE(angles[i]);
        const float centerX = 135.0f + 80.0f * static_cast<float>(i % 3) - 80.0f;
        const float centerY = 240.0f + 120.0f * static_cast<float>(i / 3) - 120.0f;
        const float r = angles[i] * Mathf::Deg2Rad;
        // The bar stands upright at angle 0, where this is (0, 1), and turns anticlockwise: at 90
        // degrees it is (-1, 0).
        const Vector2 along{-std::sin(r), std::cos(r)};   // the bar's length
        const Vector2 across{std::cos(r), std::sin(r)};
        // Both ends are probed 20 pixels from the centre: inside the half length of 30, and far
        // outside the half width of 2.5 when taken across.
        for (float side : {-1.0f, 1.0f}) {
            const Vector2 on{centerX + side * 20.0f * along.x, centerY + side * 20.0f * along.y};
            const Vector2 off{centerX + side * 20.0f * across.x, centerY + side * 20.0f * across.y};
            EXPECT_TRUE(Near(picture->GetPixel32(static_cast<int>(on.x), static_cast<int>(on.y)), RED));
            EXPECT_TRUE(Near(picture->GetPixel32(static_cast<int>(off.x), static_cast<int>(off.y)), BACKGROUND));
        }
    }
}

TEST_F(SkeletonDrawingTest, ALabelDrawnAgainAfterItsSizeOrTextChangesShowsTheChange) {
    // The figure is drawn once, changed, and drawn again; the same figure made afresh in its
    // changed state must give the same picture.
    std::string relabelled = FIGURE;
    relabelled.replace(relabelled.find("兵"), std::string("兵").size(), "将");
    const struct {
        const char* name;
        float scale;
        const char* figure;
    } cases[] = {{"grown", 1.5f, FIGURE}, {"relabelled", 1.0f, relabelled.c_str()}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto place = [&](const std::shared_ptr<SkeletonData>& shape, float scale) {
            SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(shape);
            anim->transform()->SetPosition({-1, -2, 0});
            anim->transform()->SetLocalScale({scale, scale, 1.0f});
            StepFrames(1);
            return anim;
        };
        auto first = std::make_shared<SkeletonData>();
        first->Read(nlohmann::json::parse(FIGURE));
        SkeletonAnimation* changed = place(first, 1.0f);
        ASSERT_TRUE(Picture());
        changed->transform()->SetLocalScale({row.scale, row.scale, 1.0f});
        // Compares pointers, not text: the "grown" row holds FIGURE itself, so only the relabelled
        // row swaps the data.
        if (row.figure != FIGURE) {
            auto other = std::make_shared<SkeletonData>();
            other->Read(nlohmann::json::parse(row.figure));
            changed->SetSkeletonDataAsset(other);
            changed->Initialize(true);
        }
        StepFrames(1);
        const auto after = Picture();
        // Removed before the fresh figure is placed, so the second picture shows that one alone.
        Object::DestroyImmediate(changed->gameObject());
        auto fresh = std::make_shared<SkeletonData>();
        fresh->Read(nlohmann::json::parse(row.figure));
        place(fresh, row.scale);
        const auto afresh = Picture();
        ASSERT_TRUE(after && afresh);
        // The whole pictures must be equal, without tolerance. The count that follows rules out
        // two pictures that agree only because both lack a label.
        EXPECT_EQ(after->rowsFromTop(), afresh->rowsFromTop());
        EXPECT_GT(CountNear(*afresh, Rect(60, 160, 60, 60), {255, 255, 255, 255}, 40), 20);   // a label is there
        // The pointer from place() was not kept, but this is the only SkeletonAnimation left in
        // the scene, so the search finds the right one.
        Object::DestroyImmediate(FindObjectOfType<SkeletonAnimation>()->gameObject());
    }
}

TEST_F(SkeletonDrawingTest, AFigureMadeAfterAnotherEndedShowsItsOwnLabel) {
    // Figures of the same shape made one after another, each ended with its data before the next
    // (so the next one's parts may well come to the same place): each shows its own text.
    std::string relabelled = FIGURE;
    relabelled.replace(relabelled.find("兵"), std::string("兵").size(), "将");
    auto drawOnce = [&](const std::string& figure) {
        auto shape = std::make_shared<SkeletonData>();
        shape->Read(nlohmann::json::parse(figure));
        // Moving the pointer leaves the lambda with no share in the data, so it does not keep the
        // data alive past the figure.
        SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(std::move(shape));
        StepFrames(1);
        auto picture = Picture();
        Object::DestroyImmediate(anim->gameObject());
        return picture;
    };
    const auto first = drawOnce(relabelled);
    const auto other = drawOnce(FIGURE);
    // The first text is drawn again after the other one, so a stale label would show whichever of
    // the two it came from.
    const auto again = drawOnce(relabelled);
    ASSERT_TRUE(first && other && again);
    EXPECT_NE(first->rowsFromTop(), other->rowsFromTop());
    EXPECT_EQ(first->rowsFromTop(), again->rowsFromTop());
}

TEST_F(SkeletonDrawingTest, AUiFigureIsDrawnInItsCanvasAndFadesWithItsGroup) {
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();   // overlay at scale 1: canvas units are screen pixels
    GameObject* portrait = GameObject::CreateWith<RectTransform>("Portrait", canvas);
    StepFrames(1);
    // Added after the canvas was first drawn.
    SkeletonGraphic* figure = SkeletonGraphic::AddToGameObject(portrait, data);
    // At 50 canvas units to a unit the figure has the same size in pixels as in the world tests,
    // now standing at the canvas centre (135, 240). The head comes to y 240 + 125 = 365 and the
    // blade to (185, 290).
    figure->SetCanvasUnitsPerUnit(50.0f);
    auto picture = Picture();
    EXPECT_TRUE(Near(picture->GetPixel32(135, 250), RED));     // body centre at (0, 50) from the canvas centre
    EXPECT_TRUE(Near(picture->GetPixel32(135, 365), GREEN));
    EXPECT_TRUE(Near(picture->GetPixel32(185, 290), BLUE));
    auto* group = canvas->AddComponent<CanvasGroup>();
    // The alpha is set on the canvas, not on the portrait, so it has to reach the figure from its
    // parent.
    group->SetAlpha(0.0f);
    EXPECT_TRUE(Near(Picture()->GetPixel32(135, 250), BACKGROUND));
    // Full alpha is restored first, so the background seen next can only come from the figure
    // being disabled.
    group->SetAlpha(1.0f);
    figure->SetEnabled(false);
    EXPECT_TRUE(Near(Picture()->GetPixel32(135, 250), BACKGROUND));
}

}  // namespace
