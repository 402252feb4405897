// Monsters in the battle scene: their effects and numbers, and a whole match played headless with
// nothing placed on the board.

#include "game/GameContent.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/match/ADouController.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/scenes/KORMScene.h"
#include "tests/support/EngineFixture.h"

#include "game/match/PooledSpineEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/core/SceneManager.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <string>
#include <vector>

using game::GridFaction;

namespace {

// One step of the hand-driven clock at 30 frames per second, so 30 steps make about a second and a
// limit of 1000 steps about 33 s.
constexpr float FRAME = 1.0f / 30.0f;

// Registers the game's content ahead of each test, so that the tests can load the scene and the
// monster template by name, and counts loss events in lossEvents.
class MonsterSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        // The lambda holds this, so the listener must be gone before the fixture is. It is kept in
        // a member because removal is given the same delegate that was added.
        lossListener_ = engine::Delegate<void()>::Lambda([this] { ++lossEvents; });
        game::EventCenter::Instance()->AddEventListener(game::GameEvent::游戏失败, lossListener_);
    }
    void TearDown() override {
        game::EventCenter::Instance()->RemoveEventListener(game::GameEvent::游戏失败, lossListener_);
        EngineTest::TearDown();
    }

    // Kills the listed monsters of a side by plain damage, as units on the board would.
    static int ClearRoad(game::GameManager& manager, GridFaction side) {
        // Targets are gathered before anyone is hit: deaths change currentWaveMonsters, which
        // would disturb a loop still reading it.
        std::vector<game::Monster*> targets;
        for (const auto& monster : manager.currentWaveMonsters) {
            if (monster && monster->Faction == side) targets.push_back(monster.get());
        }
        // The damage is far above the health of these early waves, so callers take the returned
        // number of targets as the number of kills.
        for (game::Monster* monster : targets) monster->TakeDamage(1000000);
        return static_cast<int>(targets.size());
    }

    // Texts shown on the match's world canvas.
    static std::vector<std::string> FloatingTexts() {
        std::vector<std::string> texts;
        engine::GameObject* canvas = engine::GameObject::Find("游戏内Canvas");
        // A missing canvas counts as showing no texts, not as an error.
        if (canvas == nullptr) return texts;
        for (engine::Text* text : canvas->GetComponentsInChildren<engine::Text>()) texts.push_back(text->text());
        return texts;
    }
    static int ActiveEffects() {
        // Counts across the whole scene, so tests compare with a number taken just before the
        // action instead of a fixed one.
        return static_cast<int>(engine::FindObjectsOfType<game::PooledSpineEffect>().size());
    }

    int lossEvents = 0;

private:
    engine::Delegate<void()> lossListener_;
};

// Takes one monster through harmless hits, a real hit, a stun and a last hit, stepping a frame
// after each so that its effects can appear before they are counted.
TEST_F(MonsterSceneTest, HitsShowTheirNumbersAndEffectsAndStunsShowStars) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    StepFrames(2, FRAME);
    engine::GameObject* go =
        engine::Templates::Instantiate("Monsters/XiaoBing", {0.0f, 0.0f, 0.0f}, engine::Quaternion::identity());
    auto* monster = go->GetComponent<game::Monster>();
    monster->SetUseCustomMovement(true);
    StepFrames(1, FRAME);
    const int effectsBefore = ActiveEffects();

    // One harmless hit goes through the integer form and one through the float form; neither may
    // leave a number or an effect.
    monster->TakeDamage(0);
    monster->TakeDamage(-2.0f);
    StepFrames(1, FRAME);
    EXPECT_TRUE(FloatingTexts().empty());
    EXPECT_EQ(ActiveEffects(), effectsBefore);

    monster->TakeDamage(3.5f);
    StepFrames(1, FRAME);
    // The number drops the fraction, so 3.5 shows as -3. Comparing the whole list also proves that
    // the harmless hits left nothing behind.
    EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-3"});
    EXPECT_EQ(ActiveEffects(), effectsBefore + 1) << "the hurt flash";
    // Gives the hurt flash about a second to go before the next baseline is counted.
    StepFrames(30, FRAME);

    const int calm = ActiveEffects();
    // Without a duration the stun lasts until it is cancelled, so its one extra effect has to
    // vanish through CancelStun and not through a timer.
    ASSERT_TRUE(monster->AddStunLayer());
    StepFrames(1, FRAME);
    EXPECT_EQ(ActiveEffects(), calm + 1);
    monster->CancelStun();
    StepFrames(1, FRAME);
    EXPECT_EQ(ActiveEffects(), calm);

    monster->TakeDamage(50);
    StepFrames(1, FRAME);
    const std::vector<std::string> texts = FloatingTexts();
    // Searched for instead of compared with the whole list, as other texts may be on the canvas
    // too.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "-50"), texts.end());
}

TEST_F(MonsterSceneTest, FromTheHerosWalkThroughTheWavesToALoss) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    StepFrames(2, FRAME);
    auto* manager = game::GameManager::Instance();
    auto* spawner = engine::FindObjectOfType<game::MonsterSpawner>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(spawner, nullptr);

    // The hero walks its road; then the battle starts and the first wave comes 5.5 s later.
    int frames = 0;
    while (!manager->IsBattleStarted() && frames++ < 1000) StepFrames(1, FRAME);
    // The loop also ends at its frame limit, so this tells a started battle from a timeout. The
    // later loops are followed by an assert for the same reason.
    ASSERT_TRUE(manager->IsBattleStarted());
    EXPECT_TRUE(logs().Contains("阿斗已到达道路终点，敌人开始行动。"));
    const int hearts = manager->ADou()->CurrentHealth();

    // Waves 1 and 2 are held off on both roads; each kill on the player's road pays one coin.
    const int coinAtStart = manager->Coin();
    int playerKills = 0;
    for (frames = 0; spawner->CurrentWave() < 3 && frames < 3000; ++frames) {
        StepFrames(1, FRAME);
        // Only kills on the player's road are counted. The coin check below therefore also shows
        // that kills on the opponent's road pay the player nothing.
        playerKills += ClearRoad(*manager, GridFaction::Player);
        ClearRoad(*manager, GridFaction::Enemy);
    }
    ASSERT_EQ(spawner->CurrentWave(), 3);
    // Wave 1 brings 10 monsters to the player's road and wave 2 brings 11; a wave cut short would
    // make the sum smaller.
    EXPECT_EQ(playerKills, 10 + 11);
    EXPECT_EQ(manager->Coin(), coinAtStart + playerKills);
    EXPECT_EQ(manager->currentWave, 3);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), hearts);

    // From wave 3 on the opponent's road is still held, the player's is not.
    for (frames = 0; !manager->IsGameOver() && frames < 3000; ++frames) {
        StepFrames(1, FRAME);
        ClearRoad(*manager, GridFaction::Enemy);
    }
    ASSERT_TRUE(manager->IsGameOver());
    EXPECT_EQ(manager->ADou()->CurrentHealth(), 0);
    EXPECT_GT(manager->EnemyADou()->CurrentHealth(), 0);
    EXPECT_EQ(lossEvents, 1);
    // The loss stops scaled time, which is why the scale has to go back to 1 before the last check
    // can mean anything.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // The three lives run out within wave 3, so no fourth wave may be announced.
    EXPECT_EQ(spawner->CurrentWave(), 3);

    // Both messages carry the number of the wave being entered: clearing wave 1 logs a 2, clearing
    // wave 2 logs a 3.
    for (const char* line : {"当前波次 2 完成", "更换波次 2", "当前波次 3 完成", "更换波次 3"}) {
        EXPECT_TRUE(logs().Contains(line)) << line;
    }
    EXPECT_FALSE(logs().Contains("当前波次 4 完成"));
    EXPECT_TRUE(logs().Contains("阿斗受到 1 点伤害，剩余生命：0/3"));

    // The lost match spawns nothing more, even if time ran again.
    const int pending = spawner->PendingMonsterCount();
    // With the scale left at 0 no wave timer would advance, and an unchanged count would prove
    // nothing.
    SetTimeScale(1.0f);
    StepFrames(60, FRAME);
    EXPECT_EQ(spawner->PendingMonsterCount(), pending);
}

}  // namespace
