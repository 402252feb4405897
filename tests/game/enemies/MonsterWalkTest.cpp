// The monster's road walk, its cell, stuns and slows on the walk, and its death in a match.

#include "game/enemies/Monster.h"

#include "game/ai/GameAIController.h"
#include "game/enemies/MapBossController.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/WeaponBase.h"
#include "game/match/EventCenter.h"
#include "game/match/ADouController.h"
#include "game/match/ADouTemplates.h"
#include "game/match/GridCell.h"
#include "tests/game/enemies/EnemyTestSupport.h"

#include "engine/core/Log.h"

#include <cmath>
#include <functional>

using game::GridFaction;
using game::Monster;

namespace {

// Adds nothing of its own to EnemyTest; it only gives these tests their own suite name.
class MonsterWalkTest : public enemytest::EnemyTest {};

TEST_F(MonsterWalkTest, WalksItsRoadAtItsSpeedAndKeepsItsCell) {
    Monster* monster = SpawnAt(0);
    const float startX = X(monster);
    StepSeconds(1.0f);   // 2 units per second
    EXPECT_NEAR(X(monster) - startX, 2.0f, 0.05f);
    // Two units from vertex 0 are two cells, so the monster's own cell must have followed it to
    // column 2 of the same row.
    ASSERT_NE(monster->CurrentGridCell(), nullptr);
    EXPECT_EQ(monster->CurrentGridCell()->x(), 2);
    EXPECT_EQ(monster->CurrentGridCell()->y(), 0);
}

TEST_F(MonsterWalkTest, TheEnemyRoadIsWalkedByEnemyMonsters) {
    Monster* monster = SpawnAt(0, GridFaction::Enemy);
    const float startX = X(monster);
    StepSeconds(1.0f);
    // The subtraction is turned round because this road runs towards smaller x, while y stays on
    // the row's centre at 0.5.
    EXPECT_NEAR(startX - X(monster), 2.0f, 0.05f);
    EXPECT_NEAR(Y(monster), 0.5f, 1e-4f);
}

TEST_F(MonsterWalkTest, AMonsterBetweenVerticesGoesOnToTheVertexAfterTheNearestOne) {
    Monster* monster = SpawnAt(0);
    // Nearer vertex 3 than 2: it heads straight for vertex 4.
    monster->transform()->SetPosition(CellCentre(2, 0) + engine::Vector3{0.6f, 0.3f, 0.0f});
    // Half a second is 1 unit. The way from here to vertex 4 is about 1.43 units, so x gains about
    // 0.98 and passes column 3, while the 0.3 offset from the row's centre shrinks to about 0.09.
    StepSeconds(0.5f);
    EXPECT_GT(X(monster), CellCentre(3, 0).x);
    EXPECT_LT(std::abs(Y(monster) - (-0.5f)), 0.3f);
}

TEST_F(MonsterWalkTest, WithoutARoadItStandsAndSaysSo) {
    // The road has to be gone before the first frame runs, since that is when the monster looks
    // for it.
    manager->roadPathWorldSpace.clear();
    auto* go = engine::Templates::Instantiate(enemytest::TestMonster);
    // The error message carries the object's name, so the name is set before a frame is stepped.
    go->SetName("Lost");
    StepFrames(2);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "Lost 没有可用道路路径。"));
    EXPECT_FALSE(go->GetComponent<Monster>()->MoveSequence().IsActive());
}

TEST_F(MonsterWalkTest, AStunHoldsTheWalkAndItsEndLetsItGoOn) {
    Monster* monster = SpawnAt(0);
    StepSeconds(0.25f);
    ASSERT_TRUE(monster->AddStunLayer(1.0f));
    const float heldX = X(monster);
    // 0.9 s lies inside the 1 s stun, so the position may not move at all.
    StepSeconds(0.9f);
    EXPECT_NEAR(X(monster), heldX, 1e-4f);
    // This brings the total to 1.5 s: 0.1 s of stun, then about 0.5 s of walking, or 1 unit. The
    // check asks for only half of that, which leaves room for frame rounding.
    StepSeconds(0.6f);
    EXPECT_GT(X(monster), heldX + 0.5f);
}

TEST_F(MonsterWalkTest, SlowsChangeTheRunningWalkAtOnce) {
    Monster* monster = SpawnAt(0);
    StepSeconds(0.5f);
    monster->ScaleMoveSpeedMultiplier(0.5f);
    // Read after the slow, so that the second measured below is walked wholly at 2 * 0.5 = 1 unit
    // per second.
    const float before = X(monster);
    StepSeconds(1.0f);
    EXPECT_NEAR(X(monster) - before, 1.0f, 0.05f);
}

TEST_F(MonsterWalkTest, AFullSlowStopsTheWalkAndARaisedMultiplierResumesIt) {
    Monster* monster = SpawnAt(0);
    StepSeconds(0.5f);
    // A reduction of 100 % takes the multiplier to exactly 0, not to the 0.01 floor that
    // ScaleMoveSpeedMultiplier applies.
    monster->ReduceMoveSpeedPercent(100.0f);
    const float held = X(monster);
    StepSeconds(1.0f);
    EXPECT_NEAR(X(monster), held, 1e-5f);
    monster->ScaleMoveSpeedMultiplier(50.0f);   // 0 -> 0.01 floor, then x50 on the next call
    // The first call gives 0 * 50 = 0, which is lifted to 0.01; this one gives 0.01 * 50 = 0.5.
    // The walk then goes on at 1 unit per second without being restarted by hand.
    monster->ScaleMoveSpeedMultiplier(50.0f);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.5f);
    StepSeconds(1.0f);
    EXPECT_NEAR(X(monster) - held, 1.0f, 0.05f);
}

TEST_F(MonsterWalkTest, AWalkRebuiltAtAStandstillHasNoBrokenDurations) {
    Monster* monster = SpawnAt(2);
    StepFrames(1);
    monster->ReduceMoveSpeedPercent(100.0f);
    // A duration computed as distance over a speed of 0 would be infinite or NaN and would spoil
    // the position, which is why the test looks for a finite x before it compares values.
    monster->ResumePathMovement();   // rebuilt while the speed is 0
    const float held = X(monster);
    StepSeconds(1.0f);
    EXPECT_TRUE(std::isfinite(X(monster)));
    EXPECT_NEAR(X(monster), held, 1e-4f);
    monster->ScaleMoveSpeedMultiplier(100.0f);   // to 0.01
    monster->ScaleMoveSpeedMultiplier(100.0f);   // to 1
    // At full speed again, half a second is 1 unit. The walk that was built at speed 0 must
    // therefore still be usable once the multiplier rises, with no second rebuild.
    StepSeconds(0.5f);
    EXPECT_NEAR(X(monster) - held, 1.0f, 0.05f);
}

// What the props and pages rely on of a monster: its side, the two speed changes on a running
// walk, and the whole-number hit.
TEST_F(MonsterWalkTest, TheServicesOfAMonsterBehaveAsTheirCallersRelyOn) {
    // One change to a fresh monster of 10 health and what must hold afterwards. The walked
    // distance is not checked for a row that ends in death.
    struct Row {
        const char* name;
        GridFaction side;
        std::function<void(Monster&)> change;
        float multiplier;   // after the change
        float walked;       // road units in the second after it
        float health;
        bool dead;
    };
    // Distances follow from 2 units per second times the multiplier: a 25 % slow leaves 0.75, so
    // 1.5 units are walked in the second. Health is 10 less the hit, so a hit of 4 leaves 6.
    const Row rows[] = {
        {"the player's road", GridFaction::Player, [](Monster&) {}, 1.0f, 2.0f, 10.0f, false},
        {"the opponent's road", GridFaction::Enemy, [](Monster&) {}, 1.0f, 2.0f, 10.0f, false},
        {"a 25 % slow rescales the walk", GridFaction::Player, [](Monster& m) { m.ReduceMoveSpeedPercent(25.0f); },
         0.75f, 1.5f, 10.0f, false},
        {"a slow of 0 or less is ignored", GridFaction::Player,
         [](Monster& m) {
             m.ReduceMoveSpeedPercent(0.0f);
             // Taken at its word, a reduction of -40 would speed the monster up to 1.4, so the
             // multiplier must stay at 1.
             m.ReduceMoveSpeedPercent(-40.0f);
         },
         1.0f, 2.0f, 10.0f, false},
        {"a factor of 0.5 halves the walk", GridFaction::Player, [](Monster& m) { m.ScaleMoveSpeedMultiplier(0.5f); },
         0.5f, 1.0f, 10.0f, false},
        {"a factor of 0 or less is ignored", GridFaction::Player,
         [](Monster& m) {
             m.ScaleMoveSpeedMultiplier(0.0f);
             m.ScaleMoveSpeedMultiplier(-1.0f);
         },
         1.0f, 2.0f, 10.0f, false},
        {"a whole-number hit", GridFaction::Player, [](Monster& m) { m.TakeDamage(4); }, 1.0f, 2.0f, 6.0f, false},
        {"a hit of 0 or less is ignored", GridFaction::Player,
         [](Monster& m) {
             m.TakeDamage(0);
             m.TakeDamage(-3);
         },
         1.0f, 2.0f, 10.0f, false},
        {"a lethal hit, then nothing more", GridFaction::Player,
         [](Monster& m) {
             // 12 points against 10 health end at 0, not at -2. The second hit and both speed
             // changes reach a dead monster and must leave health at 0 and the multiplier at 1.
             m.TakeDamage(12);
             m.TakeDamage(5);
             m.ReduceMoveSpeedPercent(50.0f);
             m.ScaleMoveSpeedMultiplier(2.0f);
         },
         1.0f, 0.0f, 0.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Monster* monster = SpawnAt(1, row.side);
        const engine::Ref<Monster> alive(monster);
        EXPECT_EQ(static_cast<int>(monster->Faction), row.side == GridFaction::Enemy ? 1 : 0);
        // The walk is already under way when the change is made, so the row tests a running walk
        // and not just its starting values.
        StepSeconds(0.25f);
        row.change(*monster);
        EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), row.multiplier);
        EXPECT_FLOAT_EQ(monster->HP, row.health);
        EXPECT_EQ(monster->IsDead(), row.dead);
        // A dead monster is destroyed at the end of this frame, so its pointer may not be used
        // once time is stepped. The checks above run before that.
        if (row.dead) continue;
        const float before = X(monster);
        StepSeconds(1.0f);
        // The absolute value lets one check serve both roads, which run in opposite directions
        // along x.
        EXPECT_NEAR(std::abs(X(monster) - before), row.walked, 0.05f);
        // Removed before the next row, with a frame for the destruction to take effect, so no
        // monster is left over from this one.
        engine::Object::Destroy(monster->gameObject());
        StepFrames(1);
    }
}

TEST_F(MonsterWalkTest, ShieldHoldAndResume) {
    Monster* monster = SpawnAt(0);
    StepSeconds(0.5f);
    // After 0.5 s the monster has come 1 unit, to about this cell's centre. The hold must then
    // keep it there for the next half second, within 1e-5.
    monster->HoldByShield(CellCentre(1, 0));
    StepSeconds(0.5f);
    EXPECT_NEAR(X(monster), CellCentre(1, 0).x, 1e-5f);
    EXPECT_EQ(monster->CurrentGridCell()->x(), 1);
    // The hold has no time limit in this test; the walk goes on after this call and covers the 1
    // unit to the next cell in half a second.
    monster->ResumePathMovement();
    StepSeconds(0.5f);
    EXPECT_NEAR(X(monster), CellCentre(2, 0).x, 0.05f);
}

TEST_F(MonsterWalkTest, AKillOnThePlayerRoadPaysOneCoinAndShowsItOnlyForNonBosses) {
    const int coinBefore = manager->Coin();
    Monster* monster = SpawnAt(1);
    StepFrames(1);
    monster->TakeDamage(50);
    // No frame is stepped after the hit: both the coin and the removal from the wave list must
    // have happened inside TakeDamage.
    EXPECT_EQ(manager->Coin(), coinBefore + 1);
    EXPECT_TRUE(manager->currentWaveMonsters.empty());

    Monster* boss = SpawnAt(1);
    // The controller on the same object is what makes this monster a boss. Its death by the same
    // damage must leave the coin count where the first kill put it.
    boss->gameObject()->AddComponent<game::MapBossController>();
    boss->TakeDamage(50);
    EXPECT_TRUE(boss->IsDead());
    EXPECT_EQ(manager->Coin(), coinBefore + 1);

    Monster* enemy = SpawnAt(1, GridFaction::Enemy);
    enemy->TakeDamage(50);
    EXPECT_EQ(manager->Coin(), coinBefore + 1) << "the opponent's kills never pay the player";
    EXPECT_TRUE(manager->currentWaveMonsters.empty());
}

TEST_F(MonsterWalkTest, AKillOnTheOpponentsRoadPaysTheAIOneCoin) {
    // Killed before gameAIController is set, so the payment has to cope with there being no AI.
    Monster* unpaid = SpawnAt(1, GridFaction::Enemy);
    unpaid->TakeDamage(50);
    EXPECT_TRUE(unpaid->IsDead()) << "without an AI nobody is paid";

    auto* ai = engine::GameObject::Create("GameAIController")->AddComponent<game::GameAIController>();
    manager->gameAIController = ai;
    const int coinBefore = manager->Coin();
    Monster* enemy = SpawnAt(1, GridFaction::Enemy);
    enemy->TakeDamage(50);
    EXPECT_EQ(ai->AICoin(), 1);
    // The reverse case: a kill on the player's road leaves the AI at 1 coin and pays the player
    // instead.
    Monster* player = SpawnAt(1);
    player->TakeDamage(50);
    EXPECT_EQ(ai->AICoin(), 1);
    EXPECT_EQ(manager->Coin(), coinBefore + 1);
}

// The monster is destroyed at the end of the frame it died in: its state is read from the death
// report, while it still exists.
struct DeathWitness {
    // The listener is a member with its own initialiser, so it is already built when this body
    // registers it.
    explicit DeathWitness(Monster* watched) : monster(watched) {
        game::EventCenter::Instance()->AddEventListener(game::GameEvent::怪物死亡, listener);
    }
    // The delegate captures this, so it must be taken off the event centre before the witness goes
    // out of scope, or a later death would call into a dead object.
    ~DeathWitness() { game::EventCenter::Instance()->RemoveEventListener(game::GameEvent::怪物死亡, listener); }
    // A copy would carry a delegate that still points at the original witness, so copying is ruled
    // out.
    DeathWitness(const DeathWitness&) = delete;
    DeathWitness& operator=(const DeathWitness&) = delete;

    // A Ref and not a plain pointer: it tests false once the monster is destroyed, which both the
    // listener and the tests rely on.
    engine::Ref<Monster> monster;
    int reports = 0;
    bool wasDead = false;
    // Starts below 0, so a death that was never reported fails the check for health above 0.
    float hpAtDeath = -1.0f;
    const engine::Delegate<void()> listener = engine::Delegate<void()>::Lambda([this] {
        // The event does not say who died. While the watched monster exists, a death of another
        // monster would be counted too, so use this with a single monster.
        if (!monster) return;
        ++reports;
        wasDead = monster->IsDead();
        hpAtDeath = monster->HP;
    });
};

TEST_F(MonsterWalkTest, TheRoadsEndKillsTheMonsterWithoutCoinOrRevivalRecord) {
    const int coinBefore = manager->Coin();
    // From the last vertex but one, 1 unit remains, which takes 0.5 s; the 0.6 s step below covers
    // it.
    DeathWitness death(SpawnAt(enemytest::ROAD_LENGTH - 2));
    StepSeconds(0.6f);
    ASSERT_EQ(death.reports, 1);
    EXPECT_TRUE(death.wasDead);
    // Health is still above 0, which tells this death from one by damage.
    EXPECT_GT(death.hpAtDeath, 0.0f);
    EXPECT_EQ(manager->Coin(), coinBefore);
    EXPECT_TRUE(manager->currentWaveMonsters.empty());
    StepFrames(1);
    EXPECT_FALSE(death.monster);
}

TEST_F(MonsterWalkTest, AMonsterAlreadyAtTheEndDiesOnItsFirstFrame) {
    // Starts on the last vertex, so there is no stretch left to walk and one frame must be enough.
    DeathWitness death(SpawnAt(enemytest::ROAD_LENGTH - 1));
    StepFrames(1);
    EXPECT_EQ(death.reports, 1);
    EXPECT_TRUE(death.wasDead);
}

}  // namespace

namespace {

TEST_F(MonsterWalkTest, TheRoadsEndCostsThatSidesHeroOneHeart) {
    // Both sides need their hero, since a heart is taken from the one whose road was walked to its
    // end.
    manager->aDouPrefab = game::ADouTemplates::PlayerADou;
    manager->enemyADouPrefab = game::ADouTemplates::EnemyADou;
    // The start of the battle takes a number of frames. The limit of 400 turns a match that never
    // starts into a failed assertion instead of an endless loop.
    for (int i = 0; i < 400 && !manager->IsBattleStarted(); ++i) StepFrames(1);
    ASSERT_TRUE(manager->IsBattleStarted());
    ASSERT_NE(manager->ADou(), nullptr);
    ASSERT_NE(manager->EnemyADou(), nullptr);
    // Serves as the starting value for both heroes, so the test also requires that they begin with
    // equal hearts.
    const int hearts = manager->ADou()->CurrentHealth();

    SpawnAt(enemytest::ROAD_LENGTH - 2);
    StepSeconds(0.6f);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), hearts - 1);
    EXPECT_EQ(manager->EnemyADou()->CurrentHealth(), hearts);

    SpawnAt(enemytest::ROAD_LENGTH - 2, GridFaction::Enemy);
    StepSeconds(0.6f);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), hearts - 1);
    EXPECT_EQ(manager->EnemyADou()->CurrentHealth(), hearts - 1);
}

}  // namespace

namespace {

// A weapon that notes how the monster stood when it heard the kill, and strikes it once more.
class NotingWeapon : public game::WeaponBase {
public:
    // Runs inside the TakeDamage call that kills, so the hit at its end re-enters that method for
    // the same monster. If that counted as another kill, this method would call itself again.
    void OnKillMonster(Monster* monster) override {
        ++kills;
        wasDeadWhenHeard = monster->IsDead();
        game::GameManager* manager = game::GameManager::Instance();
        for (const auto& listed : manager->currentWaveMonsters) {
            if (listed == monster) wasListedWhenHeard = true;
        }
        monster->TakeDamage(5.0f, owner);   // a splash on the same monster must not kill it twice
    }
    game::CommonAndHeChengBase* owner = nullptr;
    int kills = 0;
    // Both flags start at the opposite of what the test expects, so a kill that is never heard
    // cannot pass.
    bool wasDeadWhenHeard = true;
    bool wasListedWhenHeard = false;
};

class PlainUnit : public game::CommonAndHeChengBase {};

TEST_F(MonsterWalkTest, TheKillersWeaponHearsTheKillOnceBeforeTheDeathReport) {
    auto* unit = engine::GameObject::Create("Unit")->AddComponent<PlainUnit>();
    auto* weapon = engine::GameObject::Create("Weapon", unit->gameObject())->AddComponent<NotingWeapon>();
    weapon->owner = unit;
    // The weapon was attached as a child object by hand; the unit has to look for it again before
    // it can pass kills on.
    unit->RefreshWeapon();
    int deaths = 0;
    const auto listener = engine::Delegate<void()>::Lambda([&deaths] { ++deaths; });
    game::EventCenter::Instance()->AddEventListener(game::GameEvent::怪物死亡, listener);
    const int coinBefore = manager->Coin();

    Monster* monster = SpawnAt(1);
    // 10 - 4.5 leaves 5.5, so no kill is reported yet. The next hit of 6 is the lethal one.
    monster->TakeDamage(4.5f, unit);
    EXPECT_EQ(weapon->kills, 0);
    monster->TakeDamage(6.0f, unit);

    game::EventCenter::Instance()->RemoveEventListener(game::GameEvent::怪物死亡, listener);
    EXPECT_EQ(weapon->kills, 1);
    // The order matters to weapons: they hear of the kill while the monster is not yet marked dead
    // and is still in the wave list. The repeated hit must therefore be stopped by something other
    // than IsDead.
    EXPECT_FALSE(weapon->wasDeadWhenHeard);
    EXPECT_TRUE(weapon->wasListedWhenHeard);
    EXPECT_TRUE(monster->IsDead());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(manager->Coin(), coinBefore + 1);
    EXPECT_FLOAT_EQ(monster->HP, 0.0f);
}

}  // namespace
