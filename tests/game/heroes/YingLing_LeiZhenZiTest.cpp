/*
 * Tests a hero whose skill is cast by a timer and a random roll and sends its skeleton visual to a
 * target for three strikes on a square. MakeLeiZhenZi gives a short interval and a certain roll,
 * so tests step frames until IsRapidAttacking turns true and follow the skill from there. During
 * the skill the visual hangs at the scene root instead of under the hero. However the skill ends,
 * the hero has to take it back or destroy it, which the interruption tests check for pick-up,
 * deactivation and destruction.
 */
#include "game/heroes/YingLing_LeiZhenZi.h"

#include "tests/game/heroes/MythHeroTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::YingLing_LeiZhenZi;
using mythtest::HeroSpec;
using unittest::FRAME;
using unittest::FRAMES_PER_SECOND;

namespace {

constexpr const char* FAILED_ROLL = "[雷震子] 技能判定未触发";
constexpr const char* CAST = "[雷震子] 技能触发：发射并范围攻击三次";
// Unlike the default pose, so a visual put back at position zero or scale one fails the check.
const Vector3 VISUAL_LOCAL_POSITION{0.0f, 0.45f, 0.0f};
const Vector3 VISUAL_LOCAL_SCALE{0.7f, 0.7f, 1.0f};

class LeiZhenZiTest : public mythtest::MythHeroTest {
protected:
    // A hero with its skill visual as first child, a second child behind it, and no body (the
    // skill starts without a pre-delay). The skill is ready after `interval` seconds and always
    // rolls true unless a test scripts the rolls.
    YingLing_LeiZhenZi* MakeLeiZhenZi(HeroSpec spec, float interval = 0.25f, bool withVisual = true) {
        return MakeKind<YingLing_LeiZhenZi>(spec, [interval, withVisual](engine::GameObject& root, YingLing_LeiZhenZi& hero) {
            hero.skillInterval = interval;
            hero.skillTriggerChance = 1.0f;
            if (withVisual) {
                auto* visual = mythtest::AddSkeleton(root, "SkillVisual",
                                                     mythtest::MakeSkeleton({{"idle3", 0.5f}, {"animation", 0.25f}}));
                visual->transform()->SetLocalPosition(VISUAL_LOCAL_POSITION);
                visual->transform()->SetLocalScale(VISUAL_LOCAL_SCALE);
                visual->transform()->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
                hero.skeletonAnimation = visual;
            }
            // Created after the visual, which is therefore child 0. A visual that was merely
            // re-parented would land behind this one and fail the sibling index check.
            engine::GameObject::Create("Other", &root);
        });
    }
    engine::Transform* Visual(const YingLing_LeiZhenZi* hero) const { return hero->skeletonAnimation->transform(); }
    // Steps until the skill routine has ended (at most `seconds`).
    void StepUntilSkillEnds(const YingLing_LeiZhenZi* hero, float seconds = 3.0f) {
        // Gives up quietly at the limit; the caller's checks on the flag or the damage show
        // whether the skill ended.
        for (int i = 0; i < static_cast<int>(seconds * FRAMES_PER_SECOND) && hero->IsRapidAttacking(); ++i) {
            StepFrames(1, FRAME);
        }
    }
    void ExpectVisualBackAndHidden(const YingLing_LeiZhenZi* hero) {
        engine::Transform* visual = Visual(hero);
        EXPECT_EQ(visual->parent(), hero->transform());
        EXPECT_EQ(visual->GetSiblingIndex(), 0);
        EXPECT_EQ(visual->localPosition(), VISUAL_LOCAL_POSITION);
        EXPECT_EQ(visual->localScale(), VISUAL_LOCAL_SCALE);
        EXPECT_NEAR(visual->localEulerAngles().z, 30.0f, 0.01f);
        EXPECT_FALSE(visual->gameObject()->activeSelf());
        EXPECT_FALSE(hero->IsSkillVisualDetached());
        EXPECT_FALSE(hero->IsRapidAttacking());
    }
};

// ---- the timer and the roll ----

TEST_F(LeiZhenZiTest, NoCastBeforeEightSecondsOnTheBoardThenAFailedRollIsRepeatedEveryFrame) {
    YingLing_LeiZhenZi* hero = MakeLeiZhenZi({.speed = 0.0f}, 8.0f);
    hero->skillTriggerChance = 0.5f;
    EXPECT_FALSE(Visual(hero)->gameObject()->activeSelf()) << "hidden at creation";
    // The target is there before the hero is placed, so the missing cell is what holds the timer
    // at 0.
    AddMonster("M", 4, 0);
    StepSeconds(3.0f, FRAME);
    EXPECT_FLOAT_EQ(hero->SkillTimer(), 0.0f) << "the timer runs only on the board";

    Place(hero, 2, 1);
    // Against a chance of 0.5, 0.9 and 0.51 fail and 0.5 succeeds. A failed roll does not restart
    // the timer, so the next one comes a frame later and not after another 8 s.
    ScriptRandom({0.9, 0.51, 0.5});
    // One frame short of 8 s. Three numbers left means that no roll was made before the interval
    // was over.
    StepFrames(8 * FRAMES_PER_SECOND - 1, FRAME);
    EXPECT_EQ(logs().CountContaining("[雷震子]"), 0);
    EXPECT_EQ(engine::Random::ScriptedLeft(), 3u);
    StepFrames(1, FRAME);
    EXPECT_EQ(logs().CountContaining(FAILED_ROLL), 1);
    StepFrames(1, FRAME);
    EXPECT_EQ(logs().CountContaining(FAILED_ROLL), 2);
    EXPECT_FALSE(hero->IsRapidAttacking());
    StepFrames(1, FRAME);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, CAST)) << "a roll equal to the chance succeeds";
    EXPECT_EQ(logs().CountContaining(FAILED_ROLL), 2);
    EXPECT_TRUE(hero->IsRapidAttacking());
    EXPECT_LT(hero->SkillTimer(), 0.1f) << "the cast restarts the timer";
}

TEST_F(LeiZhenZiTest, NoNormalAttackAndAStillTimerDuringTheSkillThenTheTimerStartsFromZero) {
    YingLing_LeiZhenZi* hero = MakeLeiZhenZi({.damage = 1.0f, .speed = 2.0f}, 3.0f);
    herotest::RecordingWeapon* weapon = Arm(hero, game::WeaponType::剑);
    Place(hero, 2, 1);
    AddMonster("M", 4, 0);
    while (!hero->IsRapidAttacking()) StepFrames(1, FRAME);
    EXPECT_FALSE(hero->IsCanAttack());
    const auto started = [weapon] { return std::count(weapon->calls.begin(), weapon->calls.end(), "started"); };
    const auto startedAtCast = started();
    EXPECT_GT(startedAtCast, 0);
    int skillFrames = 0;
    while (hero->IsRapidAttacking()) {
        EXPECT_FLOAT_EQ(hero->AttackTimer(), 0.0f) << "frame " << skillFrames;
        StepFrames(1, FRAME);
        ++skillFrames;
        // A skill that does not end within 3 s fails here instead of looping forever.
        ASSERT_LT(skillFrames, 3 * FRAMES_PER_SECOND);
    }
    EXPECT_GT(skillFrames, FRAMES_PER_SECOND / 2) << "flight, three strikes and the last animation";
    EXPECT_EQ(started(), startedAtCast);
    EXPECT_FLOAT_EQ(hero->AttackTimer(), 0.0f);
    // The period is 0.5 s. Halfway through it the timer reads 0.25, so it kept nothing from before
    // the cast. The second step passes 0.5 s by one frame, which absorbs rounding in the summed
    // frame times, and starts one attack.
    StepFrames(FRAMES_PER_SECOND / 4, FRAME);
    EXPECT_FLOAT_EQ(hero->AttackTimer(), 0.25f);
    StepFrames(FRAMES_PER_SECOND / 4 + 1, FRAME);
    EXPECT_EQ(started(), startedAtCast + 1) << "a whole period after the restore";
}

// ---- the strikes ----

TEST_F(LeiZhenZiTest, ThreeStrikesOnTheSquareAroundTheTargetForTheRoundedDamage) {
    struct Row {
        float damage;
        float perStrike;
    };
    // Halves round to the even number: 2.5 gives 2 and 3.5 gives 4, while 0.3 gives 0. Three
    // strikes add up to 6, 12 and 0.
    for (const Row row : {Row{2.5f, 2.0f}, Row{3.5f, 4.0f}, Row{0.3f, 0.0f}}) {
        SCOPED_TRACE(row.damage);
        if (engine::FindObjectOfType<game::GirdRoadPath>() == nullptr) AddRoadPath();
        YingLing_LeiZhenZi* hero = MakeLeiZhenZi({.damage = row.damage, .speed = 0.0f});
        herotest::RecordingWeapon* weapon = Arm(hero, game::WeaponType::剑);
        Place(hero, 2, 1);
        Monster* target = AddMonster("Target", 4, 0);
        // The half side is 0.5. Edge stands on a corner, about 0.71 from the centre, where a
        // circle of radius 0.5 would miss it; Outside, 0.52 to the side, is missed.
        Monster* edge = AddMonster("Edge", 4, 0, GridFaction::Player, 1000.0f, {-0.5f, 0.5f, 0.0f});
        Monster* outside = AddMonster("Outside", 4, 0, GridFaction::Player, 1000.0f, {-0.52f, 0.0f, 0.0f});
        Monster* enemy = AddMonster("Enemy", 4, 0, GridFaction::Enemy);
        StepFrames(1, FRAME);
        while (!hero->IsRapidAttacking()) StepFrames(1, FRAME);
        // Stops as soon as the skill is over, so that a second cast after the short interval adds
        // no strikes.
        StepUntilSkillEnds(hero);
        EXPECT_FLOAT_EQ(Lost(target), 3 * row.perStrike);
        EXPECT_FLOAT_EQ(Lost(edge), 3 * row.perStrike) << "the square's edge belongs to it";
        EXPECT_FLOAT_EQ(Lost(outside), 0.0f);
        EXPECT_FLOAT_EQ(Lost(enemy), 0.0f);
        EXPECT_EQ(std::count(weapon->calls.begin(), weapon->calls.end(), "hit Target"), 3)
            << "each strike reports its hits, a strike of 0 too";
        EXPECT_EQ(logs().CountContaining("[雷震子] 技能连击 3/3"), 1);
        // Cell, monsters and log are cleared for the next row, which expects exactly one line for
        // its third strike.
        Cell(2, 1)->TakeItem();
        engine::Object::Destroy(hero->gameObject());
        for (Monster* monster : {target, edge, outside, enemy}) engine::Object::Destroy(monster->gameObject());
        manager->currentWaveMonsters.clear();
        logs().Clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(LeiZhenZiTest, TheSquareStaysWhereTheTargetStoodAtTheRoll) {
    YingLing_LeiZhenZi* hero = MakeLeiZhenZi({.damage = 5.0f, .speed = 0.0f});
    Place(hero, 2, 1);
    Monster* target = AddMonster("Target", 4, 0);
    StepFrames(1, FRAME);
    while (Lost(target) == 0.0f) StepFrames(1, FRAME);
    // The first strike has just landed. Two rows away the target escapes the other two and loses
    // 5, not 15, so the strikes do not follow it.
    MoveMonster(target, CellCentre(4, 2));
    StepUntilSkillEnds(hero);
    EXPECT_FLOAT_EQ(Lost(target), 5.0f);
}

TEST_F(LeiZhenZiTest, TheVisualStrikesAtTheTargetAtTwiceItsSizeAndComesBackInItsOldPose) {
    YingLing_LeiZhenZi* hero = MakeLeiZhenZi({.speed = 0.0f});
    hero->skillAttackAnimationOffset = {0.1f, 0.2f};
    Place(hero, 2, 1);
    Monster* target = AddMonster("Target", 4, 0);
    StepFrames(1, FRAME);
    while (!hero->IsRapidAttacking()) StepFrames(1, FRAME);
    engine::Transform* visual = Visual(hero);
    EXPECT_TRUE(visual->gameObject()->activeSelf());
    EXPECT_EQ(visual->parent(), nullptr) << "at the scene root during the flight";
    while (Lost(target) == 0.0f) StepFrames(1, FRAME);
    EXPECT_EQ(visual->parent(), nullptr);
    // Taken at the first strike. Without a parent the local scale is the world scale, and the 30
    // degree tilt is gone until the visual returns.
    const Vector3 at = visual->position();
    EXPECT_NEAR(at.x, target->transform()->position().x + 0.1f, 0.0001f);
    EXPECT_NEAR(at.y, target->transform()->position().y + 0.2f, 0.0001f);
    EXPECT_EQ(visual->localScale(), VISUAL_LOCAL_SCALE * 2.0f);
    EXPECT_NEAR(visual->eulerAngles().z, 0.0f, 0.01f);
    StepUntilSkillEnds(hero);
    ExpectVisualBackAndHidden(hero);
}

// ---- interruptions ----

TEST_F(LeiZhenZiTest, AHeroPickedUpDuringTheFlightStrikesNothingAndGetsItsVisualBack) {
    YingLing_LeiZhenZi* hero = MakeLeiZhenZi({.damage = 5.0f, .speed = 0.0f});
    // Slow enough that the visual is still under way after ten frames, so the pick-up comes before
    // the first strike.
    hero->skillLaunchSpeed = 1.0f;
    Place(hero, 2, 1);
    Monster* target = AddMonster("Target", 4, 0);
    StepFrames(1, FRAME);
    while (!hero->IsRapidAttacking()) StepFrames(1, FRAME);
    StepFrames(10, FRAME);
    Cell(2, 1)->TakeItem();
    StepFrames(1, FRAME);
    ExpectVisualBackAndHidden(hero);
    StepSeconds(1.0f, FRAME);
    EXPECT_FLOAT_EQ(Lost(target), 0.0f);
    EXPECT_EQ(logs().CountContaining("技能连击"), 0);
}

TEST_F(LeiZhenZiTest, AHeroDisabledOrDestroyedMidSkillLeavesNoVisualBehind) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        YingLing_LeiZhenZi* hero = MakeLeiZhenZi({.damage = 5.0f, .speed = 0.0f});
        Place(hero, 2, 1);
        Monster* target = AddMonster("Target", 4, 0);
        StepFrames(1, FRAME);
        while (Lost(target) == 0.0f) StepFrames(1, FRAME);
        hero->skillInterval = 100.0f;   // no second cast
        // At the scene root the visual is no child of the hero and would survive its destruction,
        // so the hero has to remove it itself.
        const engine::Ref<engine::GameObject> visual(Visual(hero)->gameObject());
        ASSERT_EQ(visual->transform()->parent(), nullptr);
        if (destroy) {
            Cell(2, 1)->TakeItem();
            engine::Object::Destroy(hero->gameObject());
            StepFrames(1, FRAME);
            EXPECT_FALSE(visual) << "destroyed with its hero";
        } else {
            hero->gameObject()->SetActive(false);
            // Checked without stepping a frame: the deactivation itself has to bring the visual
            // back.
            ExpectVisualBackAndHidden(hero);
            hero->gameObject()->SetActive(true);
            StepSeconds(1.0f, FRAME);
            EXPECT_FALSE(visual->activeSelf());
            Cell(2, 1)->TakeItem();
            engine::Object::Destroy(hero->gameObject());
        }
        // Leaves time for the two remaining strikes, had the skill run on after the interruption.
        StepSeconds(1.0f, FRAME);
        EXPECT_FLOAT_EQ(Lost(target), 5.0f) << "no strike after the first";
        engine::Object::Destroy(target->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(LeiZhenZiTest, WithoutAVisualTheSkillEndsAfterThePreDelayWithoutDamage) {
    // The last argument leaves skeletonAnimation unset, and without a body there is no pre-delay.
    // The cast at 0.25 s is logged and over by 0.5 s, with no strike on a target that stands in
    // range.
    YingLing_LeiZhenZi* hero = MakeLeiZhenZi({.damage = 5.0f, .speed = 0.0f}, 0.25f, false);
    Place(hero, 2, 1);
    Monster* target = AddMonster("Target", 4, 0);
    StepSeconds(0.5f, FRAME);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, CAST));
    EXPECT_FALSE(hero->IsRapidAttacking());
    EXPECT_FLOAT_EQ(Lost(target), 0.0f);
}

}  // namespace
