/*
 * Draws small scenes off screen and checks single pixels of the result against colours worked out
 * by hand. The fixture builds the same camera and square for each test, and Picture renders the
 * current state on demand, so a test sets something, takes a picture and reads it back. Several
 * tests take one picture before a change and another after it, so that anything kept from the
 * earlier frame would show up as a wrong pixel. Pixel rows count upwards from the bottom, like
 * world y.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

const Color32 RED{255, 0, 0, 255};
const Color32 BLACK{0, 0, 0, 255};
const Color32 GREEN{0, 255, 0, 255};

// A red square of one unit (50 px) on a child of `holder`, seen by a camera of 50 px per unit:
// world (x, y) shows at screen (135 + 50x, 240 + 50y).
class SpriteRendererTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Half of this resolution gives (135, 240), the pixel on which world (0, 0) falls.
        Screen::SetResolution(270, 480);
        camera = MakeMainCamera(Color::black());
        holder = GameObject::Create("holder");
        other = GameObject::Create("other");
        // A child placed under this object without an offset of its own shows at x = 135 - 2 * 50
        // = 35.
        other->transform()->SetPosition({-2, 0, 0});
        GameObject* drawn = GameObject::Create("square", holder);
        sprite = drawn->AddComponent<SpriteRenderer>();
        sprite->SetSprite(Sprites::Box(100, 100));
        sprite->SetColor(Color::red());
    }

public:
    // Public, like the fields below, because the steps in the change table reach the fixture
    // through a plain SpriteRendererTest reference, which gives no access to protected members.
    std::shared_ptr<Texture2D> Picture() { return world().Service<RenderService>().RenderToTexture(); }

    // SetUp assigns all four pointers again, so none may be copied out and used across a TearDown
    // and SetUp pair.
    Camera* camera = nullptr;
    GameObject* holder = nullptr;
    GameObject* other = nullptr;
    SpriteRenderer* sprite = nullptr;
};

using Step = std::function<void(SpriteRendererTest&, SpriteRenderer&)>;

struct Change {
    const char* name;
    Step change;
    int redX, redY;       // drawn here after the change
    int blackX, blackY;   // and no longer here
    Step prepare = nullptr;   // before the first frame
};

// A prepare step: the sprite is already sliced in the first frame, which leaves SetSize as the one
// change under test. At size 1 by 1 it still covers the centre pixel that the loop asserts to be
// red.
void Slice(SpriteRendererTest&, SpriteRenderer& s) {
    s.SetSprite(Sprites::RoundedBox(100, 100, 10));
    s.SetDrawMode(SpriteDrawMode::Sliced);
    s.SetSize({1, 1});
}

TEST_F(SpriteRendererTest, ASpriteIsDrawnWhereItIsAfterAnyChangeToItsPlaceOrView) {
    // The square reaches 25 px from its centre. Stretched three times it reaches 75 px, so a pixel
    // 60 px out is red along the stretched axis and black along the other. Zooming to 1.2 gives
    // 240 / 1.2 = 200 px per unit, so the square reaches 100 px: 220 lies 85 px from the centre
    // and is red, while (30, 30) stays outside.
    const std::vector<Change> changes = {
        {"moved", [](auto&, SpriteRenderer& s) { s.transform()->SetPosition({2, 0, 0}); }, 235, 240, 135, 240},
        {"its parent moved", [](auto&, SpriteRenderer& s) { s.transform()->parent()->SetPosition({0, 2, 0}); }, 135, 340,
         135, 240},
        {"rescaled", [](auto&, SpriteRenderer& s) { s.transform()->SetLocalScale({3, 1, 1}); }, 195, 240, 135, 300},
        {"its parent rescaled", [](auto&, SpriteRenderer& s) { s.transform()->parent()->SetLocalScale({1, 3, 1}); }, 135,
         300, 195, 240},
        {"reparented", [](auto& t, SpriteRenderer& s) { s.transform()->SetParent(t.other->transform(), false); }, 35, 240,
         135, 240},
        {"turned with its parent",
         [](auto&, SpriteRenderer& s) {
             // The child's offset (2, 0) turned by 90 degrees becomes (0, 2), hence y = 340. The
             // black pixel at x = 235 is where the square would show if the parent's turn were
             // missed.
             s.transform()->SetLocalPosition({2, 0, 0});
             s.transform()->parent()->SetEulerAngles({0, 0, 90});
         },
         135, 340, 235, 240},
        {"given a wider sprite", [](auto&, SpriteRenderer& s) { s.SetSprite(Sprites::Box(300, 100)); }, 195, 240, 135, 300},
        {"sliced to a size",
         [](auto&, SpriteRenderer& s) {
             s.SetSprite(Sprites::RoundedBox(100, 100, 10));
             s.SetDrawMode(SpriteDrawMode::Sliced);
             s.SetSize({1, 3});
         },
         135, 300, 195, 240},
        {"resized while sliced", [](auto&, SpriteRenderer& s) { s.SetSize({3, 1}); }, 195, 240, 135, 300, Slice},
        {"seen by a camera moved", [](auto& t, auto&) { t.camera->transform()->SetPosition({-2, 0, -10}); }, 235, 240, 135,
         240},
        {"seen by a camera zoomed in", [](auto& t, auto&) { t.camera->SetOrthographicSize(1.2f); }, 220, 240, 30, 30},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once before the body, so the pair tears down first.
        // Each row then starts from a fresh scene, and the last one is left for the framework's
        // own TearDown.
        TearDown();
        SetUp();
        if (c.prepare) c.prepare(*this, *sprite);
        // The frame before the change matters: without it the renderer would meet the changed
        // state as its first, and a stale position or size could not show.
        auto before = Picture();
        ASSERT_EQ(before->GetPixel32(135, 240), RED);
        c.change(*this, *sprite);
        auto after = Picture();
        EXPECT_EQ(after->GetPixel32(c.redX, c.redY), RED);
        EXPECT_EQ(after->GetPixel32(c.blackX, c.blackY), BLACK);
    }
}

TEST_F(SpriteRendererTest, ATurnedSlicedSpriteFillsItsTurnedBoxAndRoundsItsCorners) {
    sprite->SetSprite(Sprites::RoundedBox(100, 100, 20));   // corners of a fifth of a unit
    sprite->SetDrawMode(SpriteDrawMode::Sliced);
    sprite->SetSize({3, 2});
    sprite->transform()->SetEulerAngles({0, 0, 30});
    auto picture = Picture();
    // The box's own axes on screen: 30 degrees is PI / 6, and the second axis is the first turned
    // a quarter counterclockwise.
    const Vector2 along{std::cos(Mathf::PI / 6.0f), std::sin(Mathf::PI / 6.0f)};
    const Vector2 across{-along.y, along.x};
    auto at = [&](float a, float b) {   // units along and across the box from its centre
        const Vector2 p = along * a + across * b;
        return picture->GetPixel32(135 + static_cast<int>(std::lround(p.x * 50)), 240 + static_cast<int>(std::lround(p.y * 50)));
    };
    for (float a : {-1.3f, -0.7f, 0.0f, 0.7f, 1.3f}) {
        for (float b : {-0.8f, 0.0f, 0.8f}) EXPECT_EQ(at(a, b), RED) << a << ", " << b;
    }
    // The box reaches 1.5 along and 1 across. Its corner arc of radius 0.2 is centred at (1.3,
    // 0.8), and (1.46, 0.96) lies about 0.226 from there, just outside the arc but inside the
    // square corner.
    for (float sign : {-1.0f, 1.0f}) {
        EXPECT_EQ(at(1.7f * sign, 0.0f), BLACK);
        EXPECT_EQ(at(0.0f, 1.2f * sign), BLACK);
        EXPECT_EQ(at(1.46f * sign, 0.96f * sign), BLACK);   // the corner is cut round
        EXPECT_EQ(at(1.46f * sign, 0.0f), RED);             // the edge beside it is straight
    }
}

TEST_F(SpriteRendererTest, ManySpritesOfTheirOwnTexturesShowTheirOwnPixelsAndTheirChanges) {
    // Makes the fixture's square invisible, as it would otherwise share the middle of the screen
    // with the tiles.
    sprite->SetColor(Color::clear());
    std::vector<std::shared_ptr<Texture2D>> textures;
    constexpr int COUNT = 12;   // more textures than a frame's draws go round at once
    for (int i = 0; i < COUNT; ++i) {
        auto texture = Texture2D::Create(10, 10);
        texture->Fill(Color::FromBytes(static_cast<uint8_t>(20 * i), 0, 255, 255));
        texture->Apply();
        GameObject* go = GameObject::Create("tile " + std::to_string(i));
        go->transform()->SetPosition({-2.5f + 0.4f * static_cast<float>(i), 0, 0});
        // Ten texels at 30 per unit make a tile about 16.7 px wide, and the tiles stand 20 px
        // apart, so they do not overlap and each sampled centre belongs to one tile.
        go->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(texture, Rect(0, 0, 10, 10), {0.5f, 0.5f}, 30.0f));
        textures.push_back(texture);
    }
    auto tileAt = [](const Texture2D& picture, int i) { return picture.GetPixel32(135 - 125 + 20 * i, 240); };
    for (int frame = 0; frame < 2; ++frame) {
        auto picture = Picture();
        for (int i = 0; i < COUNT; ++i) EXPECT_EQ(tileAt(*picture, i), (Color32{static_cast<uint8_t>(20 * i), 0, 255, 255}));
    }
    // The texture has been drawn in both frames by now, so new texels must replace those already
    // shown. Tiles 4 and 6 are read as well, to catch a change that lands on a neighbour.
    textures[5]->Fill(Color::green());
    textures[5]->Apply();
    auto picture = Picture();
    EXPECT_EQ(tileAt(*picture, 5), GREEN);
    EXPECT_EQ(tileAt(*picture, 4), (Color32{80, 0, 255, 255}));
    EXPECT_EQ(tileAt(*picture, 6), (Color32{120, 0, 255, 255}));
}

TEST_F(SpriteRendererTest, ASpriteThatStaysShowsEveryFlipAsItIsSet) {
    // Four texels of four colours: each flip shows another in the top-left quarter.
    auto texture = Texture2D::Create(2, 2);
    const Color32 BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255};
    // Row 1 is the upper row: red and green above, blue and white below.
    texture->SetPixel32(0, 1, RED);
    texture->SetPixel32(1, 1, GREEN);
    texture->SetPixel32(0, 0, BLUE);
    texture->SetPixel32(1, 0, WHITE);
    texture->Apply();
    sprite->SetSprite(Sprite::Create(texture, Rect(0, 0, 2, 2), {0.5f, 0.5f}, 2.0f));
    // Replaces the red tint from SetUp so that the four texel colours show as stored.
    sprite->SetColor(Color::white());
    // Neighbouring entries differ in one flag, so each axis is switched on and off by itself while
    // the other stays put. The last entry returns to the first state.
    const struct {
        bool flipX, flipY;
        Color32 topLeft, bottomRight;
    } frames[] = {{false, false, RED, WHITE}, {true, false, GREEN, BLUE}, {true, true, WHITE, RED},
                  {false, true, BLUE, GREEN}, {false, false, RED, WHITE}};
    for (const auto& f : frames) {
        SCOPED_TRACE(std::string(f.flipX ? "x" : "-") + (f.flipY ? "y" : "-"));
        sprite->SetFlipX(f.flipX);
        sprite->SetFlipY(f.flipY);
        auto picture = Picture();
        // Twelve pixels left of and above the centre, near the middle of a quarter 25 px wide,
        // well away from the seams between texels.
        EXPECT_EQ(picture->GetPixel32(123, 252), f.topLeft);
        EXPECT_EQ(picture->GetPixel32(147, 228), f.bottomRight);
    }
}

TEST_F(SpriteRendererTest, ASpriteLeftAloneIsDrawnTheSameEveryFrame) {
    // At 50 px per unit this puts the centre on half pixels, (153.5, 179.5), and the turn makes
    // the edges slanting, so small differences in placement between frames could change edge
    // pixels.
    sprite->transform()->SetPosition({0.37f, -1.21f, 0});
    sprite->transform()->SetEulerAngles({0, 0, 17});
    auto first = Picture();
    for (int frame = 0; frame < 3; ++frame) {
        auto again = Picture();
        ASSERT_EQ(again->rowsFromTop(), first->rowsFromTop());
    }
}

}  // namespace
