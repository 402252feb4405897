/*
 * Fires a hero's shots by hand, with her own attack speed at zero, and checks what they do to
 * monsters on the test board: damage, choice of target, stun, weapon hooks and the attack count. A
 * test places the hero and the monsters, steps one frame, attacks, and then steps further frames
 * until the projectile has landed. Tests that run through a table share one board, so each row
 * clears away its hero and monster before the next begins.
 */
#include "game/heroes/YingLing_NuWa.h"

#include "game/heroes/YingLingWeaponProjectile.h"
#include "tests/game/heroes/MythHeroTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

using game::GridFaction;
using game::Monster;
using game::WeaponType;
using game::YingLing_NuWa;
using mythtest::HeroSpec;
using unittest::FRAME;

namespace {

class DrivenNuWa : public YingLing_NuWa {
public:
    using YingLing_NuWa::AttackOnce;
};

class NuWaTest : public mythtest::MythHeroTest {
protected:
    DrivenNuWa* MakeNuWa(float damage) {
        // At speed 0 the tests' own AttackOnce calls are the only shots, which the exact counts
        // and damage sums rely on.
        DrivenNuWa* hero = MakeKind<DrivenNuWa>({.damage = damage, .speed = 0.0f, .radius = 3.5f, .type = WeaponType::投掷});
        Place(hero, 2, 1);
        return hero;
    }
    // One shot, then long enough for it to land.
    void Shoot(DrivenNuWa* hero) {
        hero->AttackOnce();
        StepFrames(12, FRAME);
    }
};

TEST_F(NuWaTest, AfterAttacksBeforeStunPlainShotsTheNextOneStuns) {
    struct Row {
        int attacksBeforeStun;
        std::vector<int> stunShots;   // among shots 1–12
    };
    // The stunning shot is number attacksBeforeStun + 1, after which the count starts over: with
    // 5, shots 6 and 12 stun. The row for 0 expects the same shots as the row for 1.
    const Row rows[] = {{5, {6, 12}}, {1, {2, 4, 6, 8, 10, 12}}, {0, {2, 4, 6, 8, 10, 12}}, {11, {12}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attacksBeforeStun);
        DrivenNuWa* hero = MakeNuWa(1.0f);
        hero->attacksBeforeStun = row.attacksBeforeStun;
        Monster* target = AddMonster("Target", 4, 0, GridFaction::Player, 1.0e6f);
        StepFrames(1, FRAME);
        std::vector<int> stunned;
        for (int shot = 1; shot <= 12; ++shot) {
            Shoot(hero);
            if (target->IsStunned()) stunned.push_back(shot);
            // Ends the stun by hand so that the next reading belongs to the next shot alone; a
            // stun from shot 6 that was still running would be recorded for shot 7 too.
            target->CancelStun();
        }
        EXPECT_EQ(stunned, row.stunShots);
        // Twelve shots cost 12 in all, so a stunning shot deals the same damage as a plain one.
        EXPECT_FLOAT_EQ(Lost(target), 12.0f);
        // Frees the cell and empties the wave list, so the next row can use the same cell and its
        // shots find only the new target.
        Cell(2, 1)->TakeItem();
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(target->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(NuWaTest, TheStunShotStunsForHalfASecond) {
    DrivenNuWa* hero = MakeNuWa(1.0f);
    Monster* target = AddMonster("Target", 4, 0, GridFaction::Player, 1.0e6f);
    StepFrames(1, FRAME);
    for (int shot = 1; shot <= 5; ++shot) Shoot(hero);
    EXPECT_FALSE(target->IsStunned());
    EXPECT_EQ(hero->NormalAttackCount(), 5);
    hero->AttackOnce();
    // The count drops as the sixth shot is fired, before any frame has let it land.
    EXPECT_EQ(hero->NormalAttackCount(), 0);
    StepFrames(8, FRAME);
    ASSERT_TRUE(target->IsStunned());
    // 0.4 s lies inside the stun and 0.4 + 0.15 = 0.55 s lies past it, so the two checks bracket
    // the half second.
    StepSeconds(0.4f, FRAME);
    EXPECT_TRUE(target->IsStunned());
    StepSeconds(0.15f, FRAME);
    EXPECT_FALSE(target->IsStunned());
}

TEST_F(NuWaTest, AShotDealsTheAttackDamageRoundedHalfToEvenAtLeastOne) {
    struct Row {
        float damage;
        float dealt;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 0.3 would round to 0 and is
    // raised to 1.
    for (const Row row : {Row{2.5f, 2.0f}, Row{3.5f, 4.0f}, Row{0.3f, 1.0f}, Row{7.0f, 7.0f}}) {
        SCOPED_TRACE(row.damage);
        DrivenNuWa* hero = MakeNuWa(row.damage);
        // A weapon's bonus against one monster does not reach her shots.
        Arm(hero, WeaponType::投掷)->damageAgainst["Target"] = 3.0f;
        Monster* target = AddMonster("Target", 4, 0);
        StepFrames(1, FRAME);
        Shoot(hero);
        EXPECT_FLOAT_EQ(Lost(target), row.dealt);
        Cell(2, 1)->TakeItem();
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(target->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(NuWaTest, SheShootsAtTheMonsterFurthestAlongTheRoadButNotAtOneOnHerOwnSpot) {
    AddRoadPath();
    DrivenNuWa* hero = MakeNuWa(5.0f);
    herotest::RecordingWeapon* weapon = Arm(hero, WeaponType::投掷);
    // The offset cancels the gap between the hero and the centre of her cell, so this monster
    // stands exactly where she does.
    Monster* onHer = AddMonster("OnHer", 2, 1, GridFaction::Player, 1000.0f,
                                hero->transform()->position() - CellCentre(2, 1));
    StepFrames(1, FRAME);
    // An attack that finds no target leaves no trace: no projectile, no count and no weapon hook.
    hero->AttackOnce();
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_EQ(hero->NormalAttackCount(), 0);
    EXPECT_TRUE(weapon->calls.empty());

    Monster* behind = AddMonster("Behind", 1, 0);
    Monster* ahead = AddMonster("Ahead", 3, 0);
    StepFrames(1, FRAME);
    Shoot(hero);
    EXPECT_FLOAT_EQ(Lost(ahead), 5.0f);
    EXPECT_FLOAT_EQ(Lost(behind), 0.0f);
    EXPECT_FLOAT_EQ(Lost(onHer), 0.0f);
}

TEST_F(NuWaTest, OnlyTheWeaponsStartHookRunsAndSheAlwaysCountsAsRanged) {
    DrivenNuWa* hero = MakeNuWa(5.0f);
    herotest::RecordingWeapon* weapon = Arm(hero, WeaponType::剑);
    weapon->replaceAttack = true;
    EXPECT_TRUE(hero->IsRangedUnit()) << "a sword does not change that";
    Monster* target = AddMonster("Target", 4, 0);
    StepFrames(1, FRAME);
    hero->AttackOnce();
    EXPECT_EQ(weapon->calls, (std::vector<std::string>{"started"}));
    ASSERT_EQ(Projectiles().size(), 1u);
    StepFrames(12, FRAME);
    EXPECT_EQ(weapon->calls, (std::vector<std::string>{"started", "hit Target"}));
    EXPECT_FLOAT_EQ(Lost(target), 5.0f) << "no replacement attack, whatever the weapon says";
}

}  // namespace
