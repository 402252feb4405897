/*
 * Checks a passive prop that gives its owner's hero three more hearts, raising maximum and current
 * health from 3 to 6. The prop applies itself once the hero exists, which may be some frames after
 * it was created, and then remembers that it has done so. Releasing it takes nothing back, so a
 * new copy adds to what is already there.
 */
#include "game/props/PassiveItem_DaBuWan.h"

#include "game/match/ADouController.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include "engine/core/SceneManager.h"

using game::GridFaction;

namespace {

class PassiveItem_DaBuWanTest : public proptest::PassivePropTest {};

// The heroes come with the roads, after the player's copies were made: the bonus waits for them.
TEST_F(PassiveItem_DaBuWanTest, TheHeartsLandOnceTheOwnersHeroExists) {
    // The id is set before the scene loads, because the player's copies are made during loading.
    game::PlayerGameInDataSO::Instance()->passiveItemIds = {"大补丸"};
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    manager = game::GameManager::Instance();
    auto* prop = dynamic_cast<game::PassiveItem_DaBuWan*>(manager->PassiveItems().at(0).get());
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(manager->ADou(), nullptr);
    EXPECT_FALSE(prop->HasApplied());
    // The wait is limited to five frames, so a hero that never appears fails the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 5 && manager->ADou() == nullptr; ++i) StepFrames(1);
    ASSERT_NE(manager->ADou(), nullptr);
    StepFrames(1);
    EXPECT_TRUE(prop->HasApplied());
    EXPECT_EQ(manager->ADou()->MaxHealth(), 6);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), 6);
    EXPECT_EQ(manager->EnemyADou()->MaxHealth(), 3);
    StepFrames(10);
    EXPECT_EQ(manager->ADou()->MaxHealth(), 6) << "once";
}

TEST_F(PassiveItem_DaBuWanTest, AnAICopyRaisesTheAIsHero) {
    LoadBattleScene();
    auto prop = Copy<game::PassiveItem_DaBuWan>("大补丸", GridFaction::Enemy);
    EXPECT_TRUE(prop->HasApplied()) << "the heroes exist already";
    EXPECT_EQ(manager->EnemyADou()->MaxHealth(), 6);
    EXPECT_EQ(manager->EnemyADou()->CurrentHealth(), 6);
    EXPECT_EQ(manager->ADou()->MaxHealth(), 3);
    Release(prop);
    EXPECT_EQ(manager->EnemyADou()->MaxHealth(), 6) << "hearts are not taken back";
}

// A reload makes a fresh copy, which gives its hearts once more; the old copy takes none back.
TEST_F(PassiveItem_DaBuWanTest, AReloadGivesTheHeartsAgain) {
    LoadBattleScene({}, {"大补丸"});
    StepFrames(1);
    EXPECT_EQ(manager->ADou()->MaxHealth(), 6);
    // The new copy starts without having applied, so the hearts add up: 3 + 3 + 3 = 9.
    manager->LoadPlayerItems();
    StepFrames(2);
    EXPECT_EQ(manager->ADou()->MaxHealth(), 9);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), 9);
    EXPECT_EQ(manager->EnemyADou()->MaxHealth(), 3);
}

}  // namespace
