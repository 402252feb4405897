/*
 * Drives heroes frame by frame and checks their attacks, targets, projectiles, animations, skills,
 * placement and merging. A typical test makes a hero, places it on a cell, adds monsters and steps
 * one frame so that its range takes them in, then either calls the attack directly or lets the
 * attack period trigger it. Sword and whip damage lands inside the attack call, while throwing and
 * the spear need further frames for their projectiles. Table tests reuse one world, so most of
 * them destroy their objects, clear the wave list and step a frame before the next row.
 */
#include "game/heroes/YingLing.h"

#include "game/heroes/CommonCharacter.h"
#include "game/heroes/HeroEffectTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "game/match/GridCell.h"
#include "game/match/PreviewTemplates.h"
#include "tests/game/heroes/HeroTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventData.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::WeaponType;
using herotest::RecordingWeapon;
using herotest::TestHero;
using unittest::FRAME;
using unittest::FRAMES_PER_SECOND;

namespace {

using Calls = std::vector<std::string>;

class YingLingTest : public herotest::HeroTest {
protected:
    // The body's current track-0 animation name ("" without one).
    static std::string Playing(const game::YingLing* hero) {
        const auto* body = hero->characterSkeletonAnimation.get();
        // A hero without a body, or whose body has no state yet, yields an empty name, so
        // comparisons simply fail instead of dereferencing null.
        if (body == nullptr || body->animationState() == nullptr) return "";
        const engine::TrackEntryPtr entry = body->animationState()->GetCurrent(0);
        return entry ? entry->animationName() : "";
    }
    static int Count(const Calls& calls, const std::string& call) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

// ---- the hook cycle ----

TEST_F(YingLingTest, EachAttackTypeRunsTheWeaponHooksInItsOrder) {
    struct Row {
        const char* name;
        WeaponType type;
        Calls atOnce;      // right after the attack resolved
        Calls afterward;   // once the projectiles have landed
    };
    // The hook order follows from when damage lands. Sword and whip strike before the attack ends,
    // so both snapshots are equal; projectiles strike in later frames, so their first snapshot
    // holds only start and finish.
    const Row rows[] = {
        {"sword hits before the finish, the kill before its hit", WeaponType::剑,
         {"started", "kill Near", "hit Near", "hit Far", "finished"},
         {"started", "kill Near", "hit Near", "hit Far", "finished"}},
        {"whip the same, every monster in range", WeaponType::鞭,
         {"started", "kill Near", "hit Near", "hit Far", "finished"},
         {"started", "kill Near", "hit Near", "hit Far", "finished"}},
        {"throwing hits after the finish", WeaponType::投掷, {"started", "finished"},
         {"started", "finished", "kill Near", "hit Near", "hit Far"}},
        {"the spear hits after the finish, with its flag", WeaponType::枪, {"started", "finished"},
         {"started", "finished", "kill Near", "hit Near off"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Damage 5 kills Near with its 3 HP and takes Far from 100 to 95, so one attack shows both
        // the kill and the plain hit.
        TestHero* hero = MakeHero(5.0f, 1.0f, 1.5f);
        RecordingWeapon* weapon = Arm(hero, row.type);
        ASSERT_NE(weapon, nullptr);
        Place(hero, 2, 1);
        Monster* nearMonster = AddMonster("Near", 2, 0, GridFaction::Player, 3.0f);
        Monster* farMonster = AddMonster("Far", 3, 0, GridFaction::Player, 100.0f);
        // A Ref turns empty once its object is destroyed. The raw pointer would dangle after the
        // kill and must not be used for the check below.
        const engine::Ref<Monster> nearRef(nearMonster);
        StepFrames(1, FRAME);
        hero->AttackWithType(row.type, false);
        EXPECT_EQ(weapon->calls, row.atOnce);
        StepFrames(20, FRAME);
        EXPECT_EQ(weapon->calls, row.afterward);
        EXPECT_FALSE(nearRef) << "killed and gone";
        // The spear flies straight from (2, 1) at Near in (2, 0). Far stands a column to the side
        // of that line and keeps its full 100.
        EXPECT_FLOAT_EQ(farMonster->HP, row.type == WeaponType::枪 ? 100.0f : 95.0f);
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(farMonster->gameObject());
        // The manager's list would otherwise carry this row's monsters into the next one.
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(YingLingTest, AReplacementAttackSkipsTheRoutineButNotTheStartAndFinish) {
    TestHero* hero = MakeHero(5.0f, 1.0f, 2.0f);
    RecordingWeapon* weapon = Arm(hero, WeaponType::剑);
    // The weapon takes over the attack itself. The monster's untouched HP below shows that the
    // sword routine did not run as well.
    weapon->replaceAttack = true;
    Place(hero, 2, 1);
    Monster* monster = AddMonster("M", 2, 0);
    StepFrames(1, FRAME);
    hero->AttackWithType(WeaponType::剑, false);
    EXPECT_EQ(weapon->calls, (Calls{"started", "replaced", "finished"}));
    EXPECT_FLOAT_EQ(monster->HP, monster->MaxHP());

    weapon->calls.clear();
    weapon->replaceAttack = false;
    // A value outside the four known types. Start and finish surround the choice of routine, so
    // they are called even when no routine matches.
    hero->AttackWithType(static_cast<WeaponType>(7), false);
    EXPECT_EQ(weapon->calls, (Calls{"started", "finished"})) << "an unknown type runs no routine";
}

TEST_F(YingLingTest, WithoutAWeaponTheDefaultTypeAttacks) {
    TestHero* hero = MakeHero(5.0f, 1.0f, 2.0f, WeaponType::鞭);
    Place(hero, 2, 1);
    Monster* a = AddMonster("A", 1, 0);
    Monster* b = AddMonster("B", 3, 0);
    // At speed 1 the period is one second, so exactly one attack falls into this step and each
    // monster loses 5 once.
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(hero->CurrentAttackType(), WeaponType::鞭);
    EXPECT_FLOAT_EQ(a->HP, a->MaxHP() - 5.0f);
    EXPECT_FLOAT_EQ(b->HP, b->MaxHP() - 5.0f);
}

// ---- stats ----

TEST_F(YingLingTest, AWeaponAddsItsNumbersButTheRadiusMultiplierLeavesHeroesAlone) {
    TestHero* hero = MakeHero(10.0f, 1.0f, 2.0f);
    RecordingWeapon* weapon = Arm(hero, WeaponType::投掷);
    weapon->attackDamage = 4;
    weapon->attackRadius = 1.0f;
    weapon->damageMultiplier = 1.5f;
    weapon->damageAgainst["Boss"] = 2.0f;
    Monster* boss = AddMonster("Boss", 2, 0);
    // The flat bonus is added before the multiplier: (10 + 4) * 1.5 = 21. Multiplying first would
    // give 19.
    EXPECT_FLOAT_EQ(hero->GetAttackDamage(), 21.0f);
    // The factor against this monster's id comes on top: 21 * 2 = 42. Without a target, as above,
    // it cannot apply.
    EXPECT_FLOAT_EQ(hero->GetAttackDamage(boss), 42.0f);
    EXPECT_FLOAT_EQ(hero->GetAttackRadius(), 3.0f);
    // Has no effect on a hero: the radius stays at 2 + 1 = 3.
    hero->DoubleAttackRange();
    EXPECT_FLOAT_EQ(hero->GetAttackRadius(), 3.0f);
    EXPECT_TRUE(hero->IsRangedUnit()) << "the weapon's type";

    TestHero* bare = MakeHero(10.0f, 1.0f, 2.0f, WeaponType::投掷, "Bare");
    EXPECT_TRUE(bare->IsRangedUnit()) << "the default type without a weapon";
    // Without a weapon the default type is read at the time of the call, so changing it changes
    // the answer at once.
    bare->defaultAttackType = WeaponType::枪;
    EXPECT_FALSE(bare->IsRangedUnit());
    EXPECT_EQ(bare->Element(), game::HeroElement::Fire);
}

TEST_F(YingLingTest, OnlySpearHitsLeaveOutTheWeaponsFactorAgainstTheirTarget) {
    for (const WeaponType type : {WeaponType::枪, WeaponType::投掷, WeaponType::剑, WeaponType::鞭}) {
        SCOPED_TRACE(static_cast<int>(type));
        TestHero* hero = MakeHero(5.0f, 1.0f, 2.0f);
        // Base damage 5 with factor 3 makes 15 for throwing, sword and whip. The spear deals the
        // bare 5.
        Arm(hero, type)->damageAgainst["Target"] = 3.0f;
        Place(hero, 2, 1);
        Monster* target = AddMonster("Target", 2, 0);
        StepFrames(1, FRAME);
        hero->AttackWithType(type, false);
        StepFrames(20, FRAME);
        EXPECT_FLOAT_EQ(target->MaxHP() - target->HP, type == WeaponType::枪 ? 5.0f : 15.0f);
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(target->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(YingLingTest, EveryBlowDealsAtLeastAHundredth) {
    TestHero* hero = MakeHero(0.0f, 1.0f, 2.0f);
    Place(hero, 2, 1);
    Monster* monster = AddMonster("M", 2, 0, GridFaction::Player, 1.0f);
    StepFrames(1, FRAME);
    // Damage 0 is raised to 0.01, which takes the monster from 1.0 to 0.99.
    hero->AttackWithType(WeaponType::剑, false);
    EXPECT_FLOAT_EQ(monster->HP, 0.99f);
}

// ---- targeting ----

TEST_F(YingLingTest, TargetsComeFurthestAlongTheRoadFirst) {
    AddRoadPath();
    TestHero* hero = MakeHero(1.0f, 1.0f, 3.0f);
    Place(hero, 2, 1);
    Monster* early = AddMonster("Early", 3, 0);
    // Lets Early enter the range a frame before Late exists. Both stand in the same cell, so this
    // order of entry is all that separates them.
    StepFrames(1, FRAME);
    // Entered the range later but listed first in the live list: the range's order decides.
    Monster* late = AddMonster("Late", 3, 0);
    // Moves the last entry, Late, to the front of the live list. If the sort broke ties by that
    // list, Late would now come before Early.
    std::rotate(manager->currentWaveMonsters.begin(), manager->currentWaveMonsters.end() - 1,
                manager->currentWaveMonsters.end());
    AddMonster("OffRoad", 2, 2);
    AddMonster("Ahead", 4, 0);
    AddMonster("Behind", 1, 0);
    StepFrames(1, FRAME);
    // The order is by progress along the road: column 4, then the two tied in column 3, then
    // column 1. The monster off the road comes last although it is right beside the hero.
    EXPECT_EQ(Names(hero->FindEnemiesOrderedByPathProgress()),
              (std::vector<std::string>{"Ahead", "Early", "Late", "Behind", "OffRoad"}));
    EXPECT_EQ(hero->FindFrontMostEnemyInAttackRange()->name(), "Ahead");
    EXPECT_NE(late, early);
}

TEST_F(YingLingTest, WithoutARoadTargetsComeNearestFirst) {
    TestHero* hero = MakeHero(1.0f, 1.0f, 3.0f);
    Place(hero, 2, 1);
    AddMonster("Far", 4, 0);
    AddMonster("Near", 2, 0);
    // With cells one unit apart it is 1.2 from the hero, between Near at 1 and Far at about 2.24.
    // It is added last of the three, so the order cannot come from creation.
    AddMonster("Middle", 3, 1, GridFaction::Player, 1000.0f, {0.2f, 0.0f, 0.0f});
    // Within the range as well, but of the other faction, so it must not appear in the list.
    AddMonster("Other side", 2, 2, GridFaction::Enemy);
    StepFrames(1, FRAME);
    EXPECT_EQ(Names(hero->FindEnemiesOrderedByPathProgress()), (std::vector<std::string>{"Near", "Middle", "Far"}));
    EXPECT_EQ(hero->FindFrontMostEnemyInAttackRange()->name(), "Near");
}

TEST_F(YingLingTest, TheRoutinesPickTheirTargets) {
    AddRoadPath();
    struct Row {
        const char* name;
        WeaponType type;
        std::vector<std::string> struck;
    };
    // The hero stands at (2, 1). M2 is at distance 1, M1 and M3 at about 1.41, M0 and M4 at about
    // 2.24, so the sword takes the middle three. Throwing goes by road progress and takes the
    // three highest columns.
    const Row rows[] = {
        {"throwing: the three furthest along the road", WeaponType::投掷, {"M2", "M3", "M4"}},
        {"sword: the three nearest to the hero, ties in range order", WeaponType::剑, {"M1", "M2", "M3"}},
        {"whip: all five", WeaponType::鞭, {"M0", "M1", "M2", "M3", "M4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A radius of 10 covers all five monsters, so the choice is made by the routine and not by
        // the range.
        TestHero* hero = MakeHero(1.0f, 1.0f, 10.0f, row.type);
        Place(hero, 2, 1);
        std::vector<Monster*> monsters;
        for (int x = 0; x < 5; ++x) monsters.push_back(AddMonster("M" + std::to_string(x), x, 0));
        StepFrames(1, FRAME);
        hero->AttackWithType(row.type, false);
        if (row.type == WeaponType::投掷) {
            // One projectile per target, all launched in the same attack.
            EXPECT_EQ(Projectiles().size(), 3u);
        }
        StepFrames(30, FRAME);
        std::vector<std::string> struck;
        for (Monster* monster : monsters) {
            // Gathered in creation order, so the comparison shows which monsters were struck, not
            // in which sequence.
            if (monster->HP < monster->MaxHP()) struck.push_back(monster->name());
        }
        EXPECT_EQ(struck, row.struck);
        engine::Object::Destroy(hero->gameObject());
        for (Monster* monster : monsters) engine::Object::Destroy(monster->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(YingLingTest, TheSpearSweepsItsLineToTheEdgeOfTheCircle) {
    TestHero* hero = MakeHero(5.0f, 1.0f, 1.9f, WeaponType::枪);
    Place(hero, 1, 1);
    AddMonster("Target", 2, 1);
    // Fixes the width of the sweep from both sides: 0.19 off the line is struck, 0.25 off the line
    // is not.
    AddMonster("Beside", 2, 1, GridFaction::Player, 1000.0f, {0.0f, 0.19f, 0.0f});
    AddMonster("Apart", 2, 1, GridFaction::Player, 1000.0f, {0.0f, 0.25f, 0.0f});
    AddMonster("Other side", 2, 1, GridFaction::Enemy);
    // Its cell lies outside the circle, but it stands on the line inside the spear's reach.
    AddMonster("Beyond the range", 3, 1, GridFaction::Player, 1000.0f, {-0.4f, 0.15f, 0.0f});
    // At 2.2 from the hero it is directly on the line but beyond the reach of 1.9. The monster
    // before it, at 1.6 along the line, is still reached.
    AddMonster("Past the tip", 3, 1, GridFaction::Player, 1000.0f, {0.2f, 0.0f, 0.0f});
    StepFrames(1, FRAME);
    hero->AttackWithType(WeaponType::枪, false);
    ASSERT_EQ(Projectiles().size(), 1u);
    // It starts at the hero and has made its first step.
    const Vector3 start = Projectiles().front()->transform()->position() - hero->transform()->position();
    // One frame of flight at 12 units per second. The y stays 0 because the target is in the same
    // row as the hero.
    EXPECT_NEAR(start.x, 12.0f * FRAME, 1e-4f);
    EXPECT_NEAR(start.y, 0.0f, 1e-4f);
    StepFrames(30, FRAME);
    std::vector<std::string> struck;
    for (const auto& monster : manager->currentWaveMonsters) {
        if (monster && monster->HP < monster->MaxHP()) struck.push_back(monster->name());
    }
    EXPECT_EQ(struck, (std::vector<std::string>{"Target", "Beside", "Beyond the range"}));
    EXPECT_TRUE(Projectiles().empty());
}

TEST_F(YingLingTest, ASpearAimedAtAMonsterUnderTheHeroIsNotThrown) {
    TestHero* hero = MakeHero(5.0f, 1.0f, 1.0f, WeaponType::枪);
    Place(hero, 2, 1);
    AddMonster("Underfoot", 2, 1);
    StepFrames(1, FRAME);
    // Hero and target share a position, so the line between them has no direction to throw along.
    hero->AttackWithType(WeaponType::枪, false);
    EXPECT_TRUE(Projectiles().empty());
}

// ---- projectiles ----

TEST_F(YingLingTest, ProjectilesComeFromTheTemplateOrAnInvisibleFallback) {
    TestHero* hero = MakeHero(1.0f, 1.0f, 1.0f);
    Place(hero, 2, 1);
    // No template is set yet, so the projectile is built bare: it can fly and hit but has nothing
    // to draw.
    game::YingLingWeaponProjectile* fallback = hero->CreateProjectile();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->gameObject()->name(), "YingLingWeaponProjectile");
    EXPECT_EQ(fallback->GetComponentInChildren<engine::SpriteRenderer>(), nullptr);
    EXPECT_EQ(fallback->transform()->position(), hero->transform()->position()) << "no fire point: the hero";

    // A path that leads nowhere costs a warning, not the shot: a projectile still comes back.
    hero->genericProjectilePrefab = "Projectiles/Missing";
    EXPECT_NE(hero->CreateProjectile(), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "Projectiles/Missing"));

    engine::GameObject* firePoint = engine::GameObject::Create("FirePoint", hero->gameObject());
    // Offset from the hero so that the position check below can tell the fire point from the
    // hero's own position.
    firePoint->transform()->SetLocalPosition({0.3f, 0.2f, 0.0f});
    hero->throwingFirePoint = firePoint->transform();
    hero->genericProjectilePrefab = game::HeroTemplates::GenericProjectile;
    game::YingLingWeaponProjectile* made = hero->CreateProjectile();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetComponentInChildren<engine::SpriteRenderer>(), nullptr);
    EXPECT_EQ(made->transform()->position(), firePoint->transform()->position());
    // It has no parent, so moving or destroying the hero's object does not carry the projectile
    // along.
    EXPECT_EQ(made->transform()->parent(), nullptr);
}

// A projectile from the template goes back to its hero when its flight ends and comes out for the
// next shot as a new copy would: active, at the fire point, not turned, its figure's animation
// from the start, and its next flight as if it were its first.
TEST_F(YingLingTest, ALandedProjectileComesBackForTheNextShotAsNew) {
    TestHero* hero = MakeHero(1.0f, 0.0f, 3.0f);   // no attacks of its own
    Place(hero, 2, 1);
    hero->genericProjectilePrefab = game::HeroEffectTemplates::NuWaProjectile;
    Monster* first = AddMonster("First", 3, 1, GridFaction::Player, 1000.0f);
    Monster* second = AddMonster("Second", 4, 1, GridFaction::Player, 1000.0f);
    StepFrames(1, FRAME);
    auto throwSpear = [&](game::YingLingWeaponProjectile* spear) {
        // Each flight takes 4 HP from every monster it passes; the totals of 4 and later 8 count
        // the flights. The direction runs along the row in which both monsters stand.
        spear->LaunchPiercing(hero, hero->transform()->position(), {1, 0, 0}, 3.0f, 12.0f, 0.2f, 4.0f, false);
    };
    auto figureTime = [](game::YingLingWeaponProjectile* projectile) {
        // Includes inactive objects, because a landed projectile is read while it is switched off.
        // The result -1 means no animation was found, which keeps it apart from a track at time 0.
        const auto* figure = projectile->GetComponentInChildren<engine::SkeletonAnimation>(true);
        const engine::AnimationState* state = figure != nullptr ? figure->animationState() : nullptr;
        const engine::TrackEntryPtr entry = state != nullptr ? state->GetCurrent(0) : nullptr;
        return entry ? entry->trackTime() : -1.0f;
    };

    game::YingLingWeaponProjectile* spear = hero->CreateProjectile();
    const engine::Ref<game::YingLingWeaponProjectile> spearRef(spear);
    throwSpear(spear);
    // Turned on purpose, so that the identity rotation expected on reuse proves a reset and does
    // not just show the starting value.
    spear->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, 45.0f));
    game::YingLingWeaponProjectile* alongside = hero->CreateProjectile();
    EXPECT_NE(alongside, spear) << "one in flight is not handed out";
    // Removed at once, so that the kept projectile can only be the first one.
    engine::Object::Destroy(alongside->gameObject());
    StepFrames(30, FRAME);
    // The Ref is checked before the raw pointer is used again: had the projectile been destroyed
    // on landing, the lines below would read freed memory.
    ASSERT_TRUE(spearRef) << "kept by its hero";
    EXPECT_FALSE(spear->gameObject()->activeSelf());
    EXPECT_TRUE(Projectiles().empty());
    // The figure's animation has moved on during the flight. Without this, the 0 expected after
    // reuse would prove nothing.
    EXPECT_GT(figureTime(spear), 0.0f);
    EXPECT_FLOAT_EQ(first->MaxHP() - first->HP, 4.0f);
    EXPECT_FLOAT_EQ(second->MaxHP() - second->HP, 4.0f);

    // The fire point is created after the first shot, so a reused projectile must take its
    // position from the hero's present state and not from its previous launch.
    engine::GameObject* firePoint = engine::GameObject::Create("FirePoint", hero->gameObject());
    firePoint->transform()->SetLocalPosition({0.3f, 0.2f, 0.0f});
    hero->throwingFirePoint = firePoint->transform();
    game::YingLingWeaponProjectile* again = hero->CreateProjectile();
    // The same object as before, which is what makes the reset checks below meaningful.
    ASSERT_EQ(again, spear);
    EXPECT_TRUE(again->gameObject()->activeInHierarchy());
    EXPECT_FALSE(again->IsFlying());
    EXPECT_EQ(again->transform()->position(), firePoint->transform()->position());
    EXPECT_EQ(again->transform()->rotation(), engine::Quaternion::identity());
    EXPECT_FLOAT_EQ(figureTime(again), 0.0f);
    throwSpear(again);
    StepFrames(30, FRAME);
    // Two flights of 4. If the list of monsters already hit survived the landing, the second
    // flight would pass them and the loss would stay at 4.
    EXPECT_FLOAT_EQ(first->MaxHP() - first->HP, 8.0f) << "the last flight's hits are forgotten";
    EXPECT_FLOAT_EQ(second->MaxHP() - second->HP, 8.0f);

    hero->genericProjectilePrefab = game::HeroTemplates::GenericProjectile;
    game::YingLingWeaponProjectile* changed = hero->CreateProjectile();
    EXPECT_NE(changed, spear) << "not one of another template";
    // Destruction takes effect with the frame step, so the Ref is read only afterwards.
    StepFrames(1, FRAME);
    EXPECT_FALSE(spearRef) << "the other template's landed one is gone";
    throwSpear(changed);
    StepFrames(30, FRAME);
    const engine::Ref<game::YingLingWeaponProjectile> changedRef(changed);
    ASSERT_TRUE(changedRef);
    // Landed projectiles have no parent that would take them along, so the hero itself has to
    // clear them away when it is destroyed.
    engine::Object::Destroy(hero->gameObject());
    StepFrames(1, FRAME);
    EXPECT_FALSE(changedRef) << "landed ones go with their hero";
}

TEST_F(YingLingTest, AProjectileWhoseHeroIsGoneEndsWithItsFlight) {
    TestHero* hero = MakeHero(1.0f, 0.0f, 3.0f);
    Place(hero, 2, 1);
    hero->genericProjectilePrefab = game::HeroEffectTemplates::NuWaProjectile;
    Monster* target = AddMonster("Target", 4, 1, GridFaction::Player, 1000.0f);
    StepFrames(1, FRAME);
    game::YingLingWeaponProjectile* shot = hero->CreateProjectile();
    const engine::Ref<game::YingLingWeaponProjectile> shotRef(shot);
    // The damage of 5 is handed over at launch, so the shot can still deal it after its hero is
    // gone.
    shot->LaunchTargeted(hero, hero->transform()->position(), target, 12.0f, 5.0f);
    engine::Object::Destroy(hero->gameObject());
    StepFrames(30, FRAME);
    EXPECT_FLOAT_EQ(target->MaxHP() - target->HP, 5.0f);
    // There is no hero to return to, so the projectile is destroyed on landing instead of being
    // kept.
    EXPECT_FALSE(shotRef);
}

// ---- pre-delay and animation ----

TEST_F(YingLingTest, TheHitLandsAtThePreDelaysShareOfTheSpedUpAnimation) {
    struct Row {
        float speed;
        float expectedDelay;   // seconds from the animation's start to the hit
    };
    // A 1 s animation at speed 0.5 plays at its own pace; at speed 2 twice as fast.
    for (const Row row : {Row{0.5f, 0.5f}, Row{2.0f, 0.25f}}) {
        SCOPED_TRACE(row.speed);
        TestHero* hero = MakeHeroWithBody(5.0f, row.speed, 2.0f, 1.0f);
        hero->attackPreDelayNormalized = 0.5f;
        Place(hero, 2, 1);
        Monster* monster = AddMonster("M", 2, 0);
        int animationFrame = -1;
        int hitFrame = -1;
        // Ends at the first hit or after four seconds. The slower row needs about 2 s of waiting
        // plus 0.5 s of delay, so the limit is only reached when no hit comes.
        for (int frame = 0; frame < 4 * FRAMES_PER_SECOND && hitFrame < 0; ++frame) {
            StepFrames(1, FRAME);
            if (animationFrame < 0 && Playing(hero) == "atk") {
                animationFrame = frame;
                EXPECT_TRUE(hero->IsAttackPreDelaying());
            }
            if (monster->HP < monster->MaxHP()) hitFrame = frame;
        }
        ASSERT_GE(animationFrame, 0);
        ASSERT_GE(hitFrame, 0);
        // Both moments are known only to the frame in which they were noticed, so the difference
        // may be off by one frame; the extra percent absorbs rounding.
        EXPECT_NEAR((hitFrame - animationFrame) * FRAME, row.expectedDelay, FRAME * 1.01f);
        EXPECT_FALSE(hero->IsAttackPreDelaying());
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(monster->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(YingLingTest, AHeroPickedUpDuringThePreDelayLosesThatAttack) {
    TestHero* hero = MakeHeroWithBody(5.0f, 0.5f, 2.0f, 1.0f);
    hero->attackPreDelayNormalized = 0.5f;
    Place(hero, 2, 1);
    Monster* monster = AddMonster("M", 2, 0);
    // Speed 0.5 means a period of 2 s, so the attack has just begun and its hit is due half a
    // second later.
    StepSeconds(2.0f, FRAME);
    ASSERT_TRUE(hero->IsAttackPreDelaying());
    Cell(2, 1)->TakeItem();
    // Twice the remaining delay. The hit would have landed within it if picking the hero up had
    // not cancelled it.
    StepSeconds(1.0f, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, monster->MaxHP());
    EXPECT_FALSE(hero->IsAttackPreDelaying());
    Place(hero, 2, 1);
    // A full period of 2 s plus the 0.5 s delay, with a little room. A second attack would need
    // more than 4 s, so exactly one hit of 5 is expected.
    StepSeconds(2.6f, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, monster->MaxHP() - 5.0f) << "the next attack works";
}

TEST_F(YingLingTest, APeriodThatEndsWhileTheSkillPlaysIsLost) {
    TestHero* hero = MakeHeroWithBody(5.0f, 1.0f, 2.0f, 0.5f);
    RecordingWeapon* weapon = Arm(hero, WeaponType::剑);
    // A 1.5 s skill begins with the first period.
    engine::SkeletonAnimation* body = hero->characterSkeletonAnimation.get();
    auto data = herotest::MakeBodyData(0.5f, 1.5f);
    body->SetSkeletonDataAsset(data);
    // Rebuilds the body from the new data. The fresh state has no animation of its own yet, so
    // idle is started by hand on the next line.
    body->Initialize(true);
    hero->PlayIdleAnimation();
    Place(hero, 2, 1);
    AddMonster("M", 2, 0);
    hero->BeginSkillAnimation();
    EXPECT_FALSE(hero->IsCanSkill());
    // One period and a frame. The skill takes 1.5 s and is still playing, so the attack that was
    // due is dropped.
    StepSeconds(1.0f + FRAME, FRAME);
    EXPECT_EQ(Count(weapon->calls, "started"), 0) << "the skill still played when the period ended";
    // The timer must start over. If it stayed full, the attack would follow as soon as the skill
    // ended, at 1.5 s.
    EXPECT_LT(hero->AttackTimer(), 0.1f) << "the timer restarted";
    // The second period ends at about 2 s, half a second after the skill, and gives the first
    // attack.
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(Count(weapon->calls, "started"), 1);
}

// An attack animation sped up to one attack period hands over to idle in time for the next
// period, so an animated hero attacks exactly as often as one without a body.
TEST_F(YingLingTest, AnAnimationFittedToOnePeriodNeverCostsTheNextAttack) {
    struct Run {
        float frame;
        float speed;
        float animationSeconds;
        float seconds;
    };
    std::vector<Run> runs;
    // 1/64 is exact in binary while 1/60 and 1/30 are not, so the runs cover timers that add up
    // exactly as well as ones that drift by rounding.
    for (const float frame : {1.0f / 60.0f, 1.0f / 64.0f, 1.0f / 30.0f}) {
        for (const float speed : {0.7f, 1.0f, 1.3f, 2.0f, 2.5f, 3.7f, 5.0f, 9.0f}) {
            for (const float animationSeconds : {0.5f, 1.0f, 1.7f, 3.0f}) {
                // Shorter than a period, an animation plays at its own pace and needs no fitting.
                if (animationSeconds * speed >= 1.0f) runs.push_back({frame, speed, animationSeconds, 12.0f});
            }
        }
    }
    // Long periods of long animations: many steps, each rounding a little.
    for (const Run run : {Run{1.0f / 60.0f, 0.1f, 13.3f, 40.0f}, Run{1.0f / 60.0f, 0.15f, 20.0f, 40.0f},
                          Run{1.0f / 64.0f, 0.2f, 47.0f, 40.0f}, Run{1.0f / 30.0f, 0.13f, 30.0f, 40.0f}}) {
        runs.push_back(run);
    }
    for (const Run& run : runs) {
        SCOPED_TRACE(::testing::Message() << "frame " << run.frame << " speed " << run.speed << " animation "
                                          << run.animationSeconds);
        TestHero* animated = MakeHeroWithBody(1.0f, run.speed, 2.0f, run.animationSeconds, WeaponType::剑, "Animated");
        // The reference: same speed, same frames, no body. The animated hero is compared with its
        // count, so the test needs no exact figure of its own.
        TestHero* plain = MakeHero(1.0f, run.speed, 2.0f, WeaponType::剑, "Plain");
        RecordingWeapon* animatedWeapon = Arm(animated, WeaponType::剑);
        RecordingWeapon* plainWeapon = Arm(plain, WeaponType::剑);
        Place(animated, 2, 1);
        Place(plain, 3, 1);
        // Enough HP to outlast every run, so neither hero ever loses its target.
        Monster* monster = AddMonster("M", 2, 0, GridFaction::Player, 1.0e9f);
        StepSeconds(run.seconds, run.frame);
        const int attacks = Count(plainWeapon->calls, "started");
        // Each period ends in the first frame that reaches it.
        EXPECT_GE(attacks, static_cast<int>(run.seconds / (1.0f / run.speed + run.frame)) - 1);
        EXPECT_EQ(Count(animatedWeapon->calls, "started"), attacks);
        engine::Object::Destroy(animated->gameObject());
        engine::Object::Destroy(plain->gameObject());
        engine::Object::Destroy(monster->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, run.frame);
    }
}

TEST_F(YingLingTest, PendingAnimationNamesWaitForTheNextIdleFrame) {
    TestHero* hero = MakeHeroWithBody(5.0f, 1.0f, 2.0f, 0.5f);
    Place(hero, 2, 1);   // off the board the body would go back to idle at once
    // An empty name is ignored and the old one stays.
    hero->SetIdleAnimationName("");
    EXPECT_EQ(hero->idleAnimationName, "idle");
    hero->SetIdleAnimationName("idle2");
    EXPECT_EQ(hero->idleAnimationName, "idle2") << "idle: at once";
    EXPECT_EQ(Playing(hero), "idle2");
    hero->SetIdleAnimationName("idle");

    // From here on the body is busy, so new names are only noted down. Replacing them now would
    // disturb the animation that is playing.
    hero->PlayAttackAnimation();
    hero->SetIdleAnimationName("idle2");
    hero->SetAttackAnimationName("atk2");
    hero->SetSkillAnimationName("skill");
    // An empty name does not clear a pending one either: "atk2" is still waiting below.
    hero->SetAttackAnimationName("");
    EXPECT_EQ(hero->PendingIdleAnimationName(), "idle2");
    EXPECT_EQ(hero->PendingNormalAttackAnimationName(), "atk2");
    EXPECT_EQ(hero->PendingSkillAnimationName(), "skill");
    EXPECT_EQ(hero->normalAttackAnimationName, "atk");
    StepFrames(8, FRAME);
    EXPECT_EQ(hero->normalAttackAnimationName, "atk") << "still attacking";
    // Enough for the 0.5 s attack to end. The first idle frame then takes over the three names
    // together and empties the pending ones.
    StepSeconds(0.5f, FRAME);
    EXPECT_EQ(hero->idleAnimationName, "idle2");
    EXPECT_EQ(hero->normalAttackAnimationName, "atk2");
    EXPECT_EQ(Playing(hero), "idle2") << "idle restarted with its new name";
    EXPECT_TRUE(hero->PendingIdleAnimationName().empty());
    EXPECT_TRUE(hero->PendingNormalAttackAnimationName().empty());
    EXPECT_TRUE(hero->PendingSkillAnimationName().empty());
}

TEST_F(YingLingTest, OffTheBoardTheBodyRestsAndTheWeaponIsNotUpdated) {
    TestHero* hero = MakeHeroWithBody(5.0f, 1.0f, 2.0f, 0.5f);
    RecordingWeapon* weapon = Arm(hero, WeaponType::剑);
    weapon->recordUpdates = true;
    // Started while the hero is in no cell. A single frame is enough to send the body back to
    // idle.
    hero->PlaySkillAnimation();
    StepFrames(1, FRAME);
    EXPECT_EQ(Playing(hero), "idle");
    EXPECT_EQ(Count(weapon->calls, "update"), 0);
    Place(hero, 2, 1);
    StepFrames(3, FRAME);
    // One update for each of the three frames, counted only from the placement on.
    EXPECT_EQ(Count(weapon->calls, "update"), 3);
}

TEST_F(YingLingTest, ABodyHidesTheHerosOwnSpriteAndFacesThroughTheSkeleton) {
    engine::GameObject* object = engine::GameObject::Create("Hero");
    auto* sprite = object->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* bodyObject = engine::GameObject::Create("Body", object);
    auto* body = bodyObject->AddComponent<engine::SkeletonAnimation>();
    body->SetSkeletonDataAsset(herotest::MakeBodyData());
    // Built the way a template is: the hero wakes with its body set.
    object->SetActive(false);
    auto* hero = object->AddComponent<TestHero>();
    hero->characterSkeletonAnimation = body;
    // Activation wakes the hero, which finds its body already set, hides its own sprite and starts
    // idle. Added to an active object, it would have woken before the body was assigned.
    object->SetActive(true);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_EQ(Playing(hero), "idle");
    hero->ApplyHorizontalFacing(false);
    // Facing left mirrors the skeleton by a negative x scale. The hidden sprite's own flip flag is
    // left alone.
    EXPECT_LT(body->skeleton()->scaleX(), 0.0f);
    EXPECT_FALSE(sprite->flipX());
}

// ---- skills ----

TEST_F(YingLingTest, TheSkillCooldownRunsOnlyOnTheBoardAndNeverOverruns) {
    TestHero* hero = MakeHero(1.0f, 1.0f, 2.0f);
    // The caller keeps the elapsed time and the hero only advances it, so one hero can run several
    // cooldowns side by side.
    float elapsed = 0.5f;
    EXPECT_FALSE(hero->TickSkillCooldown(elapsed, 1.0f));
    EXPECT_FLOAT_EQ(elapsed, 0.5f) << "in no slot";
    Place(hero, 2, 1);
    // Makes the frame time 0.25 s. Each call adds that much: 0.5 becomes 0.75, then 1.0, where it
    // is ready. A third call stays ready and adds nothing more.
    StepFrames(1, 0.25f);
    EXPECT_FALSE(hero->TickSkillCooldown(elapsed, 1.0f));
    EXPECT_FLOAT_EQ(elapsed, 0.75f);
    EXPECT_TRUE(hero->TickSkillCooldown(elapsed, 1.0f));
    EXPECT_TRUE(hero->TickSkillCooldown(elapsed, 1.0f));
    EXPECT_FLOAT_EQ(elapsed, 1.0f) << "capped at the cooldown";
    float zero = 0.0f;
    // Even with no cooldown the cap is never below 0.01, so the stored time ends at 0.01 and not
    // at 0 or at the frame's 0.25.
    EXPECT_TRUE(hero->TickSkillCooldown(zero, 0.0f));
    EXPECT_FLOAT_EQ(zero, 0.01f) << "capped at 0.01 for a cooldown of 0";
    hero->BeginSkillCooldown(elapsed);
    EXPECT_FLOAT_EQ(elapsed, 0.0f);
    // The range is still empty. The monster added next counts only after a frame has let the range
    // see it.
    EXPECT_FALSE(hero->HasSkillTargetInRange());
    AddMonster("M", 2, 0);
    StepFrames(1, FRAME);
    EXPECT_TRUE(hero->HasSkillTargetInRange());
}

// ---- placement and merging ----

TEST_F(YingLingTest, HeroesStandOnlyOnTheirSidesBuildableCells) {
    TestHero* hero = MakeHero(1.0f, 1.0f, 1.0f);
    struct Row {
        const char* name;
        int x, y;
        bool accepted;
    };
    // Each refused row breaks one condition: row 4 is buildable but belongs to the other side, and
    // (0, 1) is on the hero's own side but is not buildable.
    const Row rows[] = {
        {"own buildable", 2, 1, true},
        {"the other side's buildable", 2, 4, false},
        {"own grass", 0, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hero->CanPlace(Cell(row.x, row.y)), row.accepted);
    }
    EXPECT_FALSE(hero->CanPlace(nullptr));
    EXPECT_EQ(hero->Place(Cell(2, 1)), game::PlaceResult::MoveToGridSlot);
}

TEST_F(YingLingTest, HeroesMergeWithAnEqualHeroOfTheSameLevelBelowTheMaximum) {
    struct Row {
        const char* name;
        std::string id, otherId;
        int level, otherLevel, maxLevel;
        bool merges;
    };
    // The first row meets every condition and the others each break one. The limit is the hero's
    // own maxLevel, so level 3 is refused for a three-level hero.
    const Row rows[] = {
        {"equal heroes", "A", "A", 1, 1, 5, true},
        {"two at the maximum", "A", "A", 5, 5, 5, false},
        {"a three-level hero at its maximum", "A", "A", 3, 3, 3, false},
        {"different levels", "A", "A", 1, 2, 5, false},
        {"different ids", "A", "B", 1, 1, 5, false},
        {"an empty id", "", "", 1, 1, 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHero* hero = MakeHero(1.0f, 1.0f, 1.0f);
        TestHero* other = MakeHero(1.0f, 1.0f, 1.0f, WeaponType::剑, "Other");
        hero->Id = row.id;
        other->Id = row.otherId;
        hero->level = row.level;
        other->level = row.otherLevel;
        hero->maxLevel = row.maxLevel;
        // Both entry points must agree: the hero's own upgrade check and the general one that
        // takes other characters as well.
        EXPECT_EQ(hero->CanMergeUpgrade(other), row.merges);
        EXPECT_EQ(hero->CanMergeWith(other), row.merges);
    }
    TestHero* hero = MakeHero(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(hero->CanMergeUpgrade(nullptr));
    auto* soldier = engine::GameObject::Create("Soldier")->AddComponent<game::CommonCharacter>();
    // Given the same id, so that only the difference in class can be what prevents the merge. It
    // is tested from both sides because either may be the one dragged.
    soldier->Id = hero->Id;
    EXPECT_FALSE(hero->CanMergeWith(soldier)) << "a soldier and a hero never merge";
    EXPECT_FALSE(soldier->CanMergeWith(hero));
}

TEST_F(YingLingTest, ADraggedHeroShowsTheFreeBuildableCellsAndMergesIntoItsTwin) {
    engine::Camera* camera = MakeCameraAndEventSystem();
    game::PreviewTemplates::ApplyTo(*manager);
    // Drag events carry screen positions, while the test thinks in cells, so each world point is
    // projected through the camera first.
    const auto pointerAt = [camera](const Vector3& world) {
        engine::PointerEventData pointer(engine::EventSystem::current());
        const Vector3 screen = camera->WorldToScreenPoint(world);
        pointer.position = {screen.x, screen.y};
        pointer.pressPosition = pointer.position;
        return pointer;
    };
    TestHero* dragged = MakeHero(1.0f, 1.0f, 1.0f);
    TestHero* twin = MakeHero(1.0f, 1.0f, 1.0f, WeaponType::剑, "Twin");
    Place(dragged, 1, 1);
    Place(twin, 2, 1);
    const engine::Ref<TestHero> draggedRef(dragged);

    engine::PointerEventData pointer = pointerAt(dragged->transform()->position());
    dragged->OnBeginDrag(pointer);
    // The previews belong to the drag, so the test stops here if none began. They must all be gone
    // again after the drop.
    ASSERT_TRUE(dragged->IsDragging());
    // Four buildable columns on three player rows, less the twin's cell.
    EXPECT_EQ(manager->CanSetPositionPreviews().size(), 11u);
    pointer = pointerAt(CellCentre(2, 1));
    dragged->OnDrag(pointer);
    dragged->OnEndDrag(pointer);
    EXPECT_TRUE(manager->CanSetPositionPreviews().empty());
    // The merge takes time. Until it finishes, the twin is marked as taken, and its level has not
    // risen yet.
    EXPECT_TRUE(twin->IsMergeReserved());
    // Lets the merge finish. The dragged hero is destroyed by it, so from here on only its Ref may
    // be asked.
    StepSeconds(0.35f, FRAME);
    EXPECT_EQ(twin->level, 2);
    EXPECT_FALSE(draggedRef);
    EXPECT_EQ(Cell(2, 1)->CurrentItem(), twin);

    // At the maximum the two swap instead.
    TestHero* top = MakeHero(1.0f, 1.0f, 1.0f, WeaponType::剑, "Top");
    // Both heroes are now level 2 with a maximum of 2. They are equal in id and level, so the
    // maximum alone rules out the merge, and dropping one on the other exchanges their cells.
    top->maxLevel = 2;
    top->level = 2;
    twin->maxLevel = 2;
    Place(top, 3, 1);
    pointer = pointerAt(top->transform()->position());
    top->OnBeginDrag(pointer);
    pointer = pointerAt(CellCentre(2, 1));
    top->OnDrag(pointer);
    top->OnEndDrag(pointer);
    StepSeconds(0.35f, FRAME);
    EXPECT_EQ(Cell(2, 1)->CurrentItem(), top);
    EXPECT_EQ(Cell(3, 1)->CurrentItem(), twin);
    EXPECT_EQ(twin->level, 2);
}

TEST_F(YingLingTest, AttacksAndSkillsPlayTheirSoundsWhenTheHeroHasThem) {
    const auto silence = [](const std::string& name) {
        // 800 zero samples at 8000 per second, one channel: a silent clip of 0.1 s, real enough to
        // be played and recorded by name.
        return engine::AudioClip::FromSamples(name, std::vector<std::int16_t>(800, 0), 1, 8000);
    };
    engine::NullAudioBackend& backend = *engine::AudioSystem::Current()->nullBackend();
    TestHero* hero = MakeHero(1.0f, 1.0f, 2.0f);
    Place(hero, 2, 1);
    AddMonster("M", 2, 0);
    // One full period, so an attack does happen before the clips are set. The empty list then
    // shows that a missing clip is skipped.
    StepSeconds(1.0f, FRAME);
    EXPECT_TRUE(backend.EventsOf(engine::NullAudioBackend::EventKind::Play).empty()) << "no clips, no sound";
    hero->normalAttackAudioClip = silence("hero_attack");
    hero->skillCastAudioClip = silence("hero_skill");
    StepSeconds(1.0f, FRAME);
    hero->BeginSkillAnimation();
    StepFrames(1, FRAME);
    // Counted by clip name, so a skill playing the attack's sound would be noticed. One more
    // period gives one attack.
    EXPECT_EQ(backend.EventsOf(engine::NullAudioBackend::EventKind::Play, "hero_attack").size(), 1u);
    EXPECT_EQ(backend.EventsOf(engine::NullAudioBackend::EventKind::Play, "hero_skill").size(), 1u);
}

// A deactivated object's routines end; the hero must not be left waiting for a hit that never comes.
TEST_F(YingLingTest, AHeroDeactivatedDuringThePreDelayAttacksAgainOnceBack) {
    TestHero* hero = MakeHeroWithBody(5.0f, 0.5f, 2.0f, 1.0f);
    hero->attackPreDelayNormalized = 0.5f;
    Place(hero, 2, 1);
    Monster* monster = AddMonster("M", 2, 0);
    StepSeconds(2.0f, FRAME);
    ASSERT_TRUE(hero->IsAttackPreDelaying());
    hero->gameObject()->SetActive(false);
    // The flag must fall as soon as the object is switched off. If it stayed up, the hero would go
    // on waiting after its return.
    EXPECT_FALSE(hero->IsAttackPreDelaying());
    StepSeconds(1.0f, FRAME);
    hero->gameObject()->SetActive(true);
    // Covers a whole period of 2 s and the 0.5 s delay after the return, so one attack lands. The
    // cut-off one must not be made up for: the loss is 5, not 10.
    StepSeconds(2.6f, FRAME);
    EXPECT_FLOAT_EQ(monster->HP, monster->MaxHP() - 5.0f);
}

TEST_F(YingLingTest, TheAIPlacesAHeroDirectlyAndMergesItIntoItsTwin) {
    TestHero* placed = MakeHero(1.0f, 1.0f, 1.0f, WeaponType::剑, "Placed", GridFaction::Enemy);
    placed->gameObject()->SetActive(false);   // waiting in the AI's bag
    // Places the hero without any drag and also switches it on, since it was inactive until now.
    EXPECT_TRUE(placed->AIPlaceDirect(Cell(2, 4)));
    EXPECT_EQ(Cell(2, 4)->CurrentItem(), placed);
    EXPECT_TRUE(placed->gameObject()->activeSelf());

    TestHero* second = MakeHero(1.0f, 1.0f, 1.0f, WeaponType::剑, "Second", GridFaction::Enemy);
    second->gameObject()->SetActive(false);
    const engine::Ref<TestHero> secondRef(second);
    // The cell is occupied by an equal hero, so the call starts a merge. It returns true at once,
    // while the level rises only after the wait below.
    EXPECT_TRUE(second->AIPlaceDirect(Cell(2, 4)));
    StepSeconds(0.35f, FRAME);
    EXPECT_EQ(placed->level, 2);
    EXPECT_FALSE(secondRef);

    TestHero* stray = MakeHero(1.0f, 1.0f, 1.0f, WeaponType::剑, "Stray", GridFaction::Enemy);
    stray->gameObject()->SetActive(false);
    // A refusal must change nothing: the hero stays inactive and can be tried on another cell.
    EXPECT_FALSE(stray->AIPlaceDirect(Cell(2, 1))) << "not on the player's half";
    EXPECT_FALSE(stray->gameObject()->activeSelf());
}

}  // namespace
