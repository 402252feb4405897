/*
 * Puts units on the board, steps the game frame by frame and checks what they report: level
 * values, attack timing, the in-range list, stuns, seals, mounted weapons, facing and damage cuts.
 * A typical test makes a CountingUnit, sets its per-level arrays, places it on a cell, adds
 * monsters, steps frames and compares counters or lists. The manager object is the state units and
 * tests share: side speed multipliers, the live monster list, the road and the weapon library.
 * Sixty-four steps of FRAME make one second, so the expected frame counts are exact. Range lists,
 * timers and facing move on with a frame, so a change is followed by a step before it is checked.
 */
#include "game/heroes/CommonAndHeChengBase.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponBase.h"
#include "game/match/PooledSpineEffectHandle.h"
#include "tests/game/heroes/UnitTestSupport.h"
#include "tests/game/heroes/WeaponTestSupport.h"

#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using engine::GameObject;
using engine::LogLevel;
using game::GridFaction;
using game::Monster;
using unittest::CountingUnit;
using unittest::FRAME;

namespace {

// A weapon whose numbers and hooks a test sets and reads.
class TestWeapon : public game::WeaponBase {
public:
    // All multipliers start at 1, so a test that sets none of them gets a weapon that scales
    // nothing.
    float damageMultiplier = 1.0f;
    float damageMultiplierAgainst = 1.0f;
    float speedMultiplier = 1.0f;
    int inits = 0;
    // Calls are logged in the order they arrive, as "hit M" or "kill M", so one comparison checks
    // kind, target and order.
    std::vector<std::string> hooks;

    void OnInit() override { ++inits; }
    float GetAttackDamageMultiplier() const override { return damageMultiplier; }
    // The target is ignored, so this factor also applies when a test asks for the damage against a
    // null target.
    float GetAttackDamageMultiplierAgainst(Monster* target) const override { return damageMultiplierAgainst; }
    float GetAttackSpeedMultiplier() const override { return speedMultiplier; }
    void OnHitMonster(Monster* monster) override { hooks.push_back("hit " + monster->name()); }
    void OnKillMonster(Monster* monster) override { hooks.push_back("kill " + monster->name()); }
};

// An entry whose monster has been destroyed reads as empty and becomes "<gone>". It keeps its
// place in the result, so a comparison still shows how long the unit's list was and where the lost
// monster stood.
std::vector<std::string> Names(const std::vector<engine::Ref<Monster>>& monsters) {
    std::vector<std::string> names;
    for (const auto& monster : monsters) names.push_back(monster ? monster->name() : "<gone>");
    return names;
}

class CommonAndHeChengBaseTest : public unittest::UnitTest {
protected:
    // A unit on player cell (1, 1) with one level of each value.
    CountingUnit* PlacedUnit(float speed = 1.0f, float radius = 1.5f) {
        CountingUnit* unit = MakeUnit<CountingUnit>();
        // One entry is enough for every level, because a level past the end of an array reads the
        // last entry.
        unit->attackSpeed = {speed};
        unit->attackRadius = {radius};
        Place(unit, 1, 1);
        return unit;
    }
};

TEST_F(CommonAndHeChengBaseTest, LevelValuesComeFromTheArraysClampedToTheirLength) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    // Two entries are read at three levels: level 3 has no entry of its own and gets the second
    // one, 20, 0.75 and 3.
    unit->attackDamage = {10.0f, 20.0f};
    unit->attackSpeed = {0.5f, 0.75f};
    unit->attackRadius = {2.0f, 3.0f};
    struct Row { int level; float damage; float speed; float radius; };
    for (const Row& row : {Row{1, 10.0f, 0.5f, 2.0f}, Row{2, 20.0f, 0.75f, 3.0f}, Row{3, 20.0f, 0.75f, 3.0f}}) {
        SCOPED_TRACE(row.level);
        // The field is written directly, so the level limits and the label update of SetLevel play
        // no part here.
        unit->level = row.level;
        EXPECT_FLOAT_EQ(unit->GetConfiguredAttackDamage(), row.damage);
        EXPECT_FLOAT_EQ(unit->GetConfiguredAttackSpeed(), row.speed);
        EXPECT_FLOAT_EQ(unit->CurrentAttackRadius(), row.radius);
    }
    // An empty array has no last entry to fall back on, so each value has its own default. They
    // differ, with 1.01 for speed against 1 for damage and 0 for radius, so one common default
    // would not do.
    unit->attackDamage.clear();
    unit->attackSpeed.clear();
    unit->attackRadius.clear();
    EXPECT_FLOAT_EQ(unit->GetConfiguredAttackDamage(), 1.0f);
    EXPECT_FLOAT_EQ(unit->GetConfiguredAttackSpeed(), 1.01f);
    EXPECT_FLOAT_EQ(unit->CurrentAttackRadius(), 0.0f);
}

TEST_F(CommonAndHeChengBaseTest, WholeDamageRoundsHalvesToTheEvenNeighbour) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    struct Row { float levelDamage; int expected; };
    // The halves are exact in binary, so they are true ties: 1.5 and 2.5 both give 2, 3.5 gives 4,
    // and 0.5 gives 0, a hit without damage. 3.4 is no tie and simply goes to the nearest whole
    // number.
    for (const Row& row : {Row{1.5f, 2}, Row{2.5f, 2}, Row{3.5f, 4}, Row{3.4f, 3}, Row{0.5f, 0}}) {
        SCOPED_TRACE(row.levelDamage);
        unit->attackDamage = {row.levelDamage};
        EXPECT_EQ(unit->CurrentAttackDamage(), row.expected);
    }
}

// The two multipliers are added, not multiplied: 1 + (side - 1) + (personal - 1), never below 0.
// With 1.2 and 1.4 that is 1 + 0.2 + 0.4 = 1.6, and the level speed of 2 becomes 3.2. With 0.3 and
// 0.5 it is 1 - 0.7 - 0.5 = -0.2, which counts as 0. In the last row the player's 3.0 must have no
// effect on an enemy unit.
TEST_F(CommonAndHeChengBaseTest, SideAndPersonalSpeedMultipliersAddTheirExcessOverOne) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    unit->attackSpeed = {2.0f};
    struct Row { const char* name; GridFaction side; float player; float enemy; float personal; float expected; };
    const Row rows[] = {
        {"neutral", GridFaction::Player, 1.0f, 1.0f, 1.0f, 2.0f},
        {"1.2 and 1.4 give 1.6", GridFaction::Player, 1.2f, 1.0f, 1.4f, 3.2f},
        {"0.3 and 0.5 give nothing", GridFaction::Player, 0.3f, 1.0f, 0.5f, 0.0f},
        {"the enemy side reads its own", GridFaction::Enemy, 3.0f, 1.5f, 1.0f, 3.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        unit->Faction = row.side;
        manager->PlayerAttackSpeedMultiplier = row.player;
        manager->EnemyAttackSpeedMultiplier = row.enemy;
        unit->personalAttackSpeedMultiplier = row.personal;
        // Sums such as 0.2 + 0.4 are not exact in floats, hence the explicit tolerance.
        EXPECT_NEAR(unit->GetAttackSpeed(), row.expected, 1e-5f);
    }
}

TEST_F(CommonAndHeChengBaseTest, WithoutAMatchManagerTheSideMultiplierIsOneAndNothingIsInRange) {
    CountingUnit* unit = PlacedUnit(2.0f);
    // The monster stands on the unit's own cell, so only the loss of the manager can explain the
    // empty list below.
    AddMonster("M", 1, 1);
    // If this value were still read after the manager is gone, the speed would be 6 instead of 2.
    manager->PlayerAttackSpeedMultiplier = 3.0f;
    // The object is gone as soon as this call returns, so nothing below may use the manager
    // pointer.
    engine::Object::DestroyImmediate(manager->gameObject());
    EXPECT_FLOAT_EQ(unit->GetAttackSpeed(), 2.0f);
    EXPECT_TRUE(unit->FindEnemiesInRange().empty());
    // Starts away from zero, so the check below proves that a failed call resets the position
    // instead of leaving it alone.
    engine::Vector3 spawn{1.0f, 1.0f, 1.0f};
    EXPECT_FALSE(unit->TryGetMonsterSpawnPosition(spawn));
    EXPECT_EQ(spawn, engine::Vector3::zero());
}

TEST_F(CommonAndHeChengBaseTest, TheAttackPeriodFollowsSpeedMultipliersAndStun) {
    struct Row {
        const char* name;
        float speed;
        float sideMultiplier;
        float personal;
        float stunSeconds;
        int frames;
        int attacks;
    };
    // At speed 1 a period is 64 frames, so 63 frames give no attack and 192 give three.
    // Multipliers of 1.5 and 1.5 add up to 2, which makes four attacks in 128 frames. A stun of
    // 0.5 s takes 32 frames, and the frame in which it ends adds nothing to the timer, so the
    // first attack comes at 32 + 64 = 96 frames and not at 95. The rows that must never attack run
    // for 640 frames, ten seconds.
    const Row rows[] = {
        {"just before one period", 1.0f, 1.0f, 1.0f, 0.0f, 63, 0},
        {"one per period", 1.0f, 1.0f, 1.0f, 0.0f, 192, 3},
        {"two per second", 2.0f, 1.0f, 1.0f, 0.0f, 128, 4},
        {"multipliers double the rate", 1.0f, 1.5f, 1.5f, 0.0f, 128, 4},
        {"speed zero never attacks", 0.0f, 1.0f, 1.0f, 0.0f, 640, 0},
        {"a negative speed never attacks", -1.0f, 1.0f, 1.0f, 0.0f, 640, 0},
        {"multipliers below zero never attack", 1.0f, 0.3f, 0.5f, 0.0f, 640, 0},
        {"a stun holds the timer, its last frame too", 1.0f, 1.0f, 1.0f, 0.5f, 95, 0},
        {"the first attack after a stun", 1.0f, 1.0f, 1.0f, 0.5f, 96, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new unit, so no timer or stun carries over from the row before.
        CountingUnit* unit = PlacedUnit(row.speed);
        Monster* monster = AddMonster("M", 1, 2);
        manager->PlayerAttackSpeedMultiplier = row.sideMultiplier;
        unit->personalAttackSpeedMultiplier = row.personal;
        // Most rows pass 0 here, which the unit ignores.
        unit->StunAttack(row.stunSeconds);
        StepFrames(row.frames, FRAME);
        EXPECT_EQ(unit->attacks, row.attacks);
        // The cell is emptied before its unit is destroyed, so the next row can place a new unit
        // on it.
        Cell(1, 1)->TakeItem();
        engine::Object::DestroyImmediate(unit->gameObject());
        engine::Object::DestroyImmediate(monster->gameObject());
        manager->currentWaveMonsters.clear();
    }
}

// A period that ends with nothing in range sets the timer back to zero instead of leaving it full.
// A newcomer is therefore not hit the moment it arrives, but it does not wait a whole period
// either, since its arrival does not restart the timer.
TEST_F(CommonAndHeChengBaseTest, ThePeriodRestartsWithoutATargetSoANewcomerWaitsOnlyForItsEnd) {
    CountingUnit* unit = PlacedUnit(1.0f);
    Monster* monster = AddMonster("M", 4, 1);   // out of range
    StepFrames(64, FRAME);                      // a period ends with nothing to hit
    EXPECT_EQ(unit->attacks, 0);
    EXPECT_FLOAT_EQ(unit->AttackTimer(), 0.0f);
    StepFrames(8, FRAME);
    MoveMonster(monster, CellCentre(2, 1));     // comes into range 0.125 s into the next period
    // 8 + 55 = 63 frames of the second period, one short of its end.
    StepFrames(55, FRAME);
    EXPECT_EQ(unit->attacks, 0);
    StepFrames(1, FRAME);
    EXPECT_EQ(unit->attacks, 1) << "attacked 0.875 s later, at the period's end";
}

TEST_F(CommonAndHeChengBaseTest, OffTheBoardTheTimerStaysAtZeroWhileAStunCountsDown) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    unit->attackSpeed = {4.0f};
    unit->attackRadius = {10.0f};
    AddMonster("M", 1, 1);
    unit->StunAttack(0.25f);
    // On the board, with M well inside the radius of 10, a second at speed 4 would bring several
    // attacks. The stun of 0.25 s runs out during this time although the unit stands on no cell.
    StepFrames(64, FRAME);
    EXPECT_EQ(unit->attacks, 0);
    EXPECT_FLOAT_EQ(unit->AttackTimer(), 0.0f);
    EXPECT_FALSE(unit->IsAttackStunned());
    Place(unit, 1, 1);
    // 16 frames are one whole period at speed 4. The attack comes only now, so none of the time
    // spent off the board was credited.
    StepFrames(16, FRAME);
    EXPECT_EQ(unit->attacks, 1);
    Cell(1, 1)->TakeItem();
    // Long enough for four more attacks, none of which may happen once the unit has left its cell.
    StepFrames(64, FRAME);
    EXPECT_EQ(unit->attacks, 1);
}

// The order is that of coming into range, not of distance. Units that pick the first entry rely on
// it: a target keeps its place while it stays in range and loses it by leaving.
TEST_F(CommonAndHeChengBaseTest, InRangeListKeepsEntryOrder) {
    CountingUnit* unit = PlacedUnit(1.0f, 1.5f);
    // Two come into range in one frame: live-list order.
    Monster* b = AddMonster("B", 2, 1);
    Monster* a = AddMonster("A", 1, 2);
    Monster* c = AddMonster("C", 4, 1);   // out of range for now
    StepFrames(1, FRAME);
    EXPECT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"B", "A"}));

    // Cell (2, 2) is about 1.41 from the unit, just inside the radius of 1.5. C was made last and
    // also entered last.
    MoveMonster(c, CellCentre(2, 2));
    StepFrames(1, FRAME);
    EXPECT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"B", "A", "C"}));

    // Now about 3.16 away, so B drops out and the others move up without changing their order.
    MoveMonster(b, CellCentre(4, 2));
    StepFrames(1, FRAME);
    EXPECT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"A", "C"}));

    MoveMonster(b, CellCentre(1, 0));
    StepFrames(1, FRAME);
    EXPECT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"A", "C", "B"})) << "back at the end";
    EXPECT_EQ(unit->FindNearestMonster(), a) << "A and B are both one cell away; A entered first";
}

TEST_F(CommonAndHeChengBaseTest, RangeIsMeasuredToTheMonstersCellAnchorInTheBoardPlane) {
    // A distance equal to the radius counts as in range. The anchor of (3, 2) is about 2.24 away
    // and so out of range, although the leaning body is only about 1.64 away. The anchor of (2, 2)
    // is about 1.41 away and in range, although the straying body is about 2.05 away. Measuring to
    // the body would swap the two results.
    CountingUnit* unit = PlacedUnit(1.0f, 2.0f);   // at the centre of (1, 1)
    // Exactly on the circle: two cells to the right.
    AddMonster("OnTheCircle", 3, 1);
    // Its body leans towards the unit, but its cell's anchor is out of range.
    AddMonster("Leaning", 3, 2, GridFaction::Player, 100.0f, {-0.45f, -0.45f, 0.0f});
    // Its cell's anchor is in range, while its body stands out of it.
    AddMonster("Straying", 2, 2, GridFaction::Player, 100.0f, {0.45f, 0.45f, 0.0f});
    // The other side's monster, and one standing on no cell.
    AddMonster("OtherSide", 2, 1, GridFaction::Enemy);
    Monster* offBoard = AddMonster("OffBoard", 1, 1);
    MoveMonster(offBoard, {-20.0f, -20.0f, 0.0f});
    EXPECT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"OnTheCircle", "Straying"}));
}

TEST_F(CommonAndHeChengBaseTest, TheListIsRebuiltAtMostOncePerFrame) {
    CountingUnit* unit = PlacedUnit(1.0f, 1.5f);
    AddMonster("First", 2, 1);
    StepFrames(1, FRAME);
    EXPECT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"First"}));
    // Late stands one cell away and is in range at once. It is missing from the next read only
    // because this frame's list has already been built.
    Monster* late = AddMonster("Late", 1, 2);
    EXPECT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"First"})) << "same frame";
    EXPECT_TRUE(unit->IsCanAttack());
    StepFrames(1, FRAME);
    EXPECT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"First", "Late"}));
    // The copy handed out stays as it was while the unit's list changes.
    const auto copy = unit->FindEnemiesInRange();
    MoveMonster(late, CellCentre(4, 4));
    StepFrames(1, FRAME);
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"First", "Late"}));
    EXPECT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"First"}));
}

// While no monster changes its cell, who stands within the circle is kept between frames: the
// unit's radius, range, side and place, and a monster's side, must each be seen at the next frame.
TEST_F(CommonAndHeChengBaseTest, TheInRangeListFollowsTheUnitWhileNoMonsterMoves) {
    // The speed of 0 keeps the unit from attacking, so Near and Far cannot be hurt and drop out
    // for another reason.
    CountingUnit* unit = PlacedUnit(0.0f, 1.5f);   // at (1, 1), never attacking
    AddMonster("Near", 2, 1);
    Monster* far = AddMonster("Far", 4, 1);
    // A unit targets monsters whose Faction equals its own, so this one stays hidden until the
    // unit itself changes side.
    AddMonster("Other", 2, 2, GridFaction::Enemy);
    StepFrames(1, FRAME);
    ASSERT_EQ(Names(unit->FindEnemiesInRange()), (std::vector<std::string>{"Near"}));
    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // The steps build on each other and must stay in this order. Near is 1 away, Other about 1.41
    // and Far 3, so a radius of 3.5 takes in Far and 1.5 drops it. Doubling 1.5 gives 3, which
    // reaches Far exactly on the edge. After both have gone over, the unit sees Far and Other.
    // From (1, 3) Far is about 3.6 away and lost, while Other is still about 1.41 away.
    const Step steps[] = {
        {"a wider radius for the level", [&] { unit->attackRadius = {3.5f}; }, {"Near", "Far"}},
        {"the narrower one again", [&] { unit->attackRadius = {1.5f}; }, {"Near"}},
        {"the range doubled", [&] { unit->DoubleAttackRange(); }, {"Near", "Far"}},
        {"a monster gone over to the other side", [&] { far->Faction = GridFaction::Enemy; }, {"Near"}},
        {"the unit gone over too", [&] { unit->Faction = GridFaction::Enemy; }, {"Far", "Other"}},
        {"the unit moved away from one",
         [&] {
             Cell(1, 1)->TakeItem();
             Place(unit, 1, 3);
         },
         {"Other"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        StepFrames(1, FRAME);
        EXPECT_EQ(Names(unit->FindEnemiesInRange()), step.expected);
    }
}

TEST_F(CommonAndHeChengBaseTest, StunsDoNotAddUpAndShowOneEffect) {
    CountingUnit* unit = PlacedUnit(1.0f);
    // Durations of zero or less are ignored entirely: no stun, no notice and no effect.
    unit->StunAttack(0.0f);
    unit->StunAttack(-1.0f);
    EXPECT_FALSE(unit->IsAttackStunned());
    EXPECT_EQ(unit->stunNotices, 0);
    EXPECT_FALSE(unit->StunEffectHandle());

    unit->StunAttack(2.0f);
    const game::PooledSpineEffectHandle effect = unit->StunEffectHandle();
    EXPECT_TRUE(effect.IsActive());
    StepFrames(32, FRAME);   // 0.5 s
    // 1.5 s are left of the first stun, so the shorter second one changes nothing: the longer
    // remainder wins, and the two are not summed to 2.5 s. The notice is still sent, which makes
    // the count 2.
    unit->StunAttack(1.0f);
    EXPECT_EQ(unit->stunNotices, 2);
    EXPECT_FLOAT_EQ(unit->AttackStunRemaining(), 1.5f);
    // Effect and version both match the first handle, so the second stun left the running effect
    // in place instead of starting another.
    EXPECT_EQ(unit->StunEffectHandle().Effect(), effect.Effect());
    EXPECT_EQ(unit->StunEffectHandle().Version(), effect.Version());
    StepFrames(95, FRAME);   // 2 s after the first stun, less one frame
    EXPECT_TRUE(unit->IsAttackStunned());
    EXPECT_TRUE(effect.IsActive());
    StepFrames(1, FRAME);
    EXPECT_FALSE(unit->IsAttackStunned());
    EXPECT_FALSE(effect.IsActive());
}

TEST_F(CommonAndHeChengBaseTest, AStunRestartsTheTimer) {
    CountingUnit* unit = PlacedUnit(1.0f);
    // 40 frames are 0.625 s, so there is progress for the stun to throw away.
    StepFrames(40, FRAME);
    EXPECT_GT(unit->AttackTimer(), 0.5f);
    unit->StunAttack(0.1f);
    EXPECT_FLOAT_EQ(unit->AttackTimer(), 0.0f);
}

TEST_F(CommonAndHeChengBaseTest, ASealMakesOneVisualAndOnlyAnUpgradeLiftsIt) {
    // The visual needs no content, as the test only looks for the child object made from it.
    engine::Templates::Register("Test/Seal", [](GameObject& root) {});
    CountingUnit* unit = PlacedUnit(4.0f);
    unit->maxLevel = 3;
    AddMonster("M", 1, 2);
    unit->SealAttack("Test/Seal");
    // The second call on a sealed unit must not add another visual, which the count of children
    // below checks.
    unit->SealAttack("Test/Seal");
    int seals = 0;
    for (int i = 0; i < unit->transform()->childCount(); ++i) seals += unit->transform()->GetChild(i)->name() == "SealEffect";
    EXPECT_EQ(seals, 1);
    EXPECT_TRUE(unit->IsSealed());
    EXPECT_FALSE(unit->IsCanAttack());
    EXPECT_FALSE(unit->IsCanSkill());
    // A second at speed 4 with M one cell away would bring four attacks without the seal.
    StepFrames(64, FRAME);
    EXPECT_EQ(unit->attacks, 0);

    // Neither call lifts the seal: Downgrade has nothing to do at level 1, and SetLevel does raise
    // the level to 2 but does not count as an upgrade. The Upgrade after them, from 2 to 3, does.
    unit->Downgrade();
    unit->SetLevel(2);
    EXPECT_TRUE(unit->IsSealed());
    unit->Upgrade();
    EXPECT_FALSE(unit->IsSealed());
    // The seal's state ends at once, but its visual is looked for only after a frame, when its
    // removal has taken effect.
    StepFrames(1, FRAME);
    EXPECT_EQ(unit->transform()->Find("SealEffect"), nullptr);

    // At the top level a seal stays for good.
    unit->SealAttack("");
    unit->Upgrade();
    EXPECT_TRUE(unit->IsSealed());
    EXPECT_EQ(unit->level, 3);
}

TEST_F(CommonAndHeChengBaseTest, LevelsStayWithinOneAndTheMaximumAndShowOnTheLabel) {
    GameObject* object = GameObject::Create("Labelled");
    GameObject::Create("Label", object)->AddComponent<engine::Text>();
    auto* unit = object->AddComponent<CountingUnit>();
    auto* label = object->GetComponentInChildren<engine::Text>();
    // The first row changes no level and so writes no text, yet its label is compared with "1".
    // The text is therefore set by hand.
    label->SetText("1");
    struct Row { const char* name; void (*change)(CountingUnit&); int level; };
    // All rows act on the same unit, so each starts at the level the one before left: 1, 2, 1, 5,
    // 5, 4. No test value is set for the maximum, so the 5 is the unit's own default.
    const Row rows[] = {
        {"down at 1 does nothing", [](CountingUnit& u) { u.Downgrade(); }, 1},
        {"up", [](CountingUnit& u) { u.Upgrade(); }, 2},
        {"set 0 gives 1", [](CountingUnit& u) { u.SetLevel(0); }, 1},
        {"set 9 gives the maximum", [](CountingUnit& u) { u.SetLevel(9); }, 5},
        {"up at the maximum does nothing", [](CountingUnit& u) { u.Upgrade(); }, 5},
        {"down", [](CountingUnit& u) { u.Downgrade(); }, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change(*unit);
        EXPECT_EQ(unit->level, row.level);
        EXPECT_EQ(label->text(), std::to_string(row.level));
    }
    unit->SetLevel(5);
    label->SetText("");
    unit->Upgrade();   // at the maximum: nothing shown
    EXPECT_EQ(label->text(), "");
}

TEST_F(CommonAndHeChengBaseTest, AMissingLevelLabelIsReportedAndTheLevelStillChanges) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    // This unit has no text child. The missing label costs an error in the log, but must not stop
    // the level change.
    unit->Upgrade();
    EXPECT_EQ(unit->level, 2);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "等级Text 为空"));
}

TEST_F(CommonAndHeChengBaseTest, TheSpeedCharmAndTheRangeDoublingWorkOncePerUnit) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    unit->attackSpeed = {1.0f};
    unit->attackRadius = {1.5f};
    // The argument is a percentage: 1 + 40 / 100 = 1.4. The second call is refused and reports it
    // by returning false, so the multiplier does not climb to 1.8.
    EXPECT_TRUE(unit->TryApplyWindFireWheel(40.0f));
    EXPECT_FALSE(unit->TryApplyWindFireWheel(40.0f));
    EXPECT_TRUE(unit->HasReceivedWindFireWheel());
    EXPECT_FLOAT_EQ(unit->personalAttackSpeedMultiplier, 1.4f);
    unit->DoubleAttackRange();
    unit->DoubleAttackRange();
    EXPECT_TRUE(unit->IsAttackRangeDoubled());
    // A second doubling would give 6. The doubling shows in GetAttackRadius alone, while
    // CurrentAttackRadius keeps giving the level's own 1.5.
    EXPECT_FLOAT_EQ(unit->GetAttackRadius(), 3.0f);
    EXPECT_FLOAT_EQ(unit->CurrentAttackRadius(), 1.5f);
}

TEST_F(CommonAndHeChengBaseTest, AMountedWeaponFoldsIntoTheStatsAndHearsHitsAndKills) {
    // The builder runs for every weapon made from this template, so the replacement mounted at the
    // end has the same numbers as the first.
    engine::Templates::Register("Test/Weapon", [](GameObject& root) {
        auto* weapon = root.AddComponent<TestWeapon>();
        weapon->attackDamage = 4;
        weapon->attackSpeed = 0.5f;
        weapon->attackRadius = 1.0f;
        weapon->damageMultiplier = 1.5f;
        weapon->damageMultiplierAgainst = 2.0f;
        weapon->speedMultiplier = 2.0f;
    });
    CountingUnit* unit = MakeUnit<CountingUnit>();
    unit->attackDamage = {6.0f};
    unit->attackSpeed = {1.0f};
    unit->attackRadius = {2.0f};
    unit->attackRadiusMultiplier = 2.0f;
    unit->ApplyWeapon("Test/Weapon");
    auto* weapon = dynamic_cast<TestWeapon*>(unit->Weapon());
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->inits, 1);
    EXPECT_EQ(weapon->transform()->parent(), unit->transform());
    EXPECT_FLOAT_EQ(unit->GetAttackDamage(), 15.0f);                 // (6 + 4) × 1.5
    EXPECT_FLOAT_EQ(unit->GetAttackDamage(nullptr), 30.0f);          // × 2 against the target
    EXPECT_EQ(unit->CurrentAttackDamage(), 6) << "soldiers deal their level damage alone";
    EXPECT_FLOAT_EQ(unit->GetCurrentLevelBaseAttackDamage(), 6.0f);
    EXPECT_FLOAT_EQ(unit->GetAttackSpeed(), 3.0f);                   // (1 + 0.5) × 2
    EXPECT_FLOAT_EQ(unit->GetAttackRadius(), 6.0f);                  // (2 + 1) × 2
    EXPECT_FLOAT_EQ(unit->CurrentAttackRadius(), 2.0f);

    Monster* monster = AddMonster("M", 1, 1);
    // The kill is reported before the hits to show that the weapon hears notices in the order they
    // are sent. The extra argument of the last call makes no difference to what this weapon hears.
    unit->NotifyMonsterKilled(monster);
    unit->NotifyMonsterHit(monster);
    unit->NotifyMonsterHit(monster, true);
    EXPECT_EQ(weapon->hooks, (std::vector<std::string>{"kill M", "hit M", "hit M"}));

    // A new weapon replaces the old one.
    unit->ApplyWeapon("Test/Weapon");
    EXPECT_NE(unit->Weapon(), weapon);
    // The count is taken a frame later, which gives the replaced weapon time to leave the unit's
    // children.
    StepFrames(1, FRAME);
    EXPECT_EQ(unit->GetComponentsInChildren<game::WeaponBase>().size(), 1u);
}

TEST_F(CommonAndHeChengBaseTest, WithoutAWeaponTheStatsAreTheLevelValues) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    unit->attackDamage = {6.0f};
    unit->ApplyWeapon("");
    // No template is registered under this name. The unit stays without a weapon and the warning
    // names the path, so a wrong entry can be found from the log.
    unit->ApplyWeapon("Test/NoSuchWeapon");
    EXPECT_EQ(unit->Weapon(), nullptr);
    EXPECT_FLOAT_EQ(unit->GetAttackDamage(nullptr), 6.0f);
    EXPECT_FLOAT_EQ(unit->GetWeaponAttackRadius(), 0.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "Test/NoSuchWeapon"));
    Monster* monster = AddMonster("M", 1, 1);
    unit->NotifyMonsterKilled(monster);   // no weapon: nothing happens
}

TEST_F(CommonAndHeChengBaseTest, AtCreationAUnitMountsTheLoadoutsWeaponForItsIdOnEitherSide) {
    int awakes = 0;
    // The counter goes up whenever a weapon of this kind wakes, which lets the end of the test
    // tell mounted instances from the library's template.
    weapontest::RegisterWeapon("Test/Spear", "火尖枪", game::WeaponGrade::白色, &awakes);
    manager->weaponLibrary = weapontest::MakeLibrary({"Test/Spear"});
    game::PlayerGameInDataSO::Instance()->equipList.clear();   // only this test's entry
    // The loadout says "fire_tip_spear" while the library knows the weapon as "火尖枪", so the mount
    // also depends on the one leading to the other.
    game::PlayerGameInDataSO::Instance()->SetWeaponId("哪吒", "fire_tip_spear");
    const auto build = [](const std::string& id, GridFaction side) {
        GameObject* object = engine::Templates::Build(id, [&](GameObject& root) {
            auto* unit = root.AddComponent<CountingUnit>();
            // Id and side are set inside the builder because the unit looks up its weapon as it is
            // created. Set after Build returns, they would come too late.
            unit->Id = id;
            unit->Faction = side;
        });
        return object->GetComponent<CountingUnit>();
    };

    for (GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        CountingUnit* hero = build("哪吒", side);
        auto* weapon = dynamic_cast<weapontest::ProbeWeapon*>(hero->Weapon());
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->transform()->parent(), hero->transform());
        EXPECT_TRUE(weapon->gameObject()->activeInHierarchy());
        EXPECT_EQ(weapon->inits, 1);
        EXPECT_NE(weapon, manager->WeaponLibrary()->GetWeaponById("火尖枪")) << "an instance, not the template";
    }
    // This id has no entry in the loadout, so the unit gets no weapon, and the checks below expect
    // neither a further wake nor a warning for it.
    EXPECT_EQ(build("杨戬", GridFaction::Player)->Weapon(), nullptr);
    EXPECT_EQ(awakes, 2) << "the two mounted weapons woke, the library's template did not";
    EXPECT_FALSE(logs().Contains(LogLevel::Warning, "武器")) << logs().Dump();
}

TEST_F(CommonAndHeChengBaseTest, ANewlyFoundWeaponAmongTheChildrenIsCached) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    // This read finds nothing, and that result must not be kept for good, or the weapon added next
    // would never be noticed.
    EXPECT_EQ(unit->Weapon(), nullptr);
    auto* weapon = GameObject::Create("Weapon", unit->gameObject())->AddComponent<TestWeapon>();
    EXPECT_EQ(unit->Weapon(), weapon);
}

TEST_F(CommonAndHeChengBaseTest, TheUnitFacesItsFirstTargetOrElseTheRoadsStart) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    auto* sprite = unit->gameObject()->AddComponent<engine::SpriteRenderer>();
    unit->attackRadius = {3.0f};
    Place(unit, 2, 1);
    // The road starts at x = 0 and the unit stands at x = 2, so without a target it looks left. A
    // flipped sprite faces left and an unflipped one right.
    manager->roadPathWorldSpace = {CellCentre(0, 2), CellCentre(0, 0)};
    StepFrames(1, FRAME);
    EXPECT_EQ(unit->CurrentFacingRight(), false) << "the road starts to the left";
    EXPECT_TRUE(sprite->flipX());
    // Two cells to the right and inside the radius of 3, so the target takes over from the road's
    // start.
    Monster* monster = AddMonster("M", 4, 1);
    StepFrames(1, FRAME);
    EXPECT_EQ(unit->CurrentFacingRight(), true);
    EXPECT_FALSE(sprite->flipX());
    // Straight above: too close in x to turn.
    MoveMonster(monster, CellCentre(2, 2));
    // The unit keeps the facing it had. It does not fall back to the road's start, which would
    // turn it left again, because it still has a target.
    StepFrames(1, FRAME);
    EXPECT_EQ(unit->CurrentFacingRight(), true);
}

TEST_F(CommonAndHeChengBaseTest, ASandstormLowersTheAttackDamageUntilTheNextLevel) {
    CountingUnit* unit = MakeUnit<CountingUnit>();
    unit->attackDamage = {10.0f, 20.0f};
    // A reduction of zero is refused and leaves no status behind.
    EXPECT_FALSE(unit->ApplySandstormAttackReduction(0.0f, "", nullptr));
    EXPECT_EQ(unit->sandstormStatus(), nullptr);
    // Without a visual to show the call fails, but the reduction holds.
    EXPECT_FALSE(unit->ApplySandstormAttackReduction(30.0f, "", nullptr));
    // 30 percent off leaves a factor of 0.7, and 10 × 0.7 = 7. CurrentAttackDamage does not take
    // part in the reduction and stays at 10.
    EXPECT_FLOAT_EQ(unit->SandstormAttackMultiplier(), 0.7f);
    EXPECT_FLOAT_EQ(unit->GetCurrentLevelBaseAttackDamage(), 7.0f);
    EXPECT_FLOAT_EQ(unit->GetAttackDamage(), 7.0f);
    EXPECT_EQ(unit->CurrentAttackDamage(), 10);
    // The unit is already at level 1, so neither call raises it and the reduction stays. It ends
    // with the Upgrade below.
    unit->Downgrade();
    unit->SetLevel(1);
    EXPECT_FLOAT_EQ(unit->SandstormAttackMultiplier(), 0.7f);
    unit->Upgrade();
    EXPECT_FLOAT_EQ(unit->SandstormAttackMultiplier(), 1.0f);
    EXPECT_EQ(unit->sandstormStatus(), nullptr);
}

}  // namespace

TEST_F(CommonAndHeChengBaseTest, AWeaponPutUnderAUnitThatHadNoneCountsFromTheNextAttackAndGoesWithIt) {
    CountingUnit* unit = PlacedUnit(1.0f);   // one attack a second
    AddMonster("M", 1, 1);
    StepFrames(32, FRAME);                   // half a period of reads that find no weapon
    ASSERT_EQ(unit->Weapon(), nullptr);
    ASSERT_EQ(unit->attacks, 0);

    GameObject* holder = GameObject::Create("Weapon", unit->gameObject());
    auto* weapon = holder->AddComponent<TestWeapon>();
    // The timer stands at half a second when the weapon arrives. At speed 4 a period is 0.25 s, so
    // the very next frame attacks.
    weapon->speedMultiplier = 4.0f;          // the period shrinks to a quarter second, already over
    StepFrames(1, FRAME);
    EXPECT_EQ(unit->attacks, 1) << "the next frame's attack runs at the weapon's speed";
    EXPECT_EQ(unit->Weapon(), weapon);

    // The object is only marked here and goes later, so Weapon() has to leave it out while it is
    // still among the children.
    engine::Object::Destroy(holder);
    EXPECT_EQ(unit->Weapon(), nullptr) << "a weapon on its way out is not used";
    // The attack set the timer back to zero, so at speed 1 these 32 frames are half a period and
    // bring nothing. At the weapon's speed of 4 they would have brought two more attacks.
    StepFrames(32, FRAME);
    EXPECT_EQ(unit->attacks, 1) << "back to one attack a second";
    EXPECT_FLOAT_EQ(unit->GetAttackSpeed(), 1.0f);
}

namespace {

// Runs a test's action once, in its Update: between the units made before it and those made after.
class FrameMeddler : public engine::Component {
public:
    std::function<void()> act;

protected:
    void Update() override {
        // The exchange empties act before the call, so the action runs in one frame only and later
        // updates find nothing to do.
        if (act) std::exchange(act, nullptr)();
    }
};

}  // namespace

// Every unit's range check reads one shared view of the live monsters; whatever changes between two
// units' updates is seen by the later one in that same frame, and by both from the next frame on.
TEST_F(CommonAndHeChengBaseTest, AMonsterChangedBetweenTwoUnitsUpdatesIsSeenByTheLaterOne) {
    struct Row {
        const char* name;
        std::function<void(Monster&)> act;
        std::vector<std::string> earlier;       // the frame's list of the unit that updated before
        std::vector<std::string> later;         // and of the one after
        std::vector<std::string> earlierNext;   // the earlier unit's list a frame later
    };
    const std::vector<std::string> none;
    const std::vector<std::string> m{"M"};
    // "<gone>" appears where the action destroys M within the frame: the earlier unit had already
    // listed it, and its entry is now empty. In the live-list row M still exists, so its name can
    // still be read. The newcomer at (3, 1) is 1 away from the later unit but 2 from the earlier
    // one, so only the later one ever lists it.
    const Row rows[] = {
        {"moves to a far cell", [this](Monster& monster) { MoveMonster(&monster, CellCentre(4, 4)); }, m, none, none},
        {"is killed", [](Monster& monster) { monster.TakeDamage(1.0e6f); }, {"<gone>"}, none, none},
        {"is destroyed at once", [](Monster& monster) { engine::Object::DestroyImmediate(monster.gameObject()); },
         {"<gone>"}, none, none},
        {"leaves the live list", [this](Monster&) { manager->currentWaveMonsters.clear(); }, m, none, none},
        {"is held by a shield far away", [this](Monster& monster) { monster.HoldByShield(CellCentre(4, 4)); }, m,
         none, none},
        {"changes side", [](Monster& monster) { monster.Faction = GridFaction::Enemy; }, m, none, none},
        {"is joined by a newcomer", [this](Monster&) { AddMonster("Newcomer", 3, 1); }, m, {"M", "Newcomer"}, m},
        {"has its cell moved away", [this](Monster&) { Cell(2, 2)->transform()->SetPosition(CellCentre(4, 4)); }, m,
         none, none},
    };
    // Taken before the rows run, because one of them moves this cell.
    const engine::Vector3 cellCentre = CellCentre(2, 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both see M: the earlier unit from (1, 1), the later one from (2, 1).
        CountingUnit* earlier = MakeUnit<CountingUnit>("Earlier");
        earlier->attackRadius = {1.5f};
        Place(earlier, 1, 1);
        // Made between the two units on purpose: updates run in the order of creation, so the
        // action falls after the earlier unit's range check and before the later one's.
        auto* meddler = GameObject::Create("Meddler")->AddComponent<FrameMeddler>();
        CountingUnit* later = MakeUnit<CountingUnit>("Later");
        later->attackRadius = {1.5f};
        Place(later, 2, 1);
        Monster* monster = AddMonster("M", 2, 2);
        StepFrames(1, FRAME);
        ASSERT_EQ(Names(earlier->FindEnemiesInRange()), m);
        ASSERT_EQ(Names(later->FindEnemiesInRange()), m);

        // Set only after a first frame in which both units list M, so each row starts from the
        // same settled lists.
        meddler->act = [&row, monster] { row.act(*monster); };
        StepFrames(1, FRAME);
        // This read comes after the frame but returns the list the unit built during it, so it
        // still shows the board as it was before the change.
        EXPECT_EQ(Names(earlier->FindEnemiesInRange()), row.earlier) << "read before the change";
        EXPECT_EQ(Names(later->FindEnemiesInRange()), row.later);
        StepFrames(1, FRAME);
        EXPECT_EQ(Names(earlier->FindEnemiesInRange()), row.earlierNext);
        EXPECT_EQ(Names(later->FindEnemiesInRange()), row.later);

        for (const engine::Ref<Monster>& listed : manager->currentWaveMonsters) {
            // Some rows have already destroyed M, which leaves an empty entry in the list.
            if (listed) engine::Object::DestroyImmediate(listed->gameObject());
        }
        manager->currentWaveMonsters.clear();
        for (GameObject* object : {earlier->gameObject(), meddler->gameObject(), later->gameObject()}) {
            engine::Object::DestroyImmediate(object);
        }
        // Puts the cell back for the next row, which places its own monster there.
        Cell(2, 2)->transform()->SetPosition(cellCentre);
        StepFrames(1, FRAME);
    }
}

// A knocked-back monster keeps its cell while it is pushed and is measured at the cell it lands on
// from the next refresh on.
TEST_F(CommonAndHeChengBaseTest, AKnockedBackMonsterIsMeasuredAtTheCellItLandsOn) {
    manager->roadPathWorldSpace.clear();
    // A straight road along y = 0 gives the push a path from (4, 0) back to (2, 0).
    for (int x = 0; x < 6; ++x) manager->roadPathWorldSpace.push_back(CellCentre(x, 0));
    CountingUnit* front = MakeUnit<CountingUnit>("Front");
    front->attackRadius = {1.2f};
    Place(front, 4, 1);
    CountingUnit* back = MakeUnit<CountingUnit>("Back");
    back->attackRadius = {1.2f};
    Place(back, 2, 1);
    // M is 1 away from the front unit and about 2.24 from the back one, and both have a radius of
    // 1.2. On (2, 0) these distances are reversed, so exactly one unit lists M at either end.
    Monster* monster = AddMonster("M", 4, 0);
    StepFrames(1, FRAME);
    ASSERT_EQ(Names(front->FindEnemiesInRange()), (std::vector<std::string>{"M"}));
    ASSERT_TRUE(back->FindEnemiesInRange().empty());

    // The push covers two cells in 0.25 s, which is 16 frames. After 4 frames it is still going
    // on, and after 24 it is over.
    monster->Knockback(engine::Vector3::Distance(CellCentre(4, 0), CellCentre(2, 0)), 0.25f);
    StepFrames(4, FRAME);
    EXPECT_TRUE(monster->IsBeingPushedBack());
    EXPECT_EQ(Names(front->FindEnemiesInRange()), (std::vector<std::string>{"M"})) << "on its old cell meanwhile";
    EXPECT_TRUE(back->FindEnemiesInRange().empty());
    StepFrames(20, FRAME);
    ASSERT_FALSE(monster->IsBeingPushedBack());
    EXPECT_EQ(monster->CurrentGridCell(), Cell(2, 0));
    EXPECT_TRUE(front->FindEnemiesInRange().empty());
    EXPECT_EQ(Names(back->FindEnemiesInRange()), (std::vector<std::string>{"M"}));
}
