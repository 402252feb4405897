/*
 * Stands monsters on a road, steps simulated time, and reads the results back from the monsters,
 * the log and objects found by name. The first group of tests goes through the prop: a copy
 * belongs to one side, and ticking it decides whether a monster is near enough to the end of that
 * side's road to start the rain. The second group leaves the prop out and calls Init on a strike
 * sequence directly with a made-up road, so strike order, timing, argument limits and effect
 * lifetime can be checked alone. Both groups load the battle scene and stop the waves before
 * placing monsters. Several checks depend on how much time has passed, because sequences and
 * effects remove themselves.
 */
#include "game/props/PassiveItem_YunShi.h"

#include "game/match/ADouController.h"
#include "game/props/RainstormStrikeSequence.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"

#include <string>
#include <vector>

using engine::LogLevel;
using game::GridFaction;

namespace {

// A monster the rain killed may already be gone.
bool Killed(const engine::Ref<game::Monster>& monster) { return !monster || monster->IsDead(); }

class PassiveItem_YunShiTest : public proptest::PassivePropTest {
protected:
    void SetUp() override {
        PassivePropTest::SetUp();
        LoadBattleScene();
        StopWaves();
    }
    // Finds a side's running sequence by its object name. Null means either that none started or
    // that it has already finished, so tests that must tell these apart also read HasTriggered.
    static engine::GameObject* Storm(GridFaction side) {
        return engine::GameObject::Find(std::string("暴风雨_") + game::GridFactionName(side));
    }
    static int EffectCount() {
        int count = 0;
        for (const auto* skeleton : engine::FindObjectsOfType<engine::SkeletonAnimation>()) {
            if (skeleton->gameObject()->name().rfind("暴风雨特效_", 0) == 0) ++count;
        }
        return count;
    }
};

// With the defaults a monster nearest one of the road's last three points sets it off.
TEST_F(PassiveItem_YunShiTest, AMonsterNearTheRoadsEndTriggersTheRain) {
    struct Row {
        const char* name;
        float triggerDistanceCells;
        int pointsFromEnd;   // the monster stands on the road point this far before the last
        bool triggers;
    };
    // A row triggers when pointsFromEnd is no greater than the whole part of the distance. 2.0
    // reaches offsets 0, 1 and 2, so offset 3 stays out; 2.9 is cut to 2 and gives the same
    // answer; -1 does not even reach offset 0.
    const Row rows[] = {
        {"on the last point", 2.0f, 0, true},
        {"two points before the last", 2.0f, 2, true},
        {"three points before the last", 2.0f, 3, false},
        {"the whole part of the distance counts", 2.9f, 3, false},
        {"a distance of 0: the last point only", 0.0f, 1, false},
        {"a negative distance never triggers", -1.0f, 0, false},
        {"a distance past the road's start: anywhere", 1000.0f, 12, true},
    };
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(game::GridFactionName(side)) + ": " + row.name);
            const auto& road = Road(side);
            // The largest offset in the table is 12, which reads index size - 13. With 14 points
            // that is index 1, so no row can run off the front of the road.
            ASSERT_GE(road.size(), 14u);
            auto prop = Copy<game::PassiveItem_YunShi>("陨石", side);
            prop->triggerDistanceCells = row.triggerDistanceCells;
            // The other side's monster stands on the last point of this side's road and is ticked
            // alone first. If the prop triggers at this stage, it has failed to filter monsters by
            // side.
            game::Monster* other = StandingMonster(road.at(road.size() - 1), side == GridFaction::Player ? GridFaction::Enemy : GridFaction::Player);
            StepTicking(0.2f);
            EXPECT_FALSE(prop->HasTriggered()) << "the other side's monster";
            // Held in a Ref because the rain may destroy the monster during the step; a raw
            // pointer could not be tested for that afterwards.
            const engine::Ref<game::Monster> monster(StandingMonster(road.at(road.size() - 1 - static_cast<size_t>(row.pointsFromEnd)), side));
            StepTicking(0.2f);
            EXPECT_EQ(prop->HasTriggered(), row.triggers);
            // Either sign proves that the rain started. A monster on the last point is never
            // struck, so in that row the running sequence is the evidence, while elsewhere the
            // monster may already have been killed.
            EXPECT_EQ(Storm(side) != nullptr || Killed(monster), row.triggers);
            engine::Object::Destroy(other->gameObject());
            if (monster) engine::Object::Destroy(monster->gameObject());
            Release(prop);
            // Three seconds let a running sequence and its effects finish, so that the next row's
            // lookup by name cannot find this row's storm.
            StepFrames(30, 0.1f);
            // Entries whose monsters have been destroyed are dropped, so each row starts without
            // leftovers in the list that the match keeps.
            std::erase_if(manager->currentWaveMonsters, [](const auto& entry) { return !entry; });
        }
    }
}

// The prop is locked for the rest of the match; a second monster at the end sets off nothing.
TEST_F(PassiveItem_YunShiTest, TheRainComesOnceAndLocksTheProp) {
    auto prop = Copy<game::PassiveItem_YunShi>("陨石", GridFaction::Player);
    EXPECT_FALSE(prop->IsCoolingDown());
    const auto& road = Road(GridFaction::Player);
    game::Monster* first = StandingMonster(road.at(road.size() - 2), GridFaction::Player);
    StepTicking(0.1f);
    ASSERT_TRUE(prop->HasTriggered());
    // The lock is an ordinary cooldown too long to run out in a match. That is why the usual
    // cooldown readings still work: 0.1 s out of 3.156e7 s is far below the 0.001 allowed for
    // progress.
    EXPECT_FLOAT_EQ(prop->CooldownDuration(), 3.156e7f);
    EXPECT_TRUE(prop->IsCoolingDown());
    EXPECT_LT(prop->CooldownProgress(), 0.001f);
    EXPECT_TRUE(first->IsDead()) << "the first strike falls on the point before the last";
    // With the default of eight strikes 0.1 s apart, the last one falls 0.7 s after the first, so
    // 2 s leave ample room.
    StepTicking(2.0f);
    EXPECT_EQ(Storm(GridFaction::Player), nullptr) << "the sequence goes after its last strike";

    game::Monster* second = StandingMonster(road.at(road.size() - 2), GridFaction::Player);
    StepTicking(60.0f, 0.5f);
    EXPECT_FALSE(second->IsDead());
    EXPECT_EQ(Storm(GridFaction::Player), nullptr);
    EXPECT_TRUE(prop->IsCoolingDown());
}

TEST_F(PassiveItem_YunShiTest, NothingHappensWithoutTheOwnersHeroOrWithoutEffectData) {
    // Built step by step because the skeleton path has to be emptied before OnInit runs.
    auto prop = CopyOf<game::PassiveItem_YunShi>("陨石");
    prop->rainEffectSkeleton.clear();
    Keep(prop);
    prop->OnInit(GridFaction::Player);
    const auto& road = Road(GridFaction::Player);
    game::Monster* monster = StandingMonster(road.at(road.size() - 2), GridFaction::Player);
    StepTicking(0.2f);
    // Missing effect data does not save the prop: it is marked as used and locked, yet no sequence
    // is created and the monster lives.
    EXPECT_TRUE(prop->HasTriggered()) << "used up all the same";
    EXPECT_TRUE(prop->IsCoolingDown());
    EXPECT_FALSE(monster->IsDead());
    EXPECT_EQ(Storm(GridFaction::Player), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[陨石] 没有配置暴风雨特效的骨骼数据"));

    // Removed immediately, so that the hero is already gone when the copy for that side is made
    // and first ticked.
    engine::Object::DestroyImmediate(manager->EnemyADou()->gameObject());
    auto enemyProp = Copy<game::PassiveItem_YunShi>("陨石", GridFaction::Enemy);
    const auto& enemyRoad = Road(GridFaction::Enemy);
    // The monster stands where the rain would start, so the missing hero is what holds it back.
    // Unlike the case above, the prop is not used up and can still trigger later.
    StandingMonster(enemyRoad.at(enemyRoad.size() - 2), GridFaction::Enemy);
    StepTicking(0.5f);
    EXPECT_FALSE(enemyProp->HasTriggered()) << "waits for the owner's hero";
}

class RainstormStrikeSequenceTest : public proptest::PassivePropTest {
protected:
    void SetUp() override {
        PassivePropTest::SetUp();
        LoadBattleScene();
        StopWaves();
        skeleton = engine::Assets::Load<engine::SkeletonData>("Effects/Props/YunShiRain");
        ASSERT_TRUE(skeleton);
        // Five points two units apart, with x running from -20 to -12. A monster placed a fraction
        // of a unit off a point is still clearly nearest to that point.
        for (int i = 0; i < 5; ++i) path.push_back({-20.0f + 2.0f * static_cast<float>(i), -20.0f, 0.0f});
    }
    // Init makes the first strike itself, so when this returns the first point has been hit and
    // its effect exists, without a frame having passed. The sequence destroys itself after its
    // last strike; callers that step frames and then ask about it must hold it in a Ref.
    game::RainstormStrikeSequence* Strike(const std::vector<engine::Vector3>& road, int count, float interval,
                                          std::shared_ptr<const engine::SkeletonData> data) {
        auto* sequence = engine::GameObject::Create("暴风雨_Player")->AddComponent<game::RainstormStrikeSequence>();
        sequence->Init(road, GridFaction::Player, std::move(data), "animation", count, interval, 99999);
        return sequence;
    }
    std::shared_ptr<const engine::SkeletonData> skeleton;
    std::vector<engine::Vector3> path;
};

// A road of 5 points and 8 strikes: points 3, 2, 1 and 0, backwards; the last is never struck.
TEST_F(RainstormStrikeSequenceTest, StrikesRunBackwardsFromThePointBeforeTheEndCappedByTheRoad) {
    std::vector<engine::Ref<game::Monster>> monsters;
    // The offset of 0.3 and 0.2 shows that a monster need not stand exactly on a point to be hit
    // by its strike.
    for (const engine::Vector3& point : path) monsters.emplace_back(StandingMonster(point + engine::Vector3(0.3f, 0.2f, 0.0f), GridFaction::Player));
    game::Monster* enemy = StandingMonster(path[2], GridFaction::Enemy);
    const engine::Ref<game::RainstormStrikeSequence> sequence = Strike(path, 8, 0.1f, skeleton);
    EXPECT_TRUE(Killed(monsters[3]));
    EXPECT_FALSE(Killed(monsters[2]));
    const engine::GameObject* firstEffect = engine::GameObject::Find("暴风雨特效_1");
    ASSERT_NE(firstEffect, nullptr);
    // The number in an effect's name counts strikes from 1 and is not a road index: effect 1 lies
    // on path[3], effect 4 on path[0].
    EXPECT_NEAR(engine::Vector3::Distance(firstEffect->transform()->position(), path[3]), 0.0f, 1e-4f);
    const auto* skeletonAnimation = firstEffect->GetComponent<engine::SkeletonAnimation>();
    EXPECT_EQ(skeletonAnimation->sortingOrder(), 100);
    ASSERT_NE(skeletonAnimation->animationState()->GetCurrent(0), nullptr);
    EXPECT_EQ(skeletonAnimation->animationState()->GetCurrent(0)->animationName(), "animation");
    StepFrames(1, 0.1f);
    EXPECT_TRUE(Killed(monsters[2]));
    EXPECT_FALSE(Killed(monsters[1]));
    // Two of these frames bring the strikes on path[1] and path[0]; the third leaves room for the
    // sequence to be removed.
    StepFrames(3, 0.1f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Killed(monsters[static_cast<size_t>(i)])) << i;
    EXPECT_FALSE(Killed(monsters[4])) << "the road's last point";
    EXPECT_FALSE(enemy->IsDead()) << "only its own side's monsters";
    EXPECT_NE(engine::GameObject::Find("暴风雨特效_4"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("暴风雨特效_5"), nullptr);
    // The sequence is gone while its fourth effect is still in the scene, so effects must not
    // depend on the sequence that made them.
    EXPECT_FALSE(sequence);
    StepFrames(8, 0.1f);
    EXPECT_EQ(engine::GameObject::Find("暴风雨特效_4"), nullptr) << "an effect lives its animation and 0.1 s";
}

TEST_F(RainstormStrikeSequenceTest, AnIntervalOfZeroStrikesEverythingAtOnceAndArgumentsAreFloored) {
    std::vector<engine::Ref<game::Monster>> monsters;
    for (const engine::Vector3& point : path) monsters.emplace_back(StandingMonster(point, GridFaction::Player));
    // The interval of -1 is raised to 0, so both strikes happen inside Init: path[3] and path[2]
    // are hit before any frame, and path[1] is beyond the count of 2.
    auto* sequence = Strike(path, 2, -1.0f, skeleton);
    EXPECT_EQ(sequence->Interval(), 0.0f);
    EXPECT_TRUE(Killed(monsters[3]));
    EXPECT_TRUE(Killed(monsters[2]));
    EXPECT_FALSE(Killed(monsters[1]));

    auto* floored = engine::GameObject::Create("x")->AddComponent<game::RainstormStrikeSequence>();
    // Count and damage are each raised to at least 1, from -4 and -7. The empty road and null
    // skeleton must be accepted without a crash.
    floored->Init({}, GridFaction::Player, nullptr, "animation", -4, 0.5f, -7);
    EXPECT_EQ(floored->StrikeCount(), 1);
    EXPECT_EQ(floored->Damage(), 1);
    const engine::Ref<game::RainstormStrikeSequence> flooredRef(floored);
    StepFrames(1);
    EXPECT_FALSE(flooredRef) << "no point to strike: gone at once";
}

// Monsters that the first hit kills leave the live list during the strike; the others are hit all the same.
TEST_F(RainstormStrikeSequenceTest, EveryMonsterOnTheStruckPointIsHitThoughOthersDie) {
    std::vector<game::Monster*> crowd;
    for (int i = 0; i < 4; ++i) crowd.push_back(StandingMonster(path[3] + engine::Vector3(0.1f * static_cast<float>(i), 0.0f, 0.0f), GridFaction::Player));
    Strike(path, 1, 0.1f, skeleton);
    // No frame has passed since the strike, so the dead monsters can still be read through raw
    // pointers.
    for (const game::Monster* monster : crowd) EXPECT_TRUE(monster->IsDead());
}

TEST_F(RainstormStrikeSequenceTest, AnEffectWithoutTheNamedAnimationPlaysTheFirstAndWithoutAnyLivesOneSecond) {
    auto* sequence = engine::GameObject::Create("暴风雨_Player")->AddComponent<game::RainstormStrikeSequence>();
    sequence->Init(path, GridFaction::Player, skeleton, "missing", 1, 0.0f, 1);
    const engine::GameObject* effect = engine::GameObject::Find("暴风雨特效_1");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetComponent<engine::SkeletonAnimation>()->animationState()->GetCurrent(0)->animationName(), "animation");

    auto empty = std::make_shared<engine::SkeletonData>();
    empty->Finish();
    // Both sequences name their first effect alike. A second of frames clears the old one, so the
    // next lookup finds the new effect.
    StepFrames(10, 0.1f);
    auto* bare = engine::GameObject::Create("暴风雨_Player")->AddComponent<game::RainstormStrikeSequence>();
    bare->Init(path, GridFaction::Player, empty, "animation", 1, 0.0f, 1);
    const engine::Ref<engine::GameObject> bareEffect(engine::GameObject::Find("暴风雨特效_1"));
    ASSERT_TRUE(bareEffect);
    // The checks at 0.9 s and 1.1 s lie on either side of the one-second lifetime, so the result
    // does not hang on rounding at exactly 1 s.
    StepFrames(9, 0.1f);
    EXPECT_TRUE(bareEffect);
    StepFrames(2, 0.1f);
    EXPECT_FALSE(bareEffect);
}

}  // namespace
