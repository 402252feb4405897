/*
 * Checks the prop that raises the health of both heroes, from 3 to 8 for its owner's and from 3 to
 * 6 for the opponent's. The bonus is given when both heroes exist, so a copy made earlier waits
 * and applies it on a later frame.
 */
#include "game/props/PassiveItem_XuMingDan.h"

#include "game/match/ADouController.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include "engine/core/SceneManager.h"

using game::GridFaction;

namespace {

class PassiveItem_XuMingDanTest : public proptest::PassivePropTest {};

// The player's copy waits for both heroes: then 8 hearts for the player's and 6 for the AI's.
TEST_F(PassiveItem_XuMingDanTest, APlayerCopyWaitsForBothHeroes) {
    // The ids are set before the scene loads, because the manager already holds its copies right
    // after loading. The copy can then be seen while it still waits.
    game::PlayerGameInDataSO::Instance()->passiveItemIds = {"续命丹"};
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    manager = game::GameManager::Instance();
    auto* prop = dynamic_cast<game::PassiveItem_XuMingDan*>(manager->PassiveItems().at(0).get());
    ASSERT_NE(prop, nullptr);
    EXPECT_FALSE(prop->HasApplied());
    // Waits at most five frames for the AI's hero; the extra step after the loop gives the copy a
    // frame to apply its bonus.
    for (int i = 0; i < 5 && manager->EnemyADou() == nullptr; ++i) StepFrames(1);
    ASSERT_NE(manager->EnemyADou(), nullptr);
    StepFrames(1);
    EXPECT_TRUE(prop->HasApplied());
    EXPECT_EQ(manager->ADou()->MaxHealth(), 8);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), 8);
    EXPECT_EQ(manager->EnemyADou()->MaxHealth(), 6);
    EXPECT_EQ(manager->EnemyADou()->CurrentHealth(), 6);
}

TEST_F(PassiveItem_XuMingDanTest, AnAICopyGivesTheAIsHeroTheLargerBonus) {
    LoadBattleScene();
    auto prop = Copy<game::PassiveItem_XuMingDan>("续命丹", GridFaction::Enemy);
    StepTicking(0.2f);
    EXPECT_EQ(manager->EnemyADou()->MaxHealth(), 8);
    EXPECT_EQ(manager->ADou()->MaxHealth(), 6);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), 6);
}

TEST_F(PassiveItem_XuMingDanTest, WithoutTheOpponentsHeroNothingIsApplied) {
    LoadBattleScene();
    // Destroyed at once and not at the end of the frame, so the copy never sees this hero.
    engine::Object::DestroyImmediate(manager->EnemyADou()->gameObject());
    auto prop = Copy<game::PassiveItem_XuMingDan>("续命丹", GridFaction::Player);
    StepTicking(0.5f);
    EXPECT_FALSE(prop->HasApplied());
    // The player's own hero is there but keeps its 3 hearts: the bonus is not given by halves.
    EXPECT_EQ(manager->ADou()->MaxHealth(), 3);
}

}  // namespace
