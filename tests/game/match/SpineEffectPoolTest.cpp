/*
 * Drives the pool of skeletal effects through its static facade and checks what its runner holds
 * afterwards. A play takes an idle instance of the wanted type or makes one, and the instance goes
 * back to idle when its animation ends, its handle is stopped or, for a loop, its target is gone.
 * The tests read this from two counters: CreatedCount does not fall when an instance returns,
 * while IdleCount is kept per type. Time moves only when a test steps frames or seconds, so plays
 * started without a step between them overlap.
 */
#include "game/match/SpineEffectPool.h"

#include "game/GameContent.h"
#include "game/match/PooledSpineEffect.h"
#include "game/match/PooledSpineEffectType.h"
#include "game/match/SpineEffectPoolRunner.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

using engine::GameObject;
using engine::Vector3;
using game::PooledSpineEffect;
using game::PooledSpineEffectType;
using game::SpineEffectPool;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

class SpineEffectPoolTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        monster = GameObject::Create("Monster");
        // The position is the base for the values expected below: an offset of 1 in y puts an
        // effect at 3 + 1 = 4.
        monster->transform()->SetPosition({2.0f, 3.0f, 0.0f});
    }
    game::SpineEffectPoolRunner* Runner() { return SpineEffectPool::GetRunner(); }
    float AnimationLength(PooledSpineEffectType type) {
        // Reads the length from the skeleton asset rather than from the pool, so the durations the
        // pool returns are compared with an independent source. The result of FindAnimation is
        // used unchecked, so the asset must have an animation of this name.
        return engine::Assets::Load<engine::SkeletonData>(game::PooledSpineEffectPath(type))->FindAnimation("animation")->duration;
    }

    GameObject* monster = nullptr;
};

TEST_F(SpineEffectPoolTest, EveryShippedEffectPlaysItsAnimation) {
    const PooledSpineEffectType types[] = {
        PooledSpineEffectType::EnemyHurt,    PooledSpineEffectType::EnemyStun,          PooledSpineEffectType::AllyStun,
        PooledSpineEffectType::EnemyBurn,    PooledSpineEffectType::KongXuanHeal,       PooledSpineEffectType::CharacterPlacement,
        PooledSpineEffectType::CharacterMerge,
    };
    for (PooledSpineEffectType type : types) {
        // Adds the effect's path to a failure message, since the same checks run for seven types.
        SCOPED_TRACE(game::PooledSpineEffectPath(type));
        PooledSpineEffect* effect = Runner()->Acquire(type);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(effect->skeletonAnimation);
        // Checks the name stored on the component against the skeleton it points to. A mismatch
        // would make the play end at once, as the last test of this group shows.
        EXPECT_TRUE(effect->skeletonAnimation->HasAnimation(effect->animationName));
        EXPECT_GT(AnimationLength(type), 0.0f);
        Runner()->Release(effect);
    }
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0) << logs().Dump();
    EXPECT_EQ(logs().Count(engine::LogLevel::Error), 0) << logs().Dump();
}

TEST_F(SpineEffectPoolTest, TheRunnerIsPersistentAndMadeAgainWhenDestroyed) {
    game::SpineEffectPoolRunner* runner = Runner();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->gameObject()->name(), "Spine Effect Pool");
    EXPECT_EQ(runner->gameObject()->scene(), &world().PersistentScene());
    EXPECT_EQ(Runner(), runner);
    // The raw pointer cannot tell that its object is gone, so a Ref is taken before the
    // destruction. It turns false once the object is dead.
    const engine::Ref<game::SpineEffectPoolRunner> old(runner);
    engine::Object::Destroy(runner->gameObject());
    StepFrames(1);
    EXPECT_FALSE(old);
    game::SpineEffectPoolRunner* again = Runner();
    ASSERT_NE(again, nullptr);
    // Liveness is checked, not a different address, because the new runner may be allocated where
    // the old one was.
    EXPECT_TRUE(again->IsAlive());
}

TEST_F(SpineEffectPoolTest, TwoHurtsInOneFrameMakeTwoInstancesThatReturnAndAreReused) {
    const float duration = SpineEffectPool::PlayEnemyHurt(monster->transform(), {});
    EXPECT_FLOAT_EQ(duration, AnimationLength(PooledSpineEffectType::EnemyHurt));
    SpineEffectPool::PlayEnemyHurt(monster->transform(), {});
    // No frame passed between the two plays, so the first instance is still out and the second
    // play has to make its own.
    EXPECT_EQ(Runner()->CreatedCount(), 2);
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyHurt), 0);

    // The extra 0.1 s is about six frames at 60 per second, enough to step past the end of the
    // animation despite rounding.
    StepSeconds(duration + 0.1f);
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyHurt), 2);

    // Each play ends before the next begins, so one idle instance is enough each time and the
    // total stays at 2.
    for (int i = 0; i < 5; ++i) {
        SpineEffectPool::PlayEnemyHurt(monster->transform(), {});
        StepSeconds(duration + 0.1f);
    }
    EXPECT_EQ(Runner()->CreatedCount(), 2) << "a steady stream reuses idle instances";
}

TEST_F(SpineEffectPoolTest, PrewarmedInstancesServeThePlaysAndPrewarmingAgainMakesNoMore) {
    SpineEffectPool::Prewarm(PooledSpineEffectType::EnemyHurt, 3);
    EXPECT_EQ(Runner()->CreatedCount(), 3);
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyHurt), 3);
    // Idle instances sit directly under the runner, so walking its children reaches the three just
    // made.
    for (int i = 0; i < Runner()->transform()->childCount(); ++i) {
        EXPECT_FALSE(Runner()->transform()->GetChild(i)->gameObject()->activeSelf()) << "idle instances wait inactive";
    }
    // Three exist already and 2 is below that, so nothing is made. Adding would have given 5.
    SpineEffectPool::Prewarm(PooledSpineEffectType::EnemyHurt, 2);
    EXPECT_EQ(Runner()->CreatedCount(), 3) << "the count is a total, not an addition";

    const float duration = SpineEffectPool::PlayEnemyHurt(monster->transform(), {});
    SpineEffectPool::PlayEnemyHurt(monster->transform(), {});
    SpineEffectPool::PlayEnemyHurt(monster->transform(), {});
    EXPECT_EQ(Runner()->CreatedCount(), 3);
    // Three plays in one frame use up the three prewarmed instances exactly; a fourth would have
    // had to make a new one.
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyHurt), 0);
    StepSeconds(duration + 0.1f);
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyHurt), 3);

    // Instances of one type do not serve another: with three hurt effects idle, the stun effect
    // still gets its own.
    SpineEffectPool::Prewarm(PooledSpineEffectType::EnemyStun, 1);
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyStun), 1);
    EXPECT_EQ(logs().Count(engine::LogLevel::Error), 0) << logs().Dump();
}

TEST_F(SpineEffectPoolTest, AOneShotFollowsItsTargetWithTheOffsets) {
    SpineEffectPool::PlayEnemyHurt(monster->transform(), {0.0f, 0.5f, 0.0f});
    // The search includes inactive objects, and front() is the right effect because just one has
    // been made in this world.
    PooledSpineEffect* effect = Runner()->GetComponentsInChildren<PooledSpineEffect>(true).front();
    // Set after the play began, so the check below also shows that the offset is read while
    // following and not just at the start.
    effect->visualOffset = {0.1f, 0.0f, 0.0f};
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    monster->transform()->SetPosition({-1.0f, 1.0f, 0.0f});
    StepFrames(1);
    // Target, play offset and visual offset add up: x = -1 + 0 + 0.1 = -0.9 and y = 1 + 0.5 + 0 =
    // 1.5.
    const Vector3 at = effect->transform()->position();
    EXPECT_FLOAT_EQ(at.x, -0.9f);
    EXPECT_FLOAT_EQ(at.y, 1.5f);
}

TEST_F(SpineEffectPoolTest, AStoppedLoopsInstanceIsReusedAndItsOldHandleIsStale) {
    game::PooledSpineEffectHandle first = SpineEffectPool::PlayEnemyStun(monster->transform(), {});
    ASSERT_TRUE(first.IsActive());
    PooledSpineEffect* effect = first.Effect();
    // A copy of the handle refers to the same play, so stopping through one ends the other too.
    game::PooledSpineEffectHandle stale = first;
    first.Stop();
    EXPECT_FALSE(first);
    EXPECT_FALSE(stale.IsActive());
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyStun), 1);

    game::PooledSpineEffectHandle second = SpineEffectPool::PlayEnemyStun(monster->transform(), {});
    // The second play gets the very same object, so the pointer cannot tell the two plays apart.
    // The old handle must still count as ended, or a late Stop() from its holder would cut off
    // somebody else's effect.
    EXPECT_EQ(second.Effect(), effect);
    EXPECT_FALSE(stale.IsActive());
    stale.Stop();
    EXPECT_TRUE(second.IsActive()) << "a stale handle leaves the newer play running";
    StepSeconds(3.0f);
    EXPECT_TRUE(second.IsActive()) << "a loop plays until it is stopped";
}

TEST_F(SpineEffectPoolTest, ALoopWhoseTargetIsGoneReturnsAfterTheNextFrame) {
    game::PooledSpineEffectHandle handle = SpineEffectPool::PlayEnemyBurn(monster->transform(), {});
    ASSERT_TRUE(handle.IsActive());
    engine::Object::Destroy(monster);
    // The destruction and the loop's reaction to it are given a frame each. The next test needs
    // one step, because SetActive(false) shows at once.
    StepFrames(2);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyBurn), 1);
}

// An inactive target counts as gone for a loop even though the object still exists and could be
// switched on again.
TEST_F(SpineEffectPoolTest, ALoopWhoseTargetIsDeactivatedAlsoReturns) {
    game::PooledSpineEffectHandle handle = SpineEffectPool::PlayAllyStun(monster->transform(), {});
    monster->SetActive(false);
    StepFrames(1);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::AllyStun), 1);
}

TEST_F(SpineEffectPoolTest, AOneShotWhoseTargetIsGoneFinishesInPlace) {
    const float duration = SpineEffectPool::PlayEnemyHurt(monster->transform(), {0.0f, 1.0f, 0.0f});
    PooledSpineEffect* effect = Runner()->GetComponentsInChildren<PooledSpineEffect>(true).front();
    engine::Object::Destroy(monster);
    StepFrames(2);
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    // With the target gone the effect keeps its last place: the monster's y of 3 plus the offset
    // of 1 gives 4.
    EXPECT_FLOAT_EQ(effect->transform()->position().y, 4.0f);
    // Two frames have already run, so stepping the full duration ends a little past the
    // animation's end.
    StepSeconds(duration);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyHurt), 1);
}

TEST_F(SpineEffectPoolTest, TheHealIsAChildOfItsTargetUntilItEnds) {
    const float duration = SpineEffectPool::PlayKongXuanHeal(monster->transform(), {5.0f, 5.0f, 0.0f});
    ASSERT_GT(duration, 0.0f);
    // Searching from the monster finds the effect because this kind is parented to its target
    // instead of staying under the runner.
    auto* effect = monster->GetComponentInChildren<PooledSpineEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsParentedToTarget());
    // The monster stands at x = 2. Had the offset of 5 been applied, x would be 7.
    EXPECT_FLOAT_EQ(effect->transform()->position().x, 2.0f) << "offsets do not apply to a child";
    StepSeconds(duration + 0.1f);
    EXPECT_EQ(monster->GetComponentInChildren<PooledSpineEffect>(), nullptr);
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::KongXuanHeal), 1);
}

TEST_F(SpineEffectPoolTest, FixedPointBurstsPlayWhereAsked) {
    SpineEffectPool::PlayCharacterMerge({1.0f, -2.0f, 0.0f});
    PooledSpineEffect* effect = Runner()->GetComponentsInChildren<PooledSpineEffect>(true).front();
    // A burst has no target to follow, so several frames of updates must leave its position alone.
    StepFrames(3);
    EXPECT_FLOAT_EQ(effect->transform()->position().x, 1.0f);
    EXPECT_FLOAT_EQ(effect->transform()->position().y, -2.0f);
    EXPECT_GT(SpineEffectPool::PlayCharacterPlacement({}), 0.0f);
}

TEST_F(SpineEffectPoolTest, AMissingTemplateOrComponentIsReportedAndPlaysNothing) {
    // Replace the placement template with one that lacks the effect component.
    engine::Templates::Register("Effects/CharacterPlacementEffect", [](GameObject&) {});
    // A length of 0 tells the caller that nothing plays. The rejected object is not counted as
    // created either, so the pool cannot hand it out later.
    EXPECT_EQ(SpineEffectPool::PlayCharacterPlacement({}), 0.0f);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error,
                                "特效预制体缺少 PooledSpineEffect：Resources/Effects/CharacterPlacementEffect"));
    EXPECT_EQ(Runner()->CreatedCount(), 0);

    // The restarted world has no game content, since SetUp's registration is not repeated here.
    // This time the template itself cannot be found, which is reported with a different message.
    RestartWorld();
    EXPECT_EQ(SpineEffectPool::PlayCharacterMerge({}), 0.0f);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "特效对象池找不到预制体：Resources/Effects/CharacterMergeEffect"));
}

TEST_F(SpineEffectPoolTest, AMissingAnimationSendsTheInstanceBackAtOnce) {
    // Replaces the stun template with one that uses the real skeleton but names an animation the
    // skeleton lacks.
    engine::Templates::Register("Effects/EnemyStunEffect", [](GameObject& root) {
        auto* animation = root.AddComponent<engine::SkeletonAnimation>();
        animation->SetSkeletonDataAsset(engine::Assets::Load<engine::SkeletonData>("Effects/EnemyStunEffect"));
        auto* effect = root.AddComponent<PooledSpineEffect>();
        effect->skeletonAnimation = animation;
        effect->animationName = "旋转";
        effect->loop = true;
    });
    game::PooledSpineEffectHandle handle = SpineEffectPool::PlayEnemyStun(monster->transform(), {});
    // No frame is stepped before this check: the instance goes back inside the Play call, so the
    // caller receives a handle that has already ended.
    EXPECT_FALSE(handle.IsActive());
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "旋转"));
    EXPECT_EQ(Runner()->IdleCount(PooledSpineEffectType::EnemyStun), 1);
}

}  // namespace
