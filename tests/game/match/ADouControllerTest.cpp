/*
 * Checks the hero that walks a road to its end, stands there with a row of hearts, warns of
 * monsters coming near and ends the match when its hearts run out. The first fixture creates
 * heroes and monsters by hand beside a GameManager and counts its win and fail events. The second
 * builds a whole board, so that the manager spawns both heroes and starts the battle on arrival.
 * Time matters throughout: walking, the hurt animation and the danger checks advance only as
 * frames are stepped. The last test needs no scene and checks the road measurement alone.
 */
#include "game/match/ADouController.h"

#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"
#include "game/enemies/Monster.h"
#include "game/match/GirdRoadPath.h"
#include "game/match/ADouTemplates.h"
#include "game/match/GameManager.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

using engine::GameObject;
using engine::Vector3;
using game::ADouController;
using game::GridFaction;

namespace {

class ADouControllerTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Created before any hero, because the heroes report their deaths to the manager and find
        // the roads and monsters through it.
        manager = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        manager->GameWon.Add([this] { ++wins; });
        manager->GameFailed.Add([this] { ++fails; });
    }
    ADouController* MakeHero(GridFaction side = GridFaction::Player) {
        GameObject* object = engine::Templates::Instantiate(
            side == GridFaction::Player ? game::ADouTemplates::PlayerADou : game::ADouTemplates::EnemyADou);
        auto* hero = object->GetComponent<ADouController>();
        hero->Faction = side;
        return hero;
    }
    // A hero standing at the end of a straight road of `cells` segments along x.
    ADouController* StandingHero(int cells, GridFaction side = GridFaction::Player) {
        road.clear();
        // Puts cells + 1 points one unit apart, so a road of 10 cells runs from x = 0 to x = 10
        // and distances along it equal cells.
        for (int i = 0; i <= cells; ++i) road.push_back({static_cast<float>(i), 0.0f, 0.0f});
        (side == GridFaction::Player ? manager->roadPathWorldSpace : manager->enemyRoadPathWorldSpace) = road;
        ADouController* hero = MakeHero(side);
        // A path of a single point places the hero without walking, which spares each test half a
        // second per segment.
        hero->MoveAlongPath({road.back()});
        StepFrames(1);
        return hero;
    }
    game::Monster* MonsterAt(float x, GridFaction side = GridFaction::Player) {
        auto* monster = GameObject::Create("Monster")->AddComponent<game::Monster>();
        // Tests count on the monster staying at the x it was given, so its ordinary movement is
        // switched off.
        monster->SetUseCustomMovement(true);
        monster->Faction = side;
        monster->transform()->SetPosition({x, 0.0f, 0.0f});
        // The danger check considers monsters listed in the current wave. A test that destroys one
        // and goes on must clear this list as well.
        manager->currentWaveMonsters.emplace_back(monster);
        return monster;
    }
    static int ShownHearts(const ADouController& hero) {
        int shown = 0;
        // Looks at each heart's own active flag and skips empty entries. Whether the root that
        // holds the hearts is shown is not considered here; tests ask for that separately.
        for (const auto& heart : hero.HealthImages()) shown += heart && heart->gameObject()->activeSelf() ? 1 : 0;
        return shown;
    }
    static bool DangerShown(const ADouController& hero) { return hero.dangerSpineAnimation->gameObject()->activeSelf(); }

    game::GameManager* manager = nullptr;
    std::vector<Vector3> road;
    int wins = 0;
    int fails = 0;
};

TEST_F(ADouControllerTest, AtCreationTheHeartsAreMadeAndHiddenAndTheEffectsHidden) {
    ADouController* hero = MakeHero();
    EXPECT_EQ(hero->CurrentHealth(), 3);
    EXPECT_EQ(hero->MaxHealth(), 3);
    EXPECT_EQ(hero->HealthImages().size(), 3u);
    EXPECT_FALSE(hero->HealthDisplayRoot()->activeSelf());
    EXPECT_FALSE(hero->hurtSpineAnimation->gameObject()->activeSelf());
    EXPECT_FALSE(DangerShown(*hero));
    EXPECT_FALSE(hero->HasGridCoordinate());
}

TEST_F(ADouControllerTest, TheHeroWalksHalfASecondPerSegmentAndStandsOnTheLastCell) {
    auto map = boardtest::MakeMap(4, 4, 2);
    StartBoard(map);
    ADouController* hero = MakeHero();
    int completions = 0;
    // Cell centres (0, 0), (1, 0), (1, 1) of a 4 × 4 board.
    hero->MoveAlongPath({{-1.5f, -1.5f, 0.0f}, {-0.5f, -1.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}}, [&] { ++completions; });
    EXPECT_TRUE(hero->IsMoving());
    EXPECT_FLOAT_EQ(hero->transform()->position().x, -1.5f);
    EXPECT_EQ(hero->hurtCharacterSpineAnimation->animationState()->GetCurrent(0)->animationName(), "run");

    // Half of the first segment's time: -1.5 + 0.5 = -1.0.
    StepSeconds(0.25f);
    EXPECT_NEAR(hero->transform()->position().x, -1.0f, 0.02f);
    StepSeconds(0.25f);
    EXPECT_NEAR(hero->transform()->position().x, -0.5f, 0.02f);
    EXPECT_NEAR(hero->transform()->position().y, -1.5f, 0.02f);
    EXPECT_EQ(completions, 0);
    // The second segment's half second plus one frame, so that rounding in the summed frame times
    // cannot leave the hero just short of the end.
    StepSeconds(0.5f + 1.0f / 60.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(hero->IsMoving());
    EXPECT_TRUE(hero->HealthDisplayRoot()->activeSelf());
    EXPECT_EQ(ShownHearts(*hero), 3);
    EXPECT_EQ(hero->CurrentGridCoordinate(), (game::GridPoint{1, 1}));
    // Arrival clears the track instead of starting another animation, so no entry is left to ask
    // for a name.
    EXPECT_EQ(hero->hurtCharacterSpineAnimation->animationState()->GetCurrent(0), nullptr);
}

TEST_F(ADouControllerTest, AOnePointRoadPlacesTheHeroAndCompletesWithoutMoving) {
    ADouController* hero = MakeHero();
    int completions = 0;
    hero->MoveAlongPath({{3.0f, 2.0f, 0.0f}}, [&] { ++completions; });
    StepFrames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(hero->transform()->position().x, 3.0f);
    // No board was started, so there is no cell to find. The hero only warns, and the completion
    // callback still runs.
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "阿斗移动结束后未找到所在格子。"));
}

TEST_F(ADouControllerTest, AnEmptyRoadCompletesAtOnceWithAnError) {
    ADouController* hero = MakeHero();
    int completions = 0;
    hero->MoveAlongPath({}, [&] { ++completions; });
    // Checked without stepping a frame: the callback runs inside MoveAlongPath itself, so a caller
    // waiting for arrival is not left hanging.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "阿斗没有可用道路路径。"));
    EXPECT_TRUE(hero->HealthDisplayRoot()->activeSelf());
}

TEST_F(ADouControllerTest, LosingHeartsShowsThemAndTheLastOneEndsTheMatchAfterTheHurtAnimation) {
    ADouController* hero = StandingHero(1);
    std::vector<std::pair<int, int>> changes;
    hero->HealthChanged.Add([&](int current, int max) { changes.emplace_back(current, max); });

    hero->TakeDamage(1);
    EXPECT_EQ(hero->CurrentHealth(), 2);
    EXPECT_EQ(ShownHearts(*hero), 2);
    EXPECT_TRUE(logs().Contains("阿斗受到 1 点伤害，剩余生命：2/3"));
    EXPECT_EQ(hero->hurtCharacterSpineAnimation->animationState()->GetCurrent(0)->animationName(), "hit");

    // Five points against two hearts: health stops at 0 rather than -3, and the change is reported
    // as (0, 3).
    hero->TakeDamage(5);
    EXPECT_EQ(hero->CurrentHealth(), 0);
    EXPECT_TRUE(hero->IsDead());
    EXPECT_EQ(fails, 0) << "the match ends when the hurt animation completes";
    // Long enough for the hit animation to finish, and its completion is what reports the defeat.
    StepSeconds(0.6f);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 3}, {0, 3}}));

    hero->TakeDamage(1);
    hero->AddHealth(2);
    EXPECT_EQ(hero->CurrentHealth(), 0) << "a dead hero ignores damage and healing";
    // Gives a second report time to appear; the defeat must have been counted once.
    StepSeconds(1.0f);
    EXPECT_EQ(fails, 1);
}

TEST_F(ADouControllerTest, WithoutAHitAnimationTheEnemysDeathWinsOnceAtOnce) {
    // A bare hero with a body skeleton but no hearts, hurt effect or danger effect assigned. The
    // skeleton data has no animation called "hit", so there is no completion to wait for.
    engine::Templates::Register("Test/PlainADou", [](GameObject& root) {
        GameObject* body = GameObject::Create("Body", &root);
        auto* skeleton = body->AddComponent<engine::SkeletonAnimation>();
        skeleton->SetSkeletonDataAsset(engine::Assets::Load<engine::SkeletonData>("Effects/EnemyHurtEffect"));
        root.AddComponent<ADouController>()->hurtCharacterSpineAnimation = skeleton;
    });
    auto* hero = engine::Templates::Instantiate("Test/PlainADou")->GetComponent<ADouController>();
    hero->Faction = GridFaction::Enemy;
    // Takes all three hearts at once. With nothing to play, the win is reported before TakeDamage
    // returns, and the frames stepped below must not report it again.
    hero->TakeDamage(3);
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "hit"));
    StepFrames(5);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(fails, 0);
}

TEST_F(ADouControllerTest, NothingChangesForZeroOrLessAndHealingPastTheMaximumAddsHearts) {
    ADouController* hero = StandingHero(1);
    int changes = 0;
    hero->HealthChanged.Add([&](int, int) { ++changes; });
    hero->TakeDamage(0);
    hero->TakeDamage(-2);
    hero->AddHealth(0);
    hero->AddMaxHealth(-1);
    hero->IncreaseMaxHealth(0, true);
    // None of the five calls may raise HealthChanged, not even with unchanged values.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(hero->CurrentHealth(), 3);

    hero->TakeDamage(1);
    // From 2 hearts, healing 2 gives 4, one above the maximum of 3, so the maximum rises to 4 and
    // a fourth heart is made. Its name counts from 1, hence HealthImage_4 at index 3.
    hero->AddHealth(2);
    EXPECT_EQ(hero->CurrentHealth(), 4);
    EXPECT_EQ(hero->MaxHealth(), 4);
    ASSERT_EQ(hero->HealthImages().size(), 4u);
    EXPECT_EQ(hero->HealthImages()[3]->gameObject()->name(), "HealthImage_4");
    EXPECT_EQ(ShownHearts(*hero), 4);
    // Spaced like the authored hearts.
    const auto* third = hero->HealthImages()[2]->rectTransform();
    const auto* fourth = hero->HealthImages()[3]->rectTransform();
    EXPECT_FLOAT_EQ(fourth->anchoredPosition().x - third->anchoredPosition().x, 32.0f);

    // The flag decides whether current health grows too: false gives 4 of 6, then true with 1
    // gives 5 of 7. AddMaxHealth behaves like true and ends at 6 of 8.
    hero->IncreaseMaxHealth(2, false);
    EXPECT_EQ(hero->CurrentHealth(), 4);
    EXPECT_EQ(hero->MaxHealth(), 6);
    hero->IncreaseMaxHealth(1, true);
    EXPECT_EQ(hero->CurrentHealth(), 5);
    hero->AddMaxHealth(1);
    EXPECT_EQ(hero->CurrentHealth(), 6);
    EXPECT_EQ(hero->MaxHealth(), 8);
}

TEST_F(ADouControllerTest, AMonsterAtTheWarningDistanceTriggersTheWarningAndOneFurtherDoesNot) {
    struct Row {
        const char* name;
        float monsterX;   // on a road from 0 to 10
        bool warned;
    };
    // The limit is inclusive: 10 - 6 = 4 cells left warns, while 10 - 5.99 = 4.01 does not.
    const Row rows[] = {
        {"exactly four cells before the end", 6.0f, true},
        {"4.01 cells before the end", 5.99f, false},
        {"at the end", 10.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ADouController* hero = StandingHero(10);
        game::Monster* monster = MonsterAt(row.monsterX);
        StepSeconds(0.12f);   // the next check
        EXPECT_EQ(hero->IsDangerWarningActive(), row.warned);
        EXPECT_EQ(DangerShown(*hero), row.warned);
        // Each row starts from an empty scene. A monster left over from the first row would set
        // off the warning in the second.
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(monster->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1);
    }
}

TEST_F(ADouControllerTest, OnlyMonstersOfTheHerosSideCount) {
    ADouController* hero = StandingHero(10);
    // One cell from the end, well within the warning distance, so only its side can keep the
    // warning off.
    MonsterAt(9.0f, GridFaction::Enemy);
    StepSeconds(0.12f);
    EXPECT_FALSE(hero->IsDangerWarningActive());
}

TEST_F(ADouControllerTest, TheWarningReplaysEverySecondAndStopsWhenTheDangerGoes) {
    ADouController* hero = StandingHero(10);
    game::Monster* monster = MonsterAt(8.0f);
    StepSeconds(0.12f);
    ASSERT_TRUE(DangerShown(*hero));
    // About 0.97 s in total: the 0.8 s alarm has ended and its repeat is not yet due. The warning
    // state stays on through the gap although nothing is shown.
    StepSeconds(0.85f);   // the alarm plays 0.8 s
    EXPECT_FALSE(DangerShown(*hero));
    EXPECT_TRUE(hero->IsDangerWarningActive());
    StepSeconds(0.2f);
    EXPECT_TRUE(DangerShown(*hero)) << "played again a second after the first";

    // The monster is only switched off and remains in the wave list, so the check has to pass over
    // inactive ones.
    monster->gameObject()->SetActive(false);
    StepSeconds(0.15f);
    EXPECT_FALSE(hero->IsDangerWarningActive());
    // The repeat began shortly before and would have run for 0.8 s, so it is cut short here
    // instead of finishing by itself.
    EXPECT_FALSE(DangerShown(*hero));
}

TEST_F(ADouControllerTest, NoWarningPlaysWhileTheHeroWalks) {
    // The road used for measuring differs from the path walked below. It is a single segment 10
    // units long, with the monster nine tenths along it, so danger exists from the start.
    manager->roadPathWorldSpace = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
    ADouController* hero = MakeHero();
    hero->MoveAlongPath({{0.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f}});
    MonsterAt(9.0f);
    // A segment takes half a second whatever its length, so the hero is still on its 5-unit walk
    // now and has arrived after the next 0.4 s.
    StepSeconds(0.3f);
    EXPECT_FALSE(hero->IsDangerWarningActive());
    StepSeconds(0.4f);
    EXPECT_TRUE(hero->IsDangerWarningActive());
}

TEST_F(ADouControllerTest, TheEnemysWarningIsTurnedBackRound) {
    ADouController* hero = StandingHero(10, GridFaction::Enemy);
    MonsterAt(9.0f, GridFaction::Enemy);
    StepSeconds(0.12f);
    ASSERT_TRUE(DangerShown(*hero));
    // The enemy's hero stands turned by 180 degrees in a match. Another half turn on the effect
    // cancels that, so its picture is not mirrored.
    EXPECT_NEAR(hero->dangerSpineAnimation->transform()->localEulerAngles().y, 180.0f, 0.01f);
}

// -- in the match --

class ADouInMatchTest : public ADouControllerTest {
protected:
    // A 4 × 6 board: the player's road climbs column 0 over three cells, the enemy's is mirrored.
    void StartMatch() {
        auto map = boardtest::MakeMap(4, 6, 3);
        // Mirroring sends cell (x, y) to (3 - x, 5 - y). The player's last cell (0, 2) thus
        // becomes (3, 3), where the enemy's hero is expected to stop.
        for (int y = 0; y < 3; ++y) map->SetCell(0, y, game::GridCellType::Road, GridFaction::Player);
        for (int y = 3; y < 6; ++y) map->SetCell(3, y, game::GridCellType::Road, GridFaction::Enemy);
        map->SetCellPath({{0, 0}, {0, 1}, {0, 2}});
        // The templates and the BattleStarted handler are set before the board starts, because
        // publishing the roads is what makes the heroes set out.
        manager->aDouPrefab = game::ADouTemplates::PlayerADou;
        manager->enemyADouPrefab = game::ADouTemplates::EnemyADou;
        manager->BattleStarted.Add([this] { ++battleStarts; });
        StartBoard(map, [](game::GridMap& board) { board.gameObject()->AddComponent<game::GirdRoadPath>(); });
        StepFrames(1);   // the roads are published one frame after the board
    }
    int battleStarts = 0;
};

TEST_F(ADouInMatchTest, BothHeroesSetOutWithTheCoinAndTheBattleStartsWhenThePlayersArrives) {
    StartMatch();
    ADouController* hero = manager->ADou();
    ADouController* enemy = manager->EnemyADou();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(hero->gameObject()->name(), "ADou");
    EXPECT_EQ(enemy->gameObject()->name(), "ADou_Enemy");
    EXPECT_EQ(hero->Faction, GridFaction::Player);
    EXPECT_EQ(enemy->Faction, GridFaction::Enemy);
    EXPECT_NEAR(std::fabs(enemy->transform()->eulerAngles().y), 180.0f, 0.01f);
    EXPECT_EQ(manager->Coin(), 100);
    EXPECT_TRUE(manager->IsADouEntering());
    EXPECT_FALSE(manager->IsBattleStarted());

    // Three cells make two segments of half a second. The two steps check both sides of that
    // second, at about 0.9 and 1.05.
    StepSeconds(0.9f);
    EXPECT_FALSE(manager->IsBattleStarted()) << "two segments take a second";
    StepSeconds(0.15f);
    EXPECT_TRUE(manager->IsBattleStarted());
    EXPECT_FALSE(manager->IsADouEntering());
    EXPECT_EQ(battleStarts, 1);
    EXPECT_TRUE(logs().Contains("阿斗已到达道路终点，敌人开始行动。"));
    EXPECT_EQ(hero->CurrentGridCoordinate(), (game::GridPoint{0, 2}));
    EXPECT_EQ(enemy->CurrentGridCoordinate(), (game::GridPoint{3, 3}));
}

TEST_F(ADouInMatchTest, EachHeartLostCostsOneAndTheLastEndsTheMatchOnce) {
    StartMatch();
    // Lets both heroes finish their one-second walk before they are hurt.
    StepSeconds(1.1f);
    manager->DamageADou(1);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), 2);
    manager->DamageEnemyADou(1);
    EXPECT_EQ(manager->EnemyADou()->CurrentHealth(), 2);
    // Takes the last two hearts, 3 - 1 - 2 = 0, but the match is not over until the hurt animation
    // has played.
    manager->DamageADou(2);
    EXPECT_FALSE(manager->IsGameOver());
    StepSeconds(0.6f);
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_EQ(fails, 1);
    manager->DamageEnemyADou(5);
    EXPECT_EQ(manager->EnemyADou()->CurrentHealth(), 2) << "nothing is taken once the match is over";
    EXPECT_EQ(wins, 0);
}

TEST_F(ADouInMatchTest, OnlyThePlayersHeroMarchesToMusic) {
    game::AudioManager::Instance()->JiFaEntrance = engine::AudioClip::Load("audio/march_loop");
    // The enemy walks first, while no march has been started, since the player's hero would make
    // the shared channel play and hide the difference.
    ADouController* enemy = MakeHero(GridFaction::Enemy);
    enemy->MoveAlongPath({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    const game::MusicController* music = game::MusicController::HasInstance() ? game::MusicController::Instance() : nullptr;
    // Silence counts in any of three forms: no music controller, no channel yet, or a channel that
    // is not playing.
    EXPECT_TRUE(music == nullptr || music->ContinueChannel() == nullptr || !music->ContinueChannel()->isPlaying());

    ADouController* hero = MakeHero();
    hero->MoveAlongPath({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(game::MusicController::HasInstance());
    const engine::AudioSource* channel = game::MusicController::Instance()->ContinueChannel();
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->isPlaying());
    // One segment takes half a second, so the hero has arrived by now.
    StepSeconds(0.6f);
    EXPECT_FALSE(channel->isPlaying()) << "the march stops on arrival";
}

TEST(ADouRoad, CellsLeftComeFromTheNearestSegment) {
    // What is counted is segments, not length. The first point is halfway along the first of
    // three, so 3 - 0.5 = 2.5 are left: the repeated point cannot be the nearest segment but still
    // adds one to the count.
    const std::vector<Vector3> road = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    // The repeated point makes a segment too short to count.
    EXPECT_FLOAT_EQ(ADouController::RoadCellsLeft(road, {0.5f, 0.2f, 0.0f}), 2.5f);
    EXPECT_FLOAT_EQ(ADouController::RoadCellsLeft(road, {1.2f, 0.5f, 0.0f}), 0.5f);
    // Beyond the end of the road the nearest point is clamped to the last one, so the result is 0
    // and not negative.
    EXPECT_FLOAT_EQ(ADouController::RoadCellsLeft(road, {1.0f, 3.0f, 0.0f}), 0.0f);
    // With no segment long enough to measure on, the whole count is returned, here 1.
    EXPECT_FLOAT_EQ(ADouController::RoadCellsLeft({{0, 0, 0}, {0, 0, 0}}, {}), 1.0f);
}

}  // namespace
