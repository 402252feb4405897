/*
 * Checks when a meteor becomes able to strike, whom it strikes and when it disappears. MakeMeteor
 * leaves Init to the test, because Init both sets the side and disarms the meteor by disabling its
 * collider for half a second. Without that call the meteor is live at once for the player's side.
 * After contact the kill and the meteor's own removal follow at separate, later moments.
 */
#include "game/match/Meteor.h"

#include "game/match/BoardPropTemplates.h"
#include "tests/game/match/PropTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"

using game::GridFaction;
using game::Meteor;
using game::Monster;
using proptest::FRAME;

namespace {

class MeteorTest : public proptest::PropTest {
protected:
    Meteor* MakeMeteor() {
        engine::GameObject* object = engine::Templates::Instantiate(game::BoardPropTemplates::Meteor, CellCentre(3, 0),
                                                                    engine::Quaternion::identity());
        return object->GetComponent<Meteor>();
    }
};

TEST_F(MeteorTest, InitDisarmsItForHalfASecondThenItStrikesLethallyAndGoes) {
    const engine::Ref<Monster> monster(AddMonster(CellCentre(3, 0)));
    Meteor* meteor = MakeMeteor();
    const engine::Ref<Meteor> alive(meteor);
    meteor->Init(GridFaction::Player);
    ASSERT_NE(meteor->Collider(), nullptr);
    EXPECT_FALSE(meteor->Collider()->enabled());
    // The steps add up to a timeline from Init: not triggered at 0.45 s, triggered at 0.55 s with
    // the monster still present, monster gone at 0.7 s, meteor present at 1.0 s and gone at 1.25
    // s.
    StepSeconds(0.45f, FRAME);
    EXPECT_FALSE(meteor->HasTriggered());
    StepSeconds(0.1f, FRAME);
    EXPECT_TRUE(meteor->Collider()->enabled());
    EXPECT_TRUE(meteor->HasTriggered());
    EXPECT_TRUE(monster);
    StepSeconds(0.15f, FRAME);
    EXPECT_FALSE(monster) << "killed and gone";
    StepSeconds(0.3f, FRAME);
    EXPECT_TRUE(alive);
    StepSeconds(0.25f, FRAME);
    EXPECT_FALSE(alive);
}

TEST_F(MeteorTest, WithoutInitItIsLiveForThePlayerSide) {
    Meteor* meteor = MakeMeteor();
    EXPECT_EQ(meteor->OwnerFaction(), GridFaction::Player);
    // Far above the 100 HP the surviving monster shows below, so one hit kills.
    EXPECT_EQ(meteor->damage, 999);
    const engine::Ref<Monster> enemy(AddMonster(CellCentre(3, 0), GridFaction::Enemy));
    const engine::Ref<Monster> player(AddMonster(CellCentre(3, 0), GridFaction::Player));
    // Shorter than the half second of disarming after Init, so a kill by now proves that no such
    // delay applied.
    StepSeconds(0.3f, FRAME);
    EXPECT_TRUE(meteor->HasTriggered());
    EXPECT_FALSE(player) << "killed and gone";
    ASSERT_TRUE(enemy);
    EXPECT_FLOAT_EQ(enemy->HP, 100.0f);
}

TEST_F(MeteorTest, AnEnemyMeteorSparesThePlayersMonsters) {
    Meteor* meteor = MakeMeteor();
    meteor->Init(GridFaction::Enemy);
    Monster* player = AddMonster(CellCentre(3, 0), GridFaction::Player);
    // Runs past the half second of disarming, so the monster is spared because of its side and not
    // because the collider was still off.
    StepSeconds(1.0f, FRAME);
    EXPECT_FALSE(meteor->HasTriggered());
    EXPECT_FLOAT_EQ(player->HP, 100.0f);
}

}  // namespace
