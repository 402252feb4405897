/*
 * Tests an arrow's flight from launch to hit: it follows a moving target in an arc, turns along
 * its path and deals its damage at the end. Launch fixes the duration, so the tests count frames:
 * 15 steps bring the arrow onto the target, and the 16th deals the damage and removes the arrow.
 */
#include "game/heroes/Arrow.h"

#include "game/heroes/SoldierTemplates.h"
#include "tests/game/heroes/UnitTestSupport.h"

#include "engine/core/Templates.h"

using engine::GameObject;
using game::Arrow;
using game::GridFaction;
using game::Monster;
using unittest::FRAME;

namespace {

class ArrowTest : public unittest::UnitTest {
protected:
    Arrow* Launch(Monster* target, int damage) {
        GameObject* object = engine::Templates::Instantiate(game::SoldierTemplates::ArrowProjectile);
        auto* arrow = object->GetComponent<Arrow>();
        // Set before Launch, so the flight starts with the duration that the frame counts below
        // rely on.
        arrow->flightDuration = 0.25f;   // 16 frames
        arrow->Launch(target, damage, CellCentre(0, 0));
        return arrow;
    }
};

TEST_F(ArrowTest, FollowsAMovingTargetAndHitsItOneFrameAfterTheFlight) {
    Monster* target = AddMonster("Target", 3, 0, GridFaction::Player, 50.0f);
    StepFrames(1, FRAME);
    const engine::Ref<Arrow> arrow = Launch(target, 12);
    StepFrames(7, FRAME);
    EXPECT_GT(arrow->transform()->position().y, CellCentre(0, 0).y) << "flies an arc";
    // Moved in mid-flight, after 7 of 15 steps, so an arrow that aimed at the launch position
    // would miss the check below.
    MoveMonster(target, CellCentre(3, 2));
    StepFrames(8, FRAME);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->transform()->position(), CellCentre(3, 2)) << "bent towards the new position";
    EXPECT_FLOAT_EQ(target->HP, 50.0f);
    StepFrames(1, FRAME);
    // 50 - 12 = 38; the health was still untouched one frame earlier, with the arrow already on
    // the target.
    EXPECT_FLOAT_EQ(target->HP, 38.0f);
    EXPECT_FALSE(arrow);
}

TEST_F(ArrowTest, PointsWhereItFlies) {
    Monster* target = AddMonster("Target", 4, 0, GridFaction::Player, 50.0f);
    StepFrames(1, FRAME);
    Arrow* arrow = Launch(target, 1);
    StepFrames(1, FRAME);
    const float heading = arrow->transform()->eulerAngles().z;
    EXPECT_GT(heading, 0.0f);
    EXPECT_LT(heading, 90.0f) << "rising to the right at the start of the arc";
}

TEST_F(ArrowTest, ATargetThatIsGoneGetsNothingAndTheArrowStillLands) {
    Monster* target = AddMonster("Target", 3, 0, GridFaction::Player, 50.0f);
    StepFrames(1, FRAME);
    const engine::Ref<Arrow> arrow = Launch(target, 12);
    StepFrames(4, FRAME);
    // Noted before the target is destroyed: the arrow must finish its flight at this point.
    const engine::Vector3 lastSeen = target->transform()->position();
    engine::Object::Destroy(target->gameObject());
    StepFrames(11, FRAME);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->transform()->position(), lastSeen);
    StepFrames(1, FRAME);
    EXPECT_FALSE(arrow);
}

}  // namespace
