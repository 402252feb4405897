/*
 * Drives the projectile component through its three launch modes (homing, piercing and straight at
 * one target) and through its static geometry helpers. Each flight test launches from the hero's
 * position, advances the game in fixed frames, then compares monster health, the calls recorded by
 * the hero's weapon and whether the projectile still exists. Results depend on exact step counts,
 * because a launch already takes the first step: after N frames a projectile has made N + 1 steps.
 */
#include "game/heroes/YingLingWeaponProjectile.h"

#include "tests/game/heroes/HeroTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::WeaponType;
using game::YingLingWeaponProjectile;
using herotest::RecordingWeapon;
using herotest::TestHero;
using unittest::FRAME;

namespace {

using Calls = std::vector<std::string>;

// At 12 units a second and 64 frames a second a projectile moves 0.1875 a frame.
constexpr float SPEED = 12.0f;

// Shared scene: one hero with a recording weapon on cell (2, 1). Cells are one unit apart, so
// distances in the tests are counted from there: (2, 0) is 1 unit below and (4, 1) is 2 units
// ahead.
class YingLingWeaponProjectileTest : public herotest::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        hero = MakeHero(5.0f, 1.0f, 0.0f);   // attacks nothing by itself
        weapon = Arm(hero, WeaponType::投掷);
        Place(hero, 2, 1);
        StepFrames(1, FRAME);
    }
    // Each projectile gets its own game object, which goes away when the flight ends. The returned
    // raw pointer dangles from then on, so tests that look past the end of a flight also hold an
    // engine::Ref and ask that instead.
    static YingLingWeaponProjectile* NewProjectile() {
        return engine::GameObject::Create("Projectile")->AddComponent<YingLingWeaponProjectile>();
    }
    // Reads the hero's transform on each call, so it must be evaluated before a test destroys the
    // hero.
    Vector3 Origin() const { return hero->transform()->position(); }

    TestHero* hero = nullptr;
    RecordingWeapon* weapon = nullptr;
};

TEST_F(YingLingWeaponProjectileTest, TheSegmentTestIsInclusiveAndFlat) {
    struct Row {
        const char* name;
        Vector3 p, q, m;
        float radius;
        bool touched;
    };
    // Distance is measured to the nearest point of the segment, ends included. Behind the start
    // that point is p: the offset (-0.15, 0.1) is about 0.18 long, inside 0.2. In the last row the
    // 0.005 step collapses to p, about 0.20006 from m, so it misses; measured to q the distance
    // would be 0.2 and count as a touch.
    const Row rows[] = {
        {"beside the middle", {0, 0, 0}, {2, 0, 0}, {1, 0.19f, 0}, 0.2f, true},
        {"exactly at the radius", {0, 0, 0}, {2, 0, 0}, {1, 0.5f, 0}, 0.5f, true},
        {"just outside", {0, 0, 0}, {2, 0, 0}, {1, 0.21f, 0}, 0.2f, false},
        {"past the end", {0, 0, 0}, {2, 0, 0}, {2.3f, 0, 0}, 0.2f, false},
        {"behind the start", {0, 0, 0}, {2, 0, 0}, {-0.15f, 0.1f, 0}, 0.2f, true},
        {"depth does not count", {0, 0, 0}, {2, 0, 0}, {1, 0.1f, 5.0f}, 0.2f, true},
        {"a step too short is its start", {0, 0, 0}, {0.005f, 0, 0}, {0.005f, 0.2f, 0}, 0.2f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(YingLingWeaponProjectile::SegmentHitTest(row.p, row.q, row.m, row.radius), row.touched);
    }
    // Speed 12 over 0.05 seconds allows 0.6 units. With 1 unit to go the full 0.6 is used; with
    // only 0.5 left, the move stops on the goal instead of passing it.
    EXPECT_EQ(YingLingWeaponProjectile::MoveTowardsStep({0, 0, 0}, {1, 0, 0}, 12.0f, 0.05f), Vector3(0.6f, 0, 0));
    EXPECT_EQ(YingLingWeaponProjectile::MoveTowardsStep({0, 0, 0}, {0.5f, 0, 0}, 12.0f, 0.05f), Vector3(0.5f, 0, 0))
        << "lands exactly";
    // The two distances bracket the arrival tolerance, which lies between 0.009 and 0.011 units.
    EXPECT_TRUE(YingLingWeaponProjectile::HasArrived({0, 0, 0}, {0.009f, 0, 0}));
    EXPECT_FALSE(YingLingWeaponProjectile::HasArrived({0, 0, 0}, {0.011f, 0, 0}));
}

// The first step runs at launch; the step after the one that lands deals the damage.
TEST_F(YingLingWeaponProjectileTest, AHomingShotHitsOnTheStepAfterItLands) {
    Monster* target = AddMonster("Target", 2, 0);   // 1 unit below the hero: six steps to land
    YingLingWeaponProjectile* shot = NewProjectile();
    const engine::Ref<YingLingWeaponProjectile> shotRef(shot);
    shot->LaunchTargeted(hero, Origin(), target, SPEED, 7.0f);
    // One unit at 0.1875 a step takes 5.33, rounded up to six steps: one at launch and five here.
    StepFrames(5, FRAME);
    EXPECT_EQ(shot->transform()->position(), target->transform()->position()) << "landed on the sixth step";
    EXPECT_FLOAT_EQ(target->HP, target->MaxHP());
    StepFrames(1, FRAME);
    EXPECT_FLOAT_EQ(target->HP, target->MaxHP() - 7.0f);
    EXPECT_EQ(weapon->calls, (Calls{"hit Target"}));
    StepFrames(1, FRAME);
    EXPECT_FALSE(shotRef) << "gone at the end of its flight";
}

TEST_F(YingLingWeaponProjectileTest, AHomingShotFollowsItsTargetAndFliesOnWhenItVanishes) {
    Monster* walker = AddMonster("Walker", 2, 0);
    YingLingWeaponProjectile* shot = NewProjectile();
    shot->LaunchTargeted(hero, Origin(), walker, SPEED, 7.0f);
    StepFrames(2, FRAME);
    // Moved in mid-flight, after three steps. About 2.1 units then remain, some twelve steps, so
    // 20 frames leave room for the damage step too.
    MoveMonster(walker, CellCentre(4, 0));
    StepFrames(20, FRAME);
    EXPECT_FLOAT_EQ(walker->HP, walker->MaxHP() - 7.0f) << "followed it";

    Monster* doomed = AddMonster("Doomed", 4, 1);
    YingLingWeaponProjectile* lost = NewProjectile();
    const engine::Ref<YingLingWeaponProjectile> lostRef(lost);
    lost->LaunchTargeted(hero, Origin(), doomed, SPEED, 7.0f);
    StepFrames(3, FRAME);
    const Vector3 lastSeen = doomed->transform()->position();
    engine::Object::Destroy(doomed->gameObject());
    Monster* bystander = AddMonster("Bystander", 4, 1);   // where the target stood
    // One launch step, three before the target was destroyed and these seven make eleven, enough
    // for 2 units (10.67 steps). The shot still exists here, so its raw pointer may be read.
    StepFrames(7, FRAME);   // two units in eleven steps
    EXPECT_EQ(lost->transform()->position(), lastSeen);
    StepFrames(2, FRAME);
    EXPECT_FALSE(lostRef);
    EXPECT_FLOAT_EQ(bystander->HP, bystander->MaxHP()) << "the lost shot is not replaced and deals nothing";
    EXPECT_EQ(weapon->calls, (Calls{"hit Walker"}));
}

TEST_F(YingLingWeaponProjectileTest, WithItsOwnerGoneAHomingShotStillHitsButReportsNothing) {
    Monster* target = AddMonster("Target", 2, 0, GridFaction::Player, 5.0f);
    const engine::Ref<Monster> targetRef(target);
    YingLingWeaponProjectile* shot = NewProjectile();
    shot->LaunchTargeted(hero, Origin(), target, SPEED, 7.0f);
    // Destroyed after the launch step but before the shot lands, so the damage step runs without
    // an owner. The 7 damage exceeds the 5 given to the target, which makes its disappearance
    // proof of the hit.
    engine::Object::Destroy(hero->gameObject());
    StepFrames(10, FRAME);
    EXPECT_FALSE(targetRef) << "killed: the damage lands without a killer";
}

TEST_F(YingLingWeaponProjectileTest, ASpearHitsEachMonsterOfItsSideOnceAndFliesOn) {
    Monster* first = AddMonster("First", 3, 1);
    // Sits 0.15 below the flight line, within the spear's radius of 0.2, so a near miss of the
    // centre still counts. The enemy shares the first monster's cell and shows that faction, not
    // position, spares it.
    Monster* second = AddMonster("Second", 4, 1, GridFaction::Player, 1000.0f, {0.0f, -0.15f, 0.0f});
    Monster* enemy = AddMonster("Enemy", 3, 1, GridFaction::Enemy);
    weapon->hitEffectState = true;
    YingLingWeaponProjectile* spear = NewProjectile();
    const engine::Ref<YingLingWeaponProjectile> spearRef(spear);
    // A reach of 3 units takes 16 steps, so the 20 frames below outlast the flight. The hit effect
    // state is read from the weapon here and comes back as "on" in the recorded calls.
    spear->LaunchPiercing(hero, Origin(), {1, 0, 0}, 3.0f, SPEED, 0.2f, 4.0f, weapon->GetAttackHitEffectState());
    // Walks the first monster along with the spear: it is still hit only once.
    for (int i = 0; i < 20; ++i) {
        // The spear is gone before the loop ends, so the Ref guards the raw pointer.
        if (spearRef) MoveMonster(first, spear->transform()->position());
        StepFrames(1, FRAME);
    }
    EXPECT_FALSE(spearRef);
    EXPECT_FLOAT_EQ(first->MaxHP() - first->HP, 4.0f);
    EXPECT_FLOAT_EQ(second->MaxHP() - second->HP, 4.0f);
    EXPECT_FLOAT_EQ(enemy->HP, enemy->MaxHP());
    EXPECT_EQ(weapon->calls, (Calls{"hit First on", "hit Second on"}));
}

TEST_F(YingLingWeaponProjectileTest, ASpearWithoutReachOrOwnerDealsNothing) {
    Monster* underfoot = AddMonster("Underfoot", 2, 1);
    YingLingWeaponProjectile* stub = NewProjectile();
    const engine::Ref<YingLingWeaponProjectile> stubRef(stub);
    stub->LaunchPiercing(hero, Origin(), {1, 0, 0}, 0.0f, SPEED, 0.2f, 4.0f, false);
    // The flight is over inside the launch call, yet the object stays readable until the next
    // frame removes it. The monster standing on the start point is not hurt.
    EXPECT_FALSE(stub->IsFlying()) << "a spear whose end is its start ends at once";
    StepFrames(1, FRAME);
    EXPECT_FALSE(stubRef);
    EXPECT_FLOAT_EQ(underfoot->HP, underfoot->MaxHP());

    Monster* ahead = AddMonster("Ahead", 4, 1);
    YingLingWeaponProjectile* spear = NewProjectile();
    spear->LaunchPiercing(hero, Origin(), {1, 0, 0}, 3.0f, SPEED, 0.2f, 4.0f, false);
    // The launch step, taken while the hero exists, covers 0.1875 units; with the 0.2 radius it
    // cannot reach a monster 2 units away. Any damage would therefore have to come from a sweep
    // made without an owner.
    engine::Object::Destroy(hero->gameObject());
    StepFrames(20, FRAME);
    EXPECT_FLOAT_EQ(ahead->HP, ahead->MaxHP()) << "no owner, no sweep";
}

TEST_F(YingLingWeaponProjectileTest, AStraightShotHitsOnlyItsTargetOnceAndStunsIt) {
    Monster* target = AddMonster("Target", 4, 1);
    Monster* inTheWay = AddMonster("InTheWay", 3, 1);
    YingLingWeaponProjectile* shot = NewProjectile();
    const engine::Ref<YingLingWeaponProjectile> shotRef(shot);
    shot->LaunchStraightTargeted(hero, Origin(), target, SPEED, 0.3f, 6.0f, 1.5f);
    // The target steps back along the line: the shot meets it on the way, then flies on to where
    // it aimed at launch and vanishes there.
    StepFrames(2, FRAME);
    // The target now stands 1.4 units from the start and the shot has covered 0.5625. With a
    // radius of 0.3 they touch from 1.1 units on, which the sixth step passes at 1.125. The shot
    // also crosses the other monster at 1 unit without hurting it.
    MoveMonster(target, CellCentre(3, 1) + Vector3(0.4f, 0.0f, 0.0f));
    StepFrames(20, FRAME);
    EXPECT_FALSE(shotRef);
    EXPECT_FLOAT_EQ(target->MaxHP() - target->HP, 6.0f) << "once, though it crossed the target and arrived";
    EXPECT_TRUE(target->IsStunned());
    EXPECT_FLOAT_EQ(inTheWay->HP, inTheWay->MaxHP());
    EXPECT_EQ(weapon->calls, (Calls{"hit Target"}));

    YingLingWeaponProjectile* blank = NewProjectile();
    const engine::Ref<YingLingWeaponProjectile> blankRef(blank);
    // Zero speed and negative radius and stun values go in together with the null target. Start
    // and goal coincide, so the flight ends without needing any movement.
    blank->LaunchStraightTargeted(hero, Origin(), nullptr, 0.0f, -1.0f, 6.0f, -1.0f);
    StepFrames(1, FRAME);
    EXPECT_FALSE(blankRef) << "without a target it aims at its start";
}

}  // namespace
