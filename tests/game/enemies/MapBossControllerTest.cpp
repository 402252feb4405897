/*
 * Runs map bosses frame by frame on a stepped clock and checks their set-up, route, healing from
 * hits, skill loops, entrance, blessing and one-shot effects. A typical test fills a definition,
 * makes a boss from it, calls Begin for the first frame and then StepUntil for times counted from
 * that frame. Definition values have to be set before the boss is made, because health, facing and
 * the entrance sound are settled in that call. A boss can be destroyed while a test still runs, so
 * such tests hold an engine::Ref instead of trusting the raw pointer. Random rolls are scripted
 * and sounds are counted through the log.
 */
#include "game/enemies/MapBossController.h"

#include "game/audio/AudioManager.h"
#include "game/enemies/BossTemplates.h"
#include "game/enemies/MapBossAutoSpawner.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/enemies/MonsterWaveConfig.h"
#include "game/match/ADouController.h"
#include "tests/game/enemies/BossTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using bosstest::FRAME;
using bosstest::MakeDefinition;
using game::GridFaction;
using game::MapBossController;
using game::MapBossDefinition;
using game::Monster;
using game::MonsterSpawner;

constexpr const char* WAVE_MONSTER = "Test/WaveMonster";

// 800 silent samples at 8000 a second make a clip of a tenth of a second.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    return engine::AudioClip::FromSamples(name, std::vector<std::int16_t>(800, 0), 1, 8000);
}

// Notes the time of each cast and stays busy for a while, like a cast with a launch delay.
engine::Routine RecordingCast(std::vector<double>* times, float busySeconds) {
    // The time is noted before the wait, so the list holds the starts of casts. The vector is
    // written through a pointer and must outlive the loop that runs this routine.
    times->push_back(engine::Time::timeAsDouble());
    if (busySeconds > 0.0f) co_await engine::WaitSeconds(busySeconds);
}

class MapBossControllerTest : public bosstest::BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        engine::Templates::Register(WAVE_MONSTER, [](engine::GameObject& root) {
            root.AddComponent<Monster>()->SetMoveSpeed(0.05f);
        });
    }

    // Runs the boss's first frame; returns its time.
    double Begin() {
        StepFrames(1, FRAME);
        return engine::Time::timeAsDouble();
    }
    // Gives up after a minute of frames, so a stopped clock fails the test instead of hanging it.
    void StepUntil(double time) {
        // The 1e-9 absorbs the rounding of summed frame times; without it a target that falls on a
        // frame could cost one frame more.
        for (int i = 0; i < 64 * 60 && engine::Time::timeAsDouble() + 1e-9 < time; ++i) StepFrames(1, FRAME);
        ASSERT_GE(engine::Time::timeAsDouble() + 1e-9, time) << "the clock stopped";
    }
    // A wave spawner over ten waves of ten monsters of base health 10 that stays at its wave
    // until the development key K is pressed.
    MonsterSpawner* MakeWaveSpawner(int monstersPerWave = 10) {
        auto waves = std::make_shared<game::MonsterWaveConfig>();
        for (int i = 0; i < 10; ++i) waves->waves.push_back({WAVE_MONSTER, monstersPerWave, 10});
        auto* spawner = engine::GameObject::Create("MonsterSpawner")->AddComponent<MonsterSpawner>();
        spawner->SetMonsterWaveConfig(waves);
        // Far longer than the tests run, so this interval does not run out while a test is
        // counting waves or monsters.
        spawner->spawnIntervalTime = 10000.0f;
        return spawner;
    }
    void PressK() {
        // Down and up each get a frame of their own, so the next call is seen as a new press and
        // not as a key still held.
        engine::Input::InjectKeyDown(engine::KeyCode::K);
        StepFrames(1, FRAME);
        engine::Input::InjectKeyUp(engine::KeyCode::K);
        StepFrames(1, FRAME);
    }
    float BodyScaleX(const MapBossController* boss) const {
        return boss->bossSkeletonAnimation->transform()->localScale().x;
    }
    std::string BodyAnimation(const MapBossController* boss) const {
        const auto entry = boss->bossSkeletonAnimation->animationState()->GetCurrent(0);
        return entry ? entry->animationName() : "";
    }
};

// -- set-up --

TEST_F(MapBossControllerTest, HealthFollowsTheBeginningWaveTheFactorBandsAndTheMultiplier) {
    // K is a developer key, so this setting has to be on before PressK can move the wave.
    engine::Settings::Set(game::GameManager::DeveloperKeysSetting, "true");
    MonsterSpawner* spawner = MakeWaveSpawner();
    StepFrames(1, FRAME);
    struct Case {
        int wave;
        float multiplier;
        int health;
    };
    // 10 monsters of 10: 0.25 up to wave 5, 0.22 for waves 6 to 8, 0.2 from wave 9.
    const Case cases[] = {{1, 1.0f, 25}, {1, 2.5f, 62}, {1, 0.0f, 1}, {1, -2.0f, 1},
                          {5, 1.0f, 25}, {6, 1.0f, 22}, {8, 3.0f, 66},  {9, 1.5f, 30}};
    // Health is count times base health times wave factor times multiplier: 10 × 10 × 0.25 × 2.5
    // is 62.5 and becomes 62, and 10 × 10 × 0.22 × 3 is 66. Zero and negative multipliers end at
    // the floor of 1. The cases stand in rising wave order, because they share one spawner and
    // PressK is used to move it forward.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << c.wave << " × " << c.multiplier);
        while (spawner->CurrentWave() < c.wave) PressK();
        auto definition = MakeDefinition();
        definition->healthFormulaMultiplier = c.multiplier;
        MapBossController* boss = MakeBoss(definition, GridFaction::Player, spawner);
        EXPECT_EQ(boss->BossMonster()->HP, static_cast<float>(c.health));
        EXPECT_EQ(boss->BossMonster()->MaxHP(), static_cast<float>(c.health));
    }
    EXPECT_EQ(MakeBoss(MakeDefinition())->BossMonster()->HP, 1.0f) << "no wave spawner: health 1";
}

TEST_F(MapBossControllerTest, ConfigureTakesOverTheMonsterAndFacesTheRoad) {
    MapBossController* player = MakeBoss(MakeDefinition(), GridFaction::Player);
    Monster* monster = player->BossMonster();
    EXPECT_TRUE(monster->UseCustomMovement());
    EXPECT_TRUE(monster->ImmuneToKnockback());
    EXPECT_EQ(monster->Faction, GridFaction::Player);
    ASSERT_TRUE(player->bossSkeletonAnimation);
    EXPECT_FLOAT_EQ(BodyScaleX(player), 1.0f);

    engine::GameObject* object = engine::Templates::Instantiate(bosstest::TestBoss);
    auto* enemy = object->GetComponent<MapBossController>();
    // The flag and the body's size are set before Configure, which hands the flag to the monster
    // and turns the sign of the scale. A size other than 1 shows that the turn keeps it: 1.5
    // becomes -1.5, not -1.
    enemy->immuneToKnockback = false;
    object->transform()->Find("Body")->SetLocalScale({1.5f, 1.5f, 1.0f});
    enemy->Configure(MakeDefinition(), GridFaction::Enemy, nullptr);
    EXPECT_FALSE(enemy->BossMonster()->ImmuneToKnockback());
    EXPECT_EQ(enemy->BossMonster()->Faction, GridFaction::Enemy);
    EXPECT_FLOAT_EQ(BodyScaleX(enemy), -1.5f) << "the size stays, the sign turns";
    enemy->ApplyFacingForFaction(GridFaction::Player);
    EXPECT_FLOAT_EQ(BodyScaleX(enemy), 1.5f);
}

TEST_F(MapBossControllerTest, OnlyThePlayersBossIsHeard) {
    // The clips are set before the boss is made, because the entrance sound already plays during
    // its set-up. Sounds are counted by their log line, and the count runs on until the log is
    // cleared.
    game::AudioManager* clips = game::AudioManager::Instance();
    clips->BossEntrance = Clip("entrance");
    clips->BossSkillCast = Clip("cast");
    MapBossController* player = MakeBoss(MakeDefinition(), GridFaction::Player);
    EXPECT_EQ(logs().CountContaining("播放音效"), 1) << "the entrance";
    StepFrames(1, FRAME);
    player->PlaySkillCastFeedback();
    EXPECT_EQ(logs().CountContaining("播放音效"), 2);
    EXPECT_EQ(BodyAnimation(player), "atk");

    logs().Clear();
    MapBossController* enemy = MakeBoss(MakeDefinition(), GridFaction::Enemy);
    StepFrames(1, FRAME);
    enemy->PlaySkillCastFeedback();
    EXPECT_EQ(logs().CountContaining("播放音效"), 0);
    EXPECT_EQ(BodyAnimation(enemy), "atk") << "it still casts visibly";
}

TEST_F(MapBossControllerTest, TheAttackQueuesTheWalkAndAMissingAttackIsAWarning) {
    MapBossController* boss = MakeBoss(MakeDefinition());
    boss->PlayAttackAnimation();
    // The attack is the current entry of the track and the walk waits behind it as next, so the
    // boss returns to a looping walk without another call.
    const auto attack = boss->bossSkeletonAnimation->animationState()->GetCurrent(0);
    ASSERT_TRUE(attack);
    ASSERT_TRUE(attack->next());
    EXPECT_EQ(attack->next()->animationName(), "walk");
    EXPECT_TRUE(attack->next()->loop());
    boss->StopBossAnimation();
    EXPECT_EQ(BodyAnimation(boss), "");

    boss->attackAnimationName = "大招";
    boss->PlayAttackAnimation();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "[" + boss->gameObject()->name() + "] 未找到 Boss 攻击动画：大招"));
}

TEST_F(MapBossControllerTest, ABossNamingItsOwnRecordTakesItOrSaysItIsMissing) {
    auto config = std::make_shared<game::MapBossConfig>();
    config->bosses = {*MakeDefinition("甲"), *MakeDefinition("乙")};
    // A speed set only in 乙 shows that the whole record is taken and not just its name. The table
    // goes under the resource path, where the boss looks up bossConfigName.
    config->bosses[1].moveSpeed = 5.0f;
    engine::Assets::Put(game::MapBossConfig::ResourcePath, config);

    engine::GameObject* object = engine::Templates::Instantiate(bosstest::TestBoss);
    object->SetName("本体");
    auto* boss = object->GetComponent<MapBossController>();
    boss->bossConfigName = "乙";
    boss->Configure(MakeDefinition("甲"), GridFaction::Player, nullptr);
    EXPECT_EQ(boss->Definition()->bossName, "乙");
    EXPECT_FLOAT_EQ(boss->Definition()->moveSpeed, 5.0f);

    boss->bossConfigName = "丙";
    const auto fallback = MakeDefinition("甲");
    // The very pointer passed in must come back, so an unknown name leaves the boss with the
    // record it was given.
    EXPECT_EQ(boss->ResolveOwnDefinition(fallback), fallback);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "[本体] 未找到 Boss 配置：丙"));
}

// -- the route --

TEST_F(MapBossControllerTest, TheRouteKeepsItsPausesAndItsEntranceAtTheSecondPoint) {
    struct Sample {
        double at;     // seconds after the first frame
        float point;   // road points walked, ±1 frame
        bool entrance;
    };
    struct Case {
        const char* name;
        int pauseEvery;
        float healChance;   // above 0 the spawn animation (0.5 s) comes first
        std::vector<Sample> samples;
        double end;         // when the road's end is reached
    };
    // In the first case the boss stands 1 s, walks 2 points a second and pauses 1 s at every
    // second point: it reaches point 2 at 2.0 s, leaves at 3.0 and is at 2.5 points at 3.25. In
    // the third, 0.5 s of animation comes before the 1 s pause, so it has walked 0.5 points at
    // 1.75 s. With the later pauses off, the entrance is still unplayed at point 6.
    const std::vector<Case> cases = {
        {"a pause every two points", 2, 0.0f,
         {{0.9, 0.0f, false}, {1.25, 0.5f, false}, {1.9, 1.8f, false}, {2.5, 2.0f, true}, {2.98, 2.0f, true},
          {3.25, 2.5f, true}, {4.5, 4.0f, true}, {6.5, 6.0f, true}, {7.25, 6.5f, true}},
         7.6},
        {"no pause after the first point", 0, 0.0f,
         {{0.9, 0.0f, false}, {2.0, 2.0f, false}, {3.0, 4.0f, false}, {4.0, 6.0f, false}},
         4.6},
        {"the spawn animation before the route", 3, 0.3f,
         {{1.4, 0.0f, false}, {1.75, 0.5f, false}, {3.2, 3.0f, true}, {3.9, 3.0f, true}, {4.25, 3.5f, true},
          {6.75, 6.5f, true}},
         7.1},
    };
    WithoutEscortedHeroes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = MakeDefinition();
        definition->pauseEveryMovedCells = c.pauseEvery;
        definition->damageToHealthChance = c.healChance;
        definition->sandstormAttackDamageReductionPercent = 30.0f;   // an entrance with nothing to hit
        MapBossController* boss = MakeBoss(definition);
        // The boss is destroyed at the road's end; the Ref turns false then, where the raw pointer
        // would dangle.
        const engine::Ref<MapBossController> ref(boss);
        const float startX = X(boss);
        const double start = Begin();
        for (const Sample& s : c.samples) {
            StepUntil(start + s.at);
            ASSERT_TRUE(ref);
            EXPECT_NEAR(X(boss) - startX, s.point, 2.0f / 32.0f) << "at " << s.at;
            EXPECT_EQ(boss->HasPlayedEntranceSkill(), s.entrance) << "at " << s.at;
        }
        StepUntil(start + c.end);
        EXPECT_FALSE(ref) << "gone at the road's end";
    }
}

TEST_F(MapBossControllerTest, TheBossWalksItsOwnSpeedWhateverItsMultiplier) {
    WithoutEscortedHeroes();
    auto definition = MakeDefinition();
    definition->pauseEveryMovedCells = 0;
    MapBossController* boss = MakeBoss(definition);
    const float startX = X(boss);
    const double start = Begin();
    // Half times a quarter leaves about 0.125. A route that used this multiplier would cover 0.25
    // units in the second after the pause instead of 2.
    boss->BossMonster()->ReduceMoveSpeedPercent(50.0f);
    boss->BossMonster()->ScaleMoveSpeedMultiplier(0.25f);
    EXPECT_LT(boss->BossMonster()->MoveSpeedMultiplier(), 0.2f);
    StepUntil(start + 2.0);
    EXPECT_NEAR(X(boss) - startX, 2.0f, 2.0f / 32.0f) << "2 units a second after its 1 s pause";
}

TEST_F(MapBossControllerTest, TheRoadsEndCostsItsSideAHeartWithoutCoin) {
    StepSeconds(4.0f, FRAME);   // both escorted heroes stand at their roads' ends
    ASSERT_NE(manager->ADou(), nullptr);
    ASSERT_NE(manager->EnemyADou(), nullptr);
    const int hearts = manager->ADou()->CurrentHealth();
    const int enemyHearts = manager->EnemyADou()->CurrentHealth();
    const int coin = manager->Coin();
    auto definition = MakeDefinition();
    // Without pauses and at 10 units a second, the seven points of the player's road take about
    // 0.7 s, which fits in the one second stepped below.
    definition->firstCellPauseDuration = 0.0f;
    definition->pauseEveryMovedCells = 0;
    definition->moveSpeed = 10.0f;
    MapBossController* player = MakeBoss(definition, GridFaction::Player);
    MakeBoss(definition, GridFaction::Enemy);
    const engine::Ref<Monster> playerMonster(player->BossMonster());
    StepSeconds(1.0f, FRAME);
    EXPECT_FALSE(playerMonster);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), hearts - 1);
    EXPECT_EQ(manager->EnemyADou()->CurrentHealth(), enemyHearts - 1);
    EXPECT_EQ(manager->Coin(), coin);
    EXPECT_TRUE(manager->currentWaveMonsters.empty());
}

TEST_F(MapBossControllerTest, AKnockedBackBossStandsUntilTheKnockBackEnds) {
    engine::GameObject* object = engine::Templates::Instantiate(bosstest::TestBoss, Road(GridFaction::Player).front(),
                                                                engine::Quaternion::identity());
    auto* boss = object->GetComponent<MapBossController>();
    boss->immuneToKnockback = false;
    boss->Configure(MakeDefinition(), GridFaction::Player, nullptr);
    const float startX = X(boss);
    const double start = Begin();
    // At 1.5 s the boss has stood 1 s and walked 1 unit. The knock-back takes 0.5 units over 0.5
    // s, so just after 2.0 s it is near 0.5, and a quarter second more at 2 units a second brings
    // it back to 1.
    StepUntil(start + 1.5);
    const float before = X(boss) - startX;
    boss->BossMonster()->Knockback(0.5f, 0.5f);
    StepUntil(start + 2.0 + 2 * FRAME);
    EXPECT_NEAR(X(boss) - startX, before - 0.5f, 0.07f) << "the route did not push against the knock-back";
    StepUntil(start + 2.25);
    EXPECT_NEAR(X(boss) - startX, before, 0.1f) << "it walks on from where it landed";
}

TEST_F(MapBossControllerTest, ABossWithoutARecordStands) {
    // It starts on the fourth road point, so a jump to the road's beginning would show as well as
    // a step along it.
    engine::GameObject* object = engine::Templates::Instantiate(bosstest::TestBoss, Road(GridFaction::Player)[3],
                                                                engine::Quaternion::identity());
    auto* boss = object->GetComponent<MapBossController>();
    boss->Configure(nullptr, GridFaction::Player, nullptr);
    StepSeconds(3.0f, FRAME);
    EXPECT_FLOAT_EQ(X(boss), Road(GridFaction::Player)[3].x);
    EXPECT_EQ(boss->RunningRoutineCount(), 0);
}

// -- damage to health --

TEST_F(MapBossControllerTest, HitsTurnIntoHealthBelowTheChanceAndWholeAtFullHealth) {
    auto definition = MakeDefinition();
    definition->damageToHealthChance = 0.3f;
    MapBossController* boss = MakeBoss(definition);
    Monster* monster = boss->BossMonster();
    // Raises the maximum along with the current health, which would be 1 without a wave spawner.
    // The 50 healed from 55 below is therefore cut at 100 and not earlier.
    monster->SetHealth(100);
    struct Hit {
        float damage;
        double roll;   // -1: none is drawn
        float health;
    };
    const Hit hits[] = {
        {10.0f, 0.0, 100.0f},   // at full health: swallowed, 0 healed
        {40.0f, 0.5, 60.0f},    // above the chance: hurts
        {25.0f, 0.1, 85.0f},    // below: heals by the hit
        {30.0f, 0.3, 55.0f},    // at the chance: hurts
        {50.0f, 0.29, 100.0f},  // heals up to the maximum only
        {0.0f, -1.0, 100.0f},   // no hit, no roll
    };
    // Each hit scripts its own roll, and a leftover count of 0 shows that it was drawn. Healing
    // needs a roll strictly below 0.3 and replaces the damage: a roll of 0.1 turns 60 into 85,
    // while a roll of exactly 0.3 takes 85 down to 55.
    for (const Hit& hit : hits) {
        SCOPED_TRACE(testing::Message() << hit.damage << " at " << hit.roll);
        if (hit.roll >= 0.0) ScriptRandom({hit.roll});
        monster->TakeDamage(hit.damage);
        EXPECT_FLOAT_EQ(monster->HP, hit.health);
        EXPECT_EQ(engine::Random::ScriptedLeft(), 0u);
    }

    auto plain = MakeDefinition();
    MapBossController* other = MakeBoss(plain);
    other->BossMonster()->SetHealth(50);
    // A roll of 0 would pass any chance above 0, so the hit would heal if it were drawn; it must
    // still be waiting afterwards.
    ScriptRandom({0.0});
    other->BossMonster()->TakeDamage(20.0f);
    EXPECT_FLOAT_EQ(other->BossMonster()->HP, 30.0f);
    EXPECT_EQ(engine::Random::ScriptedLeft(), 1u) << "no roll without the skill";
}

// -- the skill-scheduling frame --

TEST_F(MapBossControllerTest, TheTwoLoopKindsKeepTheirRhythm) {
    struct Case {
        const char* name;
        MapBossController::SkillLoopKind kind;
        float busy;
        std::vector<double> casts;   // seconds after the start
    };
    using Kind = MapBossController::SkillLoopKind;
    // FixedWait counts its second from the end of a cast: one begun at 1.0 and busy for 1.5 s ends
    // at 2.5, so the next comes at 3.5. FixedSchedule counts from start to start, so 0.25 s of
    // work does not shift the whole seconds. When a cast overruns, the one due at 2.0 begins as
    // soon as the first ends, at 2.5, and the next at 4.0.
    const Case cases[] = {
        {"fixed wait", Kind::FixedWait, 0.0f, {1.0, 2.0, 3.0, 4.0}},
        {"fixed wait after a long cast", Kind::FixedWait, 1.5f, {1.0, 3.5}},
        {"fixed schedule", Kind::FixedSchedule, 0.25f, {1.0, 2.0, 3.0, 4.0}},
        {"fixed schedule overrun", Kind::FixedSchedule, 1.5f, {1.0, 2.5, 4.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapBossController* boss = MakeBoss(MakeDefinition());
        Begin();
        std::vector<double> times;
        const double start = engine::Time::timeAsDouble();
        const float busy = c.busy;
        boss->StartSkillLoop(c.kind, 1.0f, [&times, busy] { return RecordingCast(&times, busy); });
        StepUntil(start + 4.5);
        ASSERT_EQ(times.size(), c.casts.size());
        for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i] - start, c.casts[i], 1e-6) << i;
        // The loop writes into times, so the boss is destroyed and a frame passes before that
        // vector leaves its scope. The next case also starts without an old loop running.
        engine::Object::Destroy(boss->gameObject());
        StepFrames(1, FRAME);
    }
}

TEST_F(MapBossControllerTest, LoopsEndForGoodWithTheMatch) {
    MapBossController* boss = MakeBoss(MakeDefinition());
    Begin();
    std::vector<double> times;
    const engine::RoutineHandle loop =
        boss->StartSkillLoop(MapBossController::SkillLoopKind::FixedSchedule, 1.0f,
                             [&times] { return RecordingCast(&times, 0.0f); });
    StepSeconds(1.5f, FRAME);
    ASSERT_EQ(times.size(), 1u);
    manager->GameWin();
    // The time scale is put back to 1 so that the next two seconds really pass; on a stopped clock
    // the count would stay at 1 even if the loop were still alive.
    SetTimeScale(1.0f);
    StepSeconds(2.0f, FRAME);
    EXPECT_EQ(times.size(), 1u);
    EXPECT_FALSE(loop.IsRunning());
}

// -- the entrance --

TEST_F(MapBossControllerTest, AMirroredPairCallsTheExtraMonstersOnceAndSpreadsTheSandstormOnBothHalves) {
    MonsterSpawner* spawner = MakeWaveSpawner(0);
    StepSeconds(4.0f, FRAME);   // the battle has begun
    auto* playerUnit = PlaceUnit(2, 1, GridFaction::Player);
    auto* enemyUnit = PlaceUnit(2, 2, GridFaction::Enemy);
    auto definition = MakeDefinition();
    definition->additionalCurrentWaveMonsterCount = 4;
    definition->sandstormAttackDamageReductionPercent = 30.0f;
    definition->sandstormEffectPrefab = game::BossTemplates::Sandstorm;
    MakeBoss(definition, GridFaction::Player, spawner);
    MakeBoss(definition, GridFaction::Enemy, spawner);
    const double start = Begin();
    StepUntil(start + 2.1);
    EXPECT_EQ(logs().CountContaining("额外增加 4 个小兵"), 1) << logs().Dump();
    // 30 percent off leaves 0.7. Two stacked sandstorms would give 0.49, so the pair's two
    // entrances must reduce a unit only once.
    EXPECT_FLOAT_EQ(playerUnit->SandstormAttackMultiplier(), 0.7f);
    EXPECT_FLOAT_EQ(enemyUnit->SandstormAttackMultiplier(), 0.7f);
}

// A wave whose generation ended gets the entrance's extra monsters and still ends after them,
// with a spawn animation delaying the boss's route.
TEST_F(MapBossControllerTest, ExtraMonstersAfterTheWavesGenerationStillCountToIt) {
    MonsterSpawner* spawner = MakeWaveSpawner(1);
    spawner->firstSpawnTime = 0.1f;
    StepSeconds(5.0f, FRAME);
    ASSERT_TRUE(manager->IsBattleStarted());
    ASSERT_EQ(spawner->PendingMonsterCount(), 0) << "the wave's one pair is out";
    ASSERT_EQ(spawner->CurrentMonsterCount(), 2);

    auto definition = MakeDefinition();
    definition->additionalCurrentWaveMonsterCount = 2;
    definition->damageToHealthChance = 0.5f;
    // A single boss keeps the sums plain: two wave monsters and the boss make 3, and later the
    // boss and two pairs make 5.
    definition->spawnMirroredBoss = false;
    MapBossController* boss = game::MapBossAutoSpawner::Spawn(definition, GridFaction::Player,
                                                              Road(GridFaction::Player), spawner);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(spawner->CurrentMonsterCount(), 3);
    const auto killWaveMonsters = [this] {
        // A copy is walked, because a death can take a monster out of the live list. The boss may
        // stand in that list too and is told apart by its controller.
        const std::vector<engine::Ref<Monster>> live = manager->currentWaveMonsters;
        for (const auto& monster : live) {
            if (monster && monster->GetComponent<MapBossController>() == nullptr) monster->MonsterDead(0.0f, false);
        }
    };
    killWaveMonsters();
    StepSeconds(4.0f, FRAME);   // spawn animation, first pause, two points, then two pairs half a second apart
    EXPECT_EQ(spawner->CurrentWave(), 1);
    EXPECT_EQ(spawner->CurrentMonsterCount(), 5) << "the boss and two pairs";
    // The boss's death leaves the four extra monsters, so the wave has to hold until they die too.
    // If they did not count to it, it would move on here already.
    boss->BossMonster()->MonsterDead(0.0f, false);
    EXPECT_EQ(spawner->CurrentWave(), 1);
    killWaveMonsters();
    EXPECT_EQ(spawner->CurrentWave(), 2);
}

// -- the blessing --

class MapBossBlessingTest : public MapBossControllerTest {
protected:
    // A standing boss that blesses from 7 s for 3 s, every 7 s, within 2 units: +50 % health, +25 % speed.
    MapBossController* MakeBlessingBoss() {
        auto definition = MakeDefinition();
        // A first pause longer than the tests keeps the boss on its spot, so the distances from
        // Near change only when a test moves a monster.
        definition->firstCellPauseDuration = 1000.0f;
        definition->blessingRadius = 2.0f;
        definition->blessingHealthBonus = 0.5f;
        definition->blessingMoveSpeedBonus = 0.25f;
        definition->blessingDuration = 3.0f;
        definition->blessingCooldown = 7.0f;
        return MakeBoss(definition);
    }
    engine::Vector3 Near(const MapBossController* boss, float distance) const {
        return boss->transform()->position() + engine::Vector3(0.0f, distance, 0.0f);
    }
};

TEST_F(MapBossBlessingTest, BlessedMonstersGainHealthOnceAndSpeedWhileInside) {
    MapBossController* boss = MakeBlessingBoss();
    // Three neighbours separate the rules: 1.0 lies within the radius of 2, 2.5 does not, and the
    // opponent is close enough but of the other side. Base health 10 and half of it again give 15.
    Monster* inside = MakeMonster(Near(boss, 1.0f));
    Monster* outside = MakeMonster(Near(boss, 2.5f));
    Monster* opponent = MakeMonster(Near(boss, 1.0f), GridFaction::Enemy);
    const double start = Begin();
    ASSERT_NE(boss->BlessingAuraTransform(), nullptr);
    EXPECT_FALSE(boss->BlessingAuraTransform()->gameObject()->activeSelf());

    StepUntil(start + 6.9);
    EXPECT_FLOAT_EQ(inside->MoveSpeedMultiplier(), 1.0f);
    StepUntil(start + 7.1);
    EXPECT_TRUE(boss->BlessingAuraTransform()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(inside->MaxHP(), 15.0f);
    EXPECT_FLOAT_EQ(inside->MoveSpeedMultiplier(), 1.25f);
    EXPECT_FLOAT_EQ(outside->MaxHP(), 10.0f);
    EXPECT_FLOAT_EQ(opponent->MaxHP(), 10.0f);
    EXPECT_FLOAT_EQ(opponent->MoveSpeedMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(boss->BossMonster()->MaxHP(), 1.0f) << "never itself";

    // The monster leaves and comes back within one blessing. Speed follows its position, while the
    // health bonus is remembered, or a second entry would raise 15 further.
    inside->transform()->SetPosition(Near(boss, 3.0f));
    StepFrames(2, FRAME);
    EXPECT_FLOAT_EQ(inside->MoveSpeedMultiplier(), 1.0f) << "leaving the aura ends the speed at once";
    inside->transform()->SetPosition(Near(boss, 0.5f));
    StepFrames(2, FRAME);
    EXPECT_FLOAT_EQ(inside->MoveSpeedMultiplier(), 1.25f);
    EXPECT_FLOAT_EQ(inside->MaxHP(), 15.0f) << "the health bonus once per boss";

    // The blessing begun at 7 s ends at 10. The next starts at 14, because the cooldown of 7 s
    // runs from start to start; counted from the end it would come at 17.
    StepUntil(start + 10.1);
    EXPECT_FALSE(boss->BlessingAuraTransform()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(inside->MoveSpeedMultiplier(), 1.0f);
    StepUntil(start + 14.1);
    EXPECT_FLOAT_EQ(inside->MoveSpeedMultiplier(), 1.25f) << "the next blessing, 7 s after the last began";
    EXPECT_FLOAT_EQ(inside->MaxHP(), 15.0f);
}

TEST_F(MapBossBlessingTest, TheBossesDeathEndsTheBlessingAndGoneMonstersAreSkipped) {
    MapBossController* boss = MakeBlessingBoss();
    Monster* stays = MakeMonster(Near(boss, 1.0f));
    Monster* goes = MakeMonster(Near(boss, 1.5f));
    const double start = Begin();
    StepUntil(start + 7.5);
    ASSERT_FLOAT_EQ(stays->MoveSpeedMultiplier(), 1.25f);
    // One blessed monster dies while the blessing runs, so ending it has to pass over an entry
    // whose object is gone.
    goes->MonsterDead(0.0f, false);
    StepFrames(1, FRAME);
    // The boss has 1 health without a spawner, so this hit kills it shortly after 7.5 s, well
    // before the blessing would end by itself at 10.
    boss->BossMonster()->TakeDamage(100.0f);
    StepFrames(1, FRAME);
    EXPECT_FLOAT_EQ(stays->MoveSpeedMultiplier(), 1.0f);
}

TEST_F(MapBossBlessingTest, TheAuraIsACircleOfTheBlessingsSize) {
    MapBossController* boss = MakeBlessingBoss();
    Begin();
    engine::Transform* aura = boss->BlessingAuraTransform();
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->gameObject()->name(), "庇佑范围");
    // The sprite is one unit across, so the scale is the diameter: twice the radius of 2.
    EXPECT_EQ(aura->localScale(), engine::Vector3(4.0f, 4.0f, 1.0f));
    const auto sprite = MapBossController::CreateCircleSprite();
    EXPECT_EQ(sprite->size(), engine::Vector2(1.0f, 1.0f));
    // The inside and the middle of the left edge are opaque and the corner is clear, so the circle
    // reaches the rim of its square.
    EXPECT_FLOAT_EQ(sprite->texture()->GetPixel(31, 31).a, 1.0f);
    EXPECT_FLOAT_EQ(sprite->texture()->GetPixel(0, 31).a, 1.0f);
    EXPECT_FLOAT_EQ(sprite->texture()->GetPixel(0, 0).a, 0.0f);
    const auto* renderer = aura->gameObject()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(renderer->sortingOrder(), 20);
}

TEST_F(MapBossBlessingTest, ABossMadeAfterAnotherIsGoneStillShowsTheWholeCircle) {
    MapBossController* first = MakeBlessingBoss();
    Begin();
    ASSERT_NE(first->BlessingAuraTransform(), nullptr);
    // The first boss is gone before the others are made. Whatever the circle shares between bosses
    // must survive that, or the later ones would have no sprite or texture to show.
    engine::Object::Destroy(first->gameObject());
    StepFrames(1, FRAME);
    MapBossController* second = MakeBlessingBoss();
    MapBossController* third = MakeBlessingBoss();
    Begin();
    for (MapBossController* boss : {second, third}) {
        ASSERT_NE(boss->BlessingAuraTransform(), nullptr);
        const auto* renderer = boss->BlessingAuraTransform()->gameObject()->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        const auto sprite = renderer->sprite();
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->texture(), nullptr);
        EXPECT_EQ(sprite->size(), engine::Vector2(1.0f, 1.0f));
        EXPECT_FLOAT_EQ(sprite->texture()->GetPixel(31, 31).a, 1.0f);
        EXPECT_FLOAT_EQ(sprite->texture()->GetPixel(0, 0).a, 0.0f);
        EXPECT_EQ(renderer->sortingOrder(), 20);
    }
}

TEST_F(MapBossBlessingTest, TheShippedBlessingBossShowsItsEffectOnlyWhileBlessing) {
    auto definition = MakeDefinition();
    definition->bossPrefab = "Bosses/GaoJiNeng";
    definition->firstCellPauseDuration = 1000.0f;
    // With a 1 s cooldown and 0.5 s of blessing, the effect shows from 1.0 to 1.5 s: 1.2 lies
    // inside, and 1.7 lies after it but before the next start at 2.0.
    definition->blessingCooldown = 1.0f;
    definition->blessingDuration = 0.5f;
    definition->blessingRadius = 2.0f;
    MapBossController* boss = MakeBoss(definition);
    ASSERT_TRUE(boss->blessingSkillEffect);
    EXPECT_EQ(boss->blessingSkillEffect->name(), "BlessingEffect");
    const double start = Begin();
    EXPECT_FALSE(boss->blessingSkillEffect->activeSelf());
    StepUntil(start + 1.2);
    EXPECT_TRUE(boss->blessingSkillEffect->activeSelf());
    StepUntil(start + 1.7);
    EXPECT_FALSE(boss->blessingSkillEffect->activeSelf());
}

// -- one-shot effects --

TEST_F(MapBossControllerTest, AOneShotEffectGoesWhenItsAnimationEnds) {
    MapBossController* boss = MakeBoss(MakeDefinition());
    // An empty template has no animation whose end could remove it, so it must go by time instead.
    engine::Templates::Register("Test/Flash", [](engine::GameObject&) {});
    // The swirl's starting animation lasts 0.9 s; here it plays once.
    boss->PlayOneShotSpineEffect(game::BossTemplates::Sandstorm, Road(GridFaction::Player)[2]);
    boss->PlayOneShotSpineEffect("Test/Flash", Road(GridFaction::Player)[2]);
    boss->PlayOneShotSpineEffect("", Road(GridFaction::Player)[2]);
    // Instances carry the last part of their template path as their name, so Test/Flash is found
    // as Flash.
    const engine::Ref<engine::GameObject> animated(engine::GameObject::Find("Sandstorm"));
    const engine::Ref<engine::GameObject> plain(engine::GameObject::Find("Flash"));
    ASSERT_TRUE(animated);
    ASSERT_TRUE(plain);
    // The steps add up to 0.85, 0.95 and 1.05 s, on both sides of the 0.9 s animation and of the 1
    // s limit. At 0.95 the swirl is gone while the flash still stands, which shows that the two
    // follow different rules.
    StepSeconds(0.85f, FRAME);
    EXPECT_TRUE(animated);
    StepSeconds(0.1f, FRAME);
    EXPECT_FALSE(animated) << "its animation completed";
    EXPECT_TRUE(plain);
    StepSeconds(0.1f, FRAME);
    EXPECT_FALSE(plain) << "without an animation it goes after 1 s";
}

}  // namespace
