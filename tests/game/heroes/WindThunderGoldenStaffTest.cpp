// WindThunderGoldenStaff and its shockwave, WindThunderShockwaveExplosion.

#include "game/heroes/WindThunderGoldenStaff.h"

#include "game/heroes/WindThunderShockwaveExplosion.h"
#include "game/heroes/YingLing_NuWa.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

#include <cmath>
#include <memory>
#include <vector>

using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::WeaponType;
using game::WindThunderGoldenStaff;
using game::WindThunderShockwaveExplosion;
using unittest::FRAME;

namespace {

// Adds two helpers to the weapon fixture: one finds the live shockwaves, the other makes one
// directly, so that its damage and ring can be tested without a hit or a roll.
class WindThunderGoldenStaffTest : public weaponkindtest::WeaponKindTest {
protected:
    static std::vector<WindThunderShockwaveExplosion*> Shockwaves() {
        // Looks through the scene on each call, so the number falls again as shockwaves are
        // destroyed. Tests compare counts taken at chosen moments.
        return engine::FindObjectsOfType<WindThunderShockwaveExplosion>();
    }
    static WindThunderShockwaveExplosion* Explode(const Vector3& at, game::CommonAndHeChengBase* owner, float damage) {
        engine::GameObject* object = engine::Templates::Instantiate(game::WeaponTemplates::WindThunderShockwave, at,
                                                                    engine::Quaternion::identity());
        auto* shockwave = object->GetComponent<WindThunderShockwaveExplosion>();
        // Follows the instantiation, so the component already exists when it gets its owner and
        // damage. A null owner leaves it uninitialised: it deals no damage but still draws its
        // ring.
        shockwave->Initialize(owner, damage);
        return shockwave;
    }
};

TEST_F(WindThunderGoldenStaffTest, OnlyHitsWhileAnAttackResolvesRollAndLeiZhenZiRollsHigher) {
    struct Row {
        const char* id;
        double roll;
        bool explodes;
        int cell;
    };
    // Pairs on either side of each bound. An ordinary hero explodes at 0.15 and not at 0.16; the
    // hero with the id 雷震子 explodes at 0.2 and not at 0.21. The bound itself counts as a success.
    for (const Row& row : {Row{"Hero", 0.15, true, 1}, Row{"Hero", 0.16, false, 2}, Row{"雷震子", 0.2, true, 3},
                           Row{"雷震子", 0.21, false, 4}}) {
        SCOPED_TRACE(std::string(row.id) + " " + std::to_string(row.roll));
        herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::剑, row.id, row.cell);
        auto* weapon = ArmWith<WindThunderGoldenStaff>(hero, "WindThunderGoldenStaff");
        ASSERT_NE(weapon, nullptr);
        Monster* monster = AddMonster("M", row.cell, 0);
        const size_t before = Shockwaves().size();
        // Opens the window in which hits roll. OnHitMonster is called by hand between start and
        // finish, so no real attack timing is involved.
        weapon->OnAttackStarted();
        engine::Random::Script({row.roll});
        weapon->OnHitMonster(monster);
        EXPECT_EQ(Shockwaves().size(), before + (row.explodes ? 1u : 0u));
        weapon->OnAttackFinished();
        // A roll of 0.0 would explode for certain, so the value still waiting in the queue proves
        // that the hit after the finish did not draw at all.
        engine::Random::Script({0.0});
        weapon->OnHitMonster(monster);
        EXPECT_EQ(engine::Random::ScriptedLeft(), 1u) << "no roll once the attack is over";
        engine::Random::value();   // the scripted values queue up: drop the unused one
        // Long enough for a shockwave of this row to be destroyed before the next row counts.
        StepSeconds(1.0f, FRAME);
    }
}

TEST_F(WindThunderGoldenStaffTest, ASwordAttackRollsForEachMonsterItHitsAndASpearNeverExplodes) {
    herotest::TestHero* sword = PlacedHero(10.0f, 2.5f, WeaponType::剑, "Sword", 1);
    ArmWith<WindThunderGoldenStaff>(sword, "WindThunderGoldenStaff");
    AddMonster("A", 1, 0);
    AddMonster("B", 2, 0);
    StepFrames(1, FRAME);
    // One value for each of the two monsters. Both are within the bound, so two shockwaves mean
    // two separate rolls.
    engine::Random::Script({0.0, 0.0});
    Attack(sword);
    EXPECT_EQ(Shockwaves().size(), 2u);
    StepSeconds(1.0f, FRAME);

    herotest::TestHero* spear = PlacedHero(10.0f, 2.5f, WeaponType::剑, "Spear", 4);
    auto* staff = ArmWith<WindThunderGoldenStaff>(spear, "WindThunderGoldenStaff");
    // Changed after arming: the hero keeps its sword default, and the weapon's type is what turns
    // the attack into a spear throw.
    staff->type = WeaponType::枪;
    AddMonster("C", 4, 0);
    StepFrames(1, FRAME);
    // More values than the throw could need, all of them certain successes, so a roll made by
    // mistake would show up as a shockwave.
    engine::Random::Script(std::vector<double>(8, 0.0));
    Attack(spear);
    StepSeconds(0.5f, FRAME);
    EXPECT_TRUE(Shockwaves().empty()) << "the spear's hits land after the attack";
}

TEST_F(WindThunderGoldenStaffTest, OnNuWaWhoNeverFinishesAnAttackEveryLaterHitRolls) {
    auto* nuWa = PlacedKind<game::YingLing_NuWa>(10.0f, 3.5f, "女娲");
    auto* weapon = ArmWith<WindThunderGoldenStaff>(nuWa, "WindThunderGoldenStaff");
    ASSERT_NE(weapon, nullptr);
    AddMonster("M", 4, 0);
    StepFrames(1, FRAME);
    nuWa->AttackOnce();
    // The window opened by the attack is still open after AttackOnce returns, because no finish
    // closes it for her.
    EXPECT_TRUE(weapon->IsResolvingNormalAttack());
    // Scripted after the attack has begun, so the single value can only be used by the hit of the
    // shot that is still on its way.
    engine::Random::Script({0.0});
    StepFrames(12, FRAME);
    EXPECT_EQ(engine::Random::ScriptedLeft(), 0u);
    EXPECT_EQ(Shockwaves().size(), 1u) << "her shot landed while the staff was still armed";
}

TEST_F(WindThunderGoldenStaffTest, TheShockwaveDamagesEachMonsterOnceAndOnlyDuringItsLifetime) {
    herotest::TestHero* hero = PlacedHero();
    Monster* inside = AddBodiedMonster("Inside", 2, 0);
    // Starts far from the blast and is moved into it later, once the collider is off.
    Monster* late = AddBodiedMonster("Late", 5, 5);
    // Shares the cell of the first monster, so distance cannot explain why it is unhurt; only its
    // faction differs.
    Monster* enemy = AddBodiedMonster("Enemy", 2, 0, GridFaction::Enemy);
    WindThunderShockwaveExplosion* shockwave = Explode(CellCentre(2, 0), hero, 7.0f);
    EXPECT_TRUE(shockwave->Initialized());
    StepSeconds(0.2f, FRAME);
    EXPECT_FLOAT_EQ(Lost(inside), 7.0f);
    EXPECT_FLOAT_EQ(Lost(enemy), 0.0f);
    // Together with the 0.2 s before, this makes 0.26 s, just past the 0.25 s lifetime. The object
    // itself still exists, which is why its collider can be read.
    StepSeconds(0.06f, FRAME);
    EXPECT_FALSE(shockwave->HitCollider()->enabled()) << "switched off at its lifetime";
    MoveMonster(late, CellCentre(2, 0));
    StepFrames(3, FRAME);
    EXPECT_FLOAT_EQ(Lost(late), 0.0f);
    EXPECT_FLOAT_EQ(Lost(inside), 7.0f) << "once";

    // Without an owner it stays uninitialised, so the monster standing in its cell must not even
    // be recorded as damaged.
    WindThunderShockwaveExplosion* harmless = Explode(CellCentre(3, 0), nullptr, 7.0f);
    AddBodiedMonster("Near", 3, 0);
    EXPECT_FALSE(harmless->Initialized());
    StepFrames(3, FRAME);
    EXPECT_TRUE(harmless->DamagedMonsters().empty());
}

TEST_F(WindThunderGoldenStaffTest, TheRingGrowsFromFifteenPercentToTheColliderRadiusAndThinsAndItsMaterialGoesWithIt) {
    WindThunderShockwaveExplosion* shockwave = Explode(CellCentre(2, 0), nullptr, 0.0f);
    engine::LineRenderer* ring = shockwave->RingRenderer();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->gameObject()->name(), WindThunderShockwaveExplosion::RingObjectName);
    EXPECT_EQ(ring->gameObject()->transform()->parent(), shockwave->transform());
    EXPECT_TRUE(ring->loop());
    EXPECT_FALSE(ring->useWorldSpace());
    EXPECT_EQ(ring->positionCount(), 48);
    EXPECT_EQ(ring->sortingOrder(), 20);
    ASSERT_NE(ring->material(), nullptr);
    EXPECT_EQ(ring->material()->shader()->name(), "Sprites/Default");
    EXPECT_FLOAT_EQ(ring->endColor().a, 0.0f);
    EXPECT_FLOAT_EQ(ring->startColor().a, 0.5f);
    EXPECT_FLOAT_EQ(shockwave->ColliderRadius(), 1.0f);
    // Point 0 lies on the x axis, so its x is the ring's radius: 15 percent of the collider radius
    // 1.0.
    EXPECT_NEAR(ring->GetPosition(0).x, 0.15f, 1e-5f);
    EXPECT_FLOAT_EQ(ring->startWidth(), 0.08f);
    EXPECT_FLOAT_EQ(shockwave->DestroyTime(), 0.4f) << "its explosion outlasts its lifetime";

    // 0.3 s falls between the 0.25 s lifetime and the destruction at 0.4 s, so the ring has
    // reached its final size and can still be read.
    StepSeconds(0.3f, FRAME);
    EXPECT_NEAR(ring->GetPosition(0).x, 1.0f, 1e-5f);
    // Point 12 of 48 is 12 / 48 = 1/4 of the circle, or 90 degrees, where y equals the radius.
    EXPECT_NEAR(ring->GetPosition(12).y, 1.0f, 1e-4f) << "a quarter of the way round";
    EXPECT_FLOAT_EQ(ring->endWidth(), 0.02f);
    // A weak pointer, so the test does not keep the material alive itself. A shared one would hide
    // a leak.
    const std::weak_ptr<engine::Material> material = shockwave->RingMaterial();
    StepSeconds(0.2f, FRAME);
    EXPECT_TRUE(Shockwaves().empty());
    EXPECT_TRUE(material.expired());
}

TEST_F(WindThunderGoldenStaffTest, AFewRingSegmentsStillDrawEightPoints) {
    WindThunderShockwaveExplosion* made = nullptr;
    // Builds the object by hand to vary the segment count. The value is assigned after
    // AddComponent and must still count, so the ring may only be created once this builder has
    // returned.
    engine::Templates::Build("FewSegments", [&](engine::GameObject& root) {
        auto* collider = root.AddComponent<engine::CircleCollider2D>();
        collider->SetRadius(2.0f);
        made = root.AddComponent<WindThunderShockwaveExplosion>();
        made->ringSegments = 5;
    });
    ASSERT_NE(made, nullptr);
    // The 5 requested segments are raised to the minimum of 8.
    EXPECT_EQ(made->RingRenderer()->positionCount(), 8);
    EXPECT_FLOAT_EQ(made->ColliderRadius(), 2.0f);
    // The builder never made the collider a trigger, so the shockwave must have done that itself.
    EXPECT_TRUE(made->HitCollider()->isTrigger());
    EXPECT_FLOAT_EQ(made->DestroyTime(), 0.25f) << "no explosion animation";
}

}  // namespace
