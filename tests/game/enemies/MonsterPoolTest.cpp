/*
 * Checks that killed monsters are kept and reused by later spawns without anything of their
 * earlier life showing. The fixture builds a spawner with small waves, starts the battle and waits
 * for monsters to appear in the manager's current wave; the spawner's pool then tells how many lie
 * idle. The tests follow a monster through death and its next life, show which changes make it
 * unfit to be kept, and fill the pool before the battle. A spawner has to be made before the idle
 * count is read.
 */
#include "game/enemies/MonsterPool.h"

#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/enemies/MonsterWaveConfig.h"
#include "game/match/ADouTemplates.h"
#include "tests/game/enemies/EnemyTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/time/Time.h"
#include "engine/ui/Slider.h"

#include <memory>
#include <string>
#include <vector>

using game::GridFaction;
using game::Monster;
using game::MonsterSpawner;

namespace {

constexpr const char* XIAO_BING = "Monsters/XiaoBing";

// Something a weapon could leave on a monster.
class Mark : public engine::Component {};

class MonsterPoolTest : public enemytest::EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        manager->aDouPrefab = game::ADouTemplates::PlayerADou;
    }

    // Waves of one step each of the shipped monster, base health 10 × the wave number.
    MonsterSpawner* MakeSpawner(int waves) {
        auto config = std::make_shared<game::MonsterWaveConfig>();
        // A count of 1 puts one monster on each road, so a wave brings two. Health is 10, 20, 30
        // for the first three waves.
        for (int i = 0; i < waves; ++i) config->waves.push_back({XIAO_BING, 1, 10 * (i + 1)});
        spawner = engine::GameObject::Create("MonsterSpawner")->AddComponent<MonsterSpawner>();
        spawner->SetMonsterWaveConfig(config);
        return spawner;
    }
    void StartBattle() {
        bool started = false;
        manager->BattleStarted.Add([&started] { started = true; });
        for (int i = 0; i < 400 && !started; ++i) StepFrames(1);
        ASSERT_TRUE(started);
    }
    // Steps until the side's monster of the wave shows up (at most `seconds`).
    Monster* WaitForMonster(GridFaction side, float seconds = 8.0f) {
        // Looks before it steps, so a monster already walking is returned without time passing.
        // Dead ones are skipped because a killed monster exists until its frame ends.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            for (const auto& m : manager->currentWaveMonsters) {
                if (m && m->Faction == side && !m->IsDead()) return m.get();
            }
            StepFrames(1);
        }
        return nullptr;
    }
    void KillAll() {
        // Works on a copy made of Refs, as a death may change the wave's list and one kill could
        // take another monster with it.
        std::vector<engine::Ref<Monster>> live(manager->currentWaveMonsters.begin(), manager->currentWaveMonsters.end());
        for (const auto& m : live) {
            if (m) m->TakeDamage(100000);
        }
    }
    int Idle() const { return spawner->Pool().IdleCount(XIAO_BING); }

    MonsterSpawner* spawner = nullptr;
};

TEST_F(MonsterPoolTest, AKilledMonsterIsGoneForEveryoneAndComesBackAsANewOneOfTheNextWave) {
    MakeSpawner(2);
    StartBattle();
    Monster* first = WaitForMonster(GridFaction::Player);
    ASSERT_NE(first, nullptr);
    Monster* twin = WaitForMonster(GridFaction::Enemy);
    ASSERT_NE(twin, nullptr);
    StepSeconds(0.5f);
    // The addresses and ids of both monsters are kept because reuse brings back the same address
    // under a new id, and either side's object may serve the next player spawn.
    engine::GameObject* object = first->gameObject();
    engine::GameObject* twinObject = twin->gameObject();
    const uint64_t twinId = twinObject->GetInstanceID();
    const uint64_t firstId = object->GetInstanceID();
    const engine::Ref<Monster> monsterRef(first);
    const engine::Ref<engine::GameObject> objectRef(object);
    const engine::Ref<engine::Transform> transformRef(first->transform());
    const engine::Ref<engine::CircleCollider2D> colliderRef(object->GetComponent<engine::CircleCollider2D>());
    ASSERT_TRUE(colliderRef);
    auto* body = object->GetComponentInChildren<engine::SkeletonAnimation>(true);
    ASSERT_NE(body, nullptr);
    const engine::Ref<engine::SkeletonAnimation> bodyRef(body);
    // A life that leaves its marks: stunned, slowed, hurt, moved along its road.
    first->AddStunLayer(5.0f);
    // These marks are what the next life must not show; each has its counterpart among the checks
    // on the reused monster.
    first->ScaleMoveSpeedMultiplier(0.5f);
    first->TakeDamage(3);

    KillAll();
    EXPECT_TRUE(monsterRef) << "gone only at the end of the frame";
    EXPECT_TRUE(first->IsPendingDestroy());
    EXPECT_TRUE(object->IsPendingDestroy()) << "its whole object reads as on its way out";
    EXPECT_TRUE(body->IsPendingDestroy()) << "so its body is drawn no more";
    StepFrames(1);
    // Although the object is kept, old Refs to the root and its components go empty at the end of
    // the frame, so whoever still held the dead monster cannot mistake the next one for it.
    EXPECT_FALSE(monsterRef);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(transformRef);
    EXPECT_FALSE(colliderRef);
    EXPECT_TRUE(bodyRef) << "the parts under the root stay its own";
    EXPECT_EQ(Idle(), 2) << "both sides' monsters are kept";

    Monster* next = WaitForMonster(GridFaction::Player);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Idle(), 0);
    ASSERT_TRUE(next->gameObject() == object || next->gameObject() == twinObject)
        << "a kept object serves the next spawn";
    object = next->gameObject();
    body = object->GetComponentInChildren<engine::SkeletonAnimation>(true);
    EXPECT_NE(object->GetInstanceID(), firstId);
    EXPECT_NE(object->GetInstanceID(), twinId);
    EXPECT_TRUE(object->activeInHierarchy());
    EXPECT_FALSE(object->IsPendingDestroy());
    EXPECT_EQ(object->name(), "Monster_Player_1");
    EXPECT_EQ(object->transform()->parent(), spawner->MonsterParent());
    EXPECT_FALSE(next->IsDead());
    EXPECT_FALSE(next->IsStunned());
    EXPECT_FLOAT_EQ(next->MoveSpeedMultiplier(), 1.0f);
    // Wave 2 has a base health of 20, so both the damage and the first wave's maximum of 10 are
    // gone.
    EXPECT_FLOAT_EQ(next->HP, 20.0f);
    EXPECT_FLOAT_EQ(next->MaxHP(), 20.0f);
    EXPECT_EQ(next->SourcePrefab(), XIAO_BING);
    ASSERT_NE(next->HealthSlider(), nullptr);
    EXPECT_FLOAT_EQ(next->HealthSlider()->value(), 20.0f);
    EXPECT_FLOAT_EQ(next->HealthSlider()->maxValue(), 20.0f);
    EXPECT_LT(engine::Vector3::Distance(next->transform()->position(), PlayerRoad().front()), 0.2f);
    ASSERT_NE(body->animationState(), nullptr);
    const auto track = body->animationState()->GetCurrent(0);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->animationName(), "walk");
    EXPECT_LT(track->trackTime(), 0.1f) << "the walk starts over";

    StepSeconds(0.5f);
    // At 2 units per second it covers about 1 unit; with the old slow of 0.5 still on it would
    // cover only about half that.
    EXPECT_GT(X(next), PlayerRoad().front().x + 0.5f) << "it walks at its full speed";
    next->TakeDamage(5);
    EXPECT_FLOAT_EQ(next->HealthSlider()->value(), 15.0f);
}

TEST_F(MonsterPoolTest, AMonsterChangedFromItsTemplateOrEndedLaterIsDestroyedNotKept) {
    struct Row {
        const char* name;
        void (*change)(Monster&);
        float destroyDelay;
    };
    const Row rows[] = {
        {"a component added", [](Monster& m) { m.gameObject()->AddComponent<Mark>(); }, 0.0f},
        {"a child added", [](Monster& m) { engine::GameObject::Create("Attached", m.gameObject()); }, 0.0f},
        {"a scaled root", [](Monster& m) { m.transform()->SetLocalScale({2.0f, 2.0f, 1.0f}); }, 0.0f},
        {"a delayed end", [](Monster&) {}, 0.5f},
    };
    // One battle serves all four rows; each row brings its own one-wave spawner.
    StartBattle();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeSpawner(1);
        Monster* monster = WaitForMonster(GridFaction::Player);
        ASSERT_NE(monster, nullptr);
        row.change(*monster);
        // The body is watched, not the root, because a Ref to the root goes empty for a kept
        // monster too. A child's Ref survives being kept, so only real destruction empties it.
        const engine::Ref<engine::SkeletonAnimation> body(
            monster->gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true));
        monster->MonsterDead(row.destroyDelay);
        StepSeconds(row.destroyDelay + 0.1f);
        EXPECT_FALSE(body) << "the whole monster was destroyed";
        EXPECT_EQ(Idle(), 0);
        // The spawner goes and the list is emptied so that the next row cannot pick up a monster
        // left from this one, such as its twin on the other road.
        engine::Object::DestroyImmediate(spawner->gameObject());
        manager->currentWaveMonsters.clear();
    }
}

TEST_F(MonsterPoolTest, APrewarmedPoolServesTheWavesWithoutMakingMonsters) {
    MonsterSpawner* made = MakeSpawner(3);
    // Has to be set before the first frame is stepped, since the pool is filled during that frame.
    made->prewarmMonsters = true;
    StepFrames(1);
    // The pool is sized for the largest wave, not for the sum: three waves of two monsters give 2,
    // not 6.
    EXPECT_EQ(Idle(), 2) << "the biggest wave's step on both roads";
    engine::GameObject* holder = engine::GameObject::Find("Monster Pool");
    EXPECT_EQ(holder, nullptr) << "the pool's holder is inactive, out of every search";
    StartBattle();
    Monster* monster = WaitForMonster(GridFaction::Player);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(Idle(), 0);
    // Health comes from the wave at the time of the spawn, so a monster made in advance still
    // starts with wave 1's 10.
    EXPECT_FLOAT_EQ(monster->MaxHP(), 10.0f);
    EXPECT_TRUE(monster->gameObject()->activeInHierarchy());
    const auto track = monster->gameObject()->GetComponentInChildren<engine::SkeletonAnimation>()->animationState()->GetCurrent(0);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->animationName(), "walk");
}

}  // namespace
