/*
 * Checks the sealing needle, a homing projectile made either from a template named by the caller
 * or, when that name finds nothing, from a sprite drawn in code. The first test pins down the
 * drawn picture and the object built around it. The others launch needles from each source, then
 * follow their flight to a single hit, or to an end without one when the target is destroyed.
 * Fixed frame lengths keep the expected positions exact enough to work out by hand.
 */
#include "game/enemies/BossSealNeedleProjectile.h"

#include "game/GameContent.h"
#include "game/heroes/CommonCharacter.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

namespace {

using engine::Vector3;
using game::BossSealNeedleProjectile;

// Exact in binary floating point, so 32 frames make precisely half a second.
constexpr float FRAME = 1.0f / 64.0f;
constexpr const char* NEEDLE_TEMPLATE = "Test/Needle";
constexpr const char* BARE_TEMPLATE = "Test/BareNeedle";

class BossSealNeedleProjectileTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        // Two templates that differ in one point: this one brings the projectile component itself,
        // while the bare one below leaves it to the launch to add.
        engine::Templates::Register(NEEDLE_TEMPLATE, [](engine::GameObject& root) {
            root.AddComponent<BossSealNeedleProjectile>();
        });
        engine::Templates::Register(BARE_TEMPLATE, [](engine::GameObject&) {});
    }
    game::CommonCharacter* Target(const Vector3& position) {
        engine::GameObject* object = engine::GameObject::Create("Target");
        object->transform()->SetPosition(position);
        return object->AddComponent<game::CommonCharacter>();
    }
    static float AngleZ(const engine::Transform* transform) {
        float angle = transform->eulerAngles().z;
        // Maps 180 to 360 onto the negative half, so angles compare as signed values.
        if (angle > 180.0f) angle -= 360.0f;
        return angle;
    }
};

TEST_F(BossSealNeedleProjectileTest, TheDrawnNeedleIsTwoPaleColumnsOfItsPicture) {
    const auto sprite = BossSealNeedleProjectile::CreateNeedleSprite();
    ASSERT_TRUE(sprite);
    const engine::Texture2D& texture = *sprite->texture();
    ASSERT_EQ(texture.width(), 16);
    ASSERT_EQ(texture.height(), 16);
    // Samples the two edge rows and one in the middle, enough to show that the columns run the
    // full height.
    for (int y : {0, 7, 15}) {
        for (int x = 0; x < 16; ++x) {
            // The middle pair of the 16 columns; the other fourteen must be fully transparent.
            const bool needle = x == 7 || x == 8;
            const engine::Color32 expected = needle ? engine::Color32{255, 255, 255, 255} : engine::Color32{0, 0, 0, 0};
            EXPECT_EQ(texture.GetPixel32(x, y), expected) << x << ", " << y;
        }
    }
    EXPECT_FLOAT_EQ(sprite->pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(sprite->pivot().y, 0.08f);
    // Sixteen pixels at 16 per unit make the sprite one unit wide, so the object's scale below is
    // also its size in units. The two visible columns then measure 2/16 of 0.08, or 0.01 units
    // across.
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 16.0f);
    EXPECT_FLOAT_EQ(sprite->rect().width, 16.0f);

    engine::GameObject* needle = BossSealNeedleProjectile::CreateFallbackNeedle();
    EXPECT_EQ(needle->name(), "BossSealNeedleProjectile");
    const Vector3 scale = needle->transform()->localScale();
    EXPECT_FLOAT_EQ(scale.x, 0.08f);
    EXPECT_FLOAT_EQ(scale.y, 0.52f);
    const auto* renderer = needle->GetComponent<engine::SpriteRenderer>();
    // Fatal, because the renderer is read through this pointer on the next lines.
    ASSERT_NE(renderer, nullptr);
    EXPECT_FLOAT_EQ(renderer->color().r, 0.86f);
    EXPECT_FLOAT_EQ(renderer->color().b, 0.96f);
    EXPECT_EQ(renderer->sortingOrder(), 30);
}

TEST_F(BossSealNeedleProjectileTest, LaunchUsesTheTemplateOrTheDrawnNeedleAndFacesTheTarget) {
    struct Row {
        const char* name;
        const char* prefab;
        bool drawn;
    };
    const Row rows[] = {
        {"a template with the component", NEEDLE_TEMPLATE, false},
        {"a template without it gets one", BARE_TEMPLATE, false},
        {"no template: the drawn needle", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game::CommonCharacter* target = Target({-2.0f, 2.0f, 0.0f});
        BossSealNeedleProjectile* needle =
            BossSealNeedleProjectile::Launch({0.0f, 0.0f, 0.5f}, target, 0.0f, row.prefab, [] {});
        ASSERT_NE(needle, nullptr);
        EXPECT_EQ(needle->gameObject()->name(), "BossSealNeedleProjectile");
        // Exactly one in all three rows: the launch adds the component where the template lacks
        // it, and must not add a second where it is already there.
        EXPECT_EQ(needle->gameObject()->GetComponents<BossSealNeedleProjectile>().size(), 1u);
        // The templates carry no sprite renderer, so finding one tells that the drawn needle was
        // used.
        EXPECT_EQ(needle->GetComponent<engine::SpriteRenderer>() != nullptr, row.drawn);
        EXPECT_EQ(needle->target.get(), target->transform());
        // Launched with speed 0, which is raised to this minimum.
        EXPECT_FLOAT_EQ(needle->speed, 0.01f);
        EXPECT_FLOAT_EQ(needle->transform()->position().z, 0.5f);
        // The target lies at (-2, 2) from the start, an angle of 135 degrees. No frame has been
        // stepped, so the launch itself must have turned the needle.
        EXPECT_NEAR(AngleZ(needle->transform()), 135.0f, 1e-3f) << "its right axis at the target at once";
        // Both objects are removed and a frame is stepped, so that the next row starts without
        // leftovers.
        engine::Object::Destroy(needle->gameObject());
        engine::Object::Destroy(target->gameObject());
        StepFrames(1, FRAME);
    }
    EXPECT_EQ(BossSealNeedleProjectile::Launch(Vector3::zero(), nullptr, 1.0f, "", [] {}), nullptr);
}

TEST_F(BossSealNeedleProjectileTest, FliesAtTheTargetAndHitsOnceOrEndsWithoutAHitWhenItIsGone) {
    game::CommonCharacter* target = Target({0.0f, 3.0f, 0.0f});
    int hits = 0;
    const engine::Ref<BossSealNeedleProjectile> needle(
        BossSealNeedleProjectile::Launch(Vector3::zero(), target, 4.0f, "", [&hits] { ++hits; }));
    // Half a second at speed 4 covers 2 of the 3 units. The last unit takes 16 more frames, so the
    // 20 stepped below are enough for the arrival.
    StepFrames(32, FRAME);
    ASSERT_TRUE(needle);
    EXPECT_NEAR(needle->transform()->position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(AngleZ(needle->transform()), 90.0f, 1e-3f);
    StepFrames(20, FRAME);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(needle);

    game::CommonCharacter* leaving = Target({0.0f, 3.0f, 0.0f});
    const engine::Ref<BossSealNeedleProjectile> second(
        BossSealNeedleProjectile::Launch(Vector3::zero(), leaving, 4.0f, NEEDLE_TEMPLATE, [&hits] { ++hits; }));
    // Eight frames cover half a unit, so the target is destroyed early in the flight. The 40
    // frames that follow would have been enough for the remaining 2.5 units, yet the count stays
    // at the first needle's one hit.
    StepFrames(8, FRAME);
    engine::Object::Destroy(leaving->gameObject());
    StepFrames(40, FRAME);
    EXPECT_FALSE(second);
    EXPECT_EQ(hits, 1);
}

}  // namespace
