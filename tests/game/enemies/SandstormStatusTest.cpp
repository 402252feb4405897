/*
 * Tests the sandstorm that lowers a unit's attack and shows a swirl over it. A unit is given a
 * reduction in percent, together with a template and a fallback skeleton for the swirl; it keeps
 * one SandstormStatus, whose multiplier goes into its attack damage. The reduction and the swirl
 * are separate: the swirl may fail or be cleared while the reduction holds. The last test drives
 * the same path from the boss, over the units on its half of the board.
 */
#include "game/enemies/SandstormStatus.h"

#include "game/enemies/BossTemplates.h"
#include "tests/game/enemies/BossTestSupport.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using bosstest::MakeDefinition;
using bosstest::StandingUnit;
using game::BossTemplates::Sandstorm;
using game::GridFaction;
using game::SandstormStatus;

class SandstormStatusTest : public bosstest::BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        StepFrames(1);   // the board's first frame rebuilds its cells
    }

    // The unit's art sits on a child object, so the swirl has to find its sorting layer and order
    // below the unit and not on it.
    StandingUnit* UnitWithSprite(int sortingOrder) {
        StandingUnit* unit = PlaceUnit(1, 1, GridFaction::Player);
        engine::GameObject* look = engine::GameObject::Create("Look", unit->gameObject());
        auto* sprite = look->AddComponent<engine::SpriteRenderer>();
        sprite->SetSprite(engine::Sprites::Box(32, 32));
        sprite->SetSortingLayerName("Units");
        sprite->SetSortingOrder(sortingOrder);
        return unit;
    }
    // A minimal skeleton that passes as a swirl: it has a clip of the expected name and one part
    // of 2 by 1, which gives it known bounds to scale.
    static std::shared_ptr<engine::SkeletonData> SwirlSkeleton() {
        auto data = std::make_shared<engine::SkeletonData>();
        engine::SkeletonPart part;
        part.name = "sand";
        part.size = {2.0f, 1.0f};
        data->AddPart(part);
        engine::SkeletonClip clip;
        clip.name = SandstormStatus::VisualAnimation;
        data->AddAnimation(clip);
        data->Finish();
        return data;
    }
};

TEST_F(SandstormStatusTest, TheStrongestReductionHoldsAndALevelGainEndsIt) {
    struct Case {
        const char* name;
        std::vector<float> percents;
        float multiplier;
    };
    // The multiplier is 1 - percent / 100 for the strongest reduction, not a product: 30 and then
    // 20 stay at 0.7 instead of 0.56. Above 100 % it stops at 0, so damage never turns negative.
    const Case cases[] = {
        {"one", {30.0f}, 0.7f},
        {"a weaker second keeps the first", {30.0f, 20.0f}, 0.7f},
        {"a stronger second wins", {30.0f, 50.0f}, 0.5f},
        {"above 100 %", {150.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandingUnit* unit = PlaceUnit(3, 1, GridFaction::Player);
        // A weaker second sandstorm still returns true, although it does not change the
        // multiplier.
        for (float percent : c.percents) EXPECT_TRUE(unit->ApplySandstormAttackReduction(percent, Sandstorm, nullptr));
        EXPECT_FLOAT_EQ(unit->SandstormAttackMultiplier(), c.multiplier);
        EXPECT_FLOAT_EQ(unit->GetAttackDamage(), 10.0f * c.multiplier);
        EXPECT_EQ(unit->CurrentAttackDamage(), 10) << "the level damage of soldiers ignores it";
        ASSERT_NE(unit->sandstormStatus(), nullptr);
        // A second sandstorm reuses the component that is there instead of adding another one.
        EXPECT_EQ(unit->GetComponentsInChildren<SandstormStatus>().size(), 1u);

        unit->Upgrade();
        EXPECT_FLOAT_EQ(unit->SandstormAttackMultiplier(), 1.0f);
        // The unit lets go of its status within Upgrade itself; no frame has to pass first.
        EXPECT_EQ(unit->sandstormStatus(), nullptr);
        engine::Object::Destroy(unit->gameObject());
        StepFrames(1);
    }

    StandingUnit* unit = PlaceUnit(4, 1, GridFaction::Player);
    EXPECT_FALSE(unit->ApplySandstormAttackReduction(0.0f, Sandstorm, nullptr));
    EXPECT_FALSE(unit->ApplySandstormAttackReduction(-20.0f, Sandstorm, nullptr));
    EXPECT_EQ(unit->sandstormStatus(), nullptr) << "no status for no reduction";
    // At its top level the unit cannot gain one, so Upgrade must leave the 40 % reduction, a
    // multiplier of 0.6, in place.
    unit->maxLevel = 1;
    unit->ApplySandstormAttackReduction(40.0f, Sandstorm, nullptr);
    unit->Upgrade();
    EXPECT_FLOAT_EQ(unit->SandstormAttackMultiplier(), 0.6f) << "no level gain at the top level";
}

TEST_F(SandstormStatusTest, ANegativeReductionLeavesTheMultiplierAndClearRemovesTheStatus) {
    // Used without a unit, which skips the unit's own refusal of reductions of 0 or less and shows
    // how the status handles them.
    auto* status = engine::GameObject::Create("Bare")->AddComponent<SandstormStatus>();
    const engine::Ref<SandstormStatus> ref(status);
    // A reduction of -50 would give 1.5, but the multiplier stays at 1. The call still returns
    // true because the swirl was made.
    EXPECT_TRUE(status->Apply(-50.0f, Sandstorm, nullptr));
    EXPECT_FLOAT_EQ(status->AttackMultiplier(), 1.0f);
    const engine::Ref<engine::GameObject> visual(status->Visual());
    ASSERT_TRUE(visual);
    status->Clear();
    EXPECT_FLOAT_EQ(status->AttackMultiplier(), 1.0f);
    // Clear takes effect at once by disabling the component, while the component and its swirl are
    // destroyed only by the end of the frame. The Refs show both steps.
    EXPECT_FALSE(status->enabled());
    StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(visual);
}

TEST_F(SandstormStatusTest, TheSwirlFitsOverTheUnitAboveItsArt) {
    StandingUnit* unit = UnitWithSprite(35);
    ASSERT_TRUE(unit->ApplySandstormAttackReduction(30.0f, Sandstorm, nullptr));
    ASSERT_TRUE(unit->ApplySandstormAttackReduction(30.0f, Sandstorm, nullptr));
    engine::GameObject* visual = unit->sandstormStatus()->Visual();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->name(), "风沙");
    EXPECT_EQ(visual->transform()->parent(), unit->transform());
    int swirls = 0;
    // Counts the direct children by name, since Visual would show just one swirl even if a second
    // had been left behind.
    for (int i = 0; i < static_cast<int>(unit->gameObject()->ChildCount()); ++i) {
        swirls += unit->gameObject()->ChildAt(static_cast<size_t>(i))->name() == "风沙" ? 1 : 0;
    }
    EXPECT_EQ(swirls, 1) << "a second sandstorm makes no second swirl";

    auto* skeleton = visual->GetComponentInChildren<engine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    const auto entry = skeleton->animationState()->GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName(), "xuanfeng");
    EXPECT_TRUE(entry->loop());
    const engine::Rect bounds = skeleton->WorldBounds();
    // The longer side is scaled to 0.9, whatever the size of the skeleton, and the bounds are
    // centred on the unit.
    EXPECT_NEAR(std::max(bounds.width, bounds.height), 0.9f, 1e-4f);
    const engine::Vector3 centre = unit->transform()->position();
    EXPECT_NEAR(bounds.center().x, centre.x, 1e-4f);
    EXPECT_NEAR(bounds.center().y, centre.y, 1e-4f);
    EXPECT_EQ(skeleton->sortingLayerName(), "Units");
    // 10 above the unit's sprite at 35, in the same layer, so the swirl is drawn over the art.
    EXPECT_EQ(skeleton->sortingOrder(), 45);

    unit->sandstormStatus()->ClearVisual();
    StepFrames(1);
    EXPECT_EQ(unit->sandstormStatus()->Visual(), nullptr);
    EXPECT_FLOAT_EQ(unit->SandstormAttackMultiplier(), 0.7f) << "only the swirl goes";
}

TEST_F(SandstormStatusTest, ASwirlFromTheFallbackSkeletonOnAUnitWithoutArt) {
    StandingUnit* unit = PlaceUnit(2, 1, GridFaction::Player);
    // The swirl is a child and inherits this scale, so it has to be divided out again for the size
    // below to hold.
    unit->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
    ASSERT_TRUE(unit->ApplySandstormAttackReduction(25.0f, "", SwirlSkeleton()));
    engine::GameObject* visual = unit->sandstormStatus()->Visual();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->name(), "风沙");
    auto* skeleton = visual->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    // With no sprite on the unit to sort above, a fixed order of 100 is used.
    EXPECT_EQ(skeleton->sortingOrder(), 100);
    const engine::Rect bounds = skeleton->WorldBounds();
    EXPECT_NEAR(bounds.width, 0.9f, 1e-4f) << "the unit's own scale does not change the swirl's size";
    // The 2 by 1 part is scaled by 0.9 / 2 = 0.45, so its height of 1 becomes 0.45 and the
    // proportions are kept.
    EXPECT_NEAR(bounds.height, 0.45f, 1e-4f);
}

TEST_F(SandstormStatusTest, AFailedSwirlIsAnErrorButTheReductionHolds) {
    engine::Templates::Register("Test/EmptySwirl", [](engine::GameObject&) {});
    // A copy of the body's skeleton, which is valid in itself but has no clip for the swirl.
    auto noSwirl = std::make_shared<engine::SkeletonData>(*bodySkeleton);
    struct Case {
        const char* name;
        std::string effect;
        std::shared_ptr<const engine::SkeletonData> fallback;
        const char* error;
    };
    const Case cases[] = {
        {"nothing to make it from", "", nullptr, "[张奎] 无法创建风沙：特效预制体和骨骼资源均为空。"},
        {"a template without a skeleton", "Test/EmptySwirl", nullptr, "[张奎] 风沙预制体上没有骨骼动画组件。"},
        {"a skeleton without the swirl", "", noSwirl, "[张奎] 风沙骨骼中缺少 xuanfeng 动画。"},
    };
    // Moves each case to a cell of its own, since the units of earlier cases stay on the board.
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs().Clear();
        StandingUnit* unit = PlaceUnit(x++, 1, GridFaction::Player);
        // The result tells whether the swirl was made, not whether the reduction was applied: it
        // is false here, yet the multiplier drops to 0.7.
        EXPECT_FALSE(unit->ApplySandstormAttackReduction(30.0f, c.effect, c.fallback));
        EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, c.error)) << logs().Dump();
        EXPECT_FLOAT_EQ(unit->SandstormAttackMultiplier(), 0.7f);
        EXPECT_EQ(unit->sandstormStatus()->Visual(), nullptr);
        // A half-made swirl is destroyed at the end of the frame, so the children are counted
        // after one has passed.
        StepFrames(1);
        int children = 0;
        for (size_t i = 0; i < unit->gameObject()->ChildCount(); ++i) {
            children += unit->gameObject()->ChildAt(i)->name() == "风沙" ? 1 : 0;
        }
        EXPECT_EQ(children, 0) << "a failed swirl is removed";
    }
}

// -- the boss's sandstorm on the board --

TEST_F(SandstormStatusTest, TheBossCoversEveryUnitOfItsHalfAndCountsTheFailures) {
    // Two units on the boss's half and one across the border, so that the count in the error and
    // the spared opponent can both be checked.
    StandingUnit* first = PlaceUnit(1, 1, GridFaction::Player);
    StandingUnit* second = PlaceUnit(6, 1, GridFaction::Player);
    StandingUnit* opponent = PlaceUnit(2, 2, GridFaction::Enemy);
    auto definition = MakeDefinition();
    definition->sandstormAttackDamageReductionPercent = 30.0f;
    game::MapBossController* boss = MakeBoss(definition, GridFaction::Player);

    // No swirl template: the body's skeleton stands in, and it has no "xuanfeng".
    boss->ApplySandstormToBattlefield();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "[张奎] 2 个角色的风沙实例初始化失败，请查看对应错误。"))
        << logs().Dump();
    EXPECT_FLOAT_EQ(first->SandstormAttackMultiplier(), 0.7f);
    EXPECT_FLOAT_EQ(second->SandstormAttackMultiplier(), 0.7f);
    EXPECT_FLOAT_EQ(opponent->SandstormAttackMultiplier(), 1.0f) << "the other half is not the boss's";

    logs().Clear();
    boss->sandstormEffectPrefab = Sandstorm;
    // The second storm makes the swirls that failed before, so a status without a swirl tries
    // again when it is applied anew.
    boss->ApplySandstormToBattlefield();
    EXPECT_EQ(logs().Count(engine::LogLevel::Error), 0) << logs().Dump();
    ASSERT_NE(first->sandstormStatus()->Visual(), nullptr);
    // The storm touches the units standing at the moment of the call and leaves no lasting effect
    // on the half itself.
    StandingUnit* later = PlaceUnit(3, 1, GridFaction::Player);
    EXPECT_FLOAT_EQ(later->SandstormAttackMultiplier(), 1.0f) << "units placed later are spared";
}

}  // namespace
