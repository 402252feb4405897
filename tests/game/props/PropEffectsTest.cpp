/*
 * Plays one-shot effects over units in the battle scene and checks where they stand, how they are
 * layered, how long they last and what happens when they cannot play. A test places a unit, calls
 * PlayUnitEffect and then finds the effect by its object name. Time has to be stepped for an
 * effect to leave. A played copy is kept and taken again by the next effect of its template, so
 * the tests tell a held reference, which must go dead, from the object's address, which may come
 * back.
 */
#include "game/props/PropEffects.h"

#include "game/heroes/SoldierTemplates.h"
#include "game/heroes/UnitTemplateParts.h"
#include "game/props/PropContent.h"
#include "tests/game/props/PropTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;

namespace {

class PropEffectsTest : public proptest::PropSceneTest {
protected:
    // The order matters: the base sets up first, then the scene is loaded, and only then is there
    // a board to take a cell from.
    void SetUp() override {
        PropSceneTest::SetUp();
        LoadBattleScene();
        plot = FirstCell(GridCellType::Buildable, GridFaction::Player);
    }
    // The first text is the label that opens the warnings, the second is the name of the effect
    // object that Effect() searches for.
    game::PropEffects::UnitEffect Upgrade(const std::string& animation = "animation") const {
        return {"升职令统一特效", "统一特效_测试", game::PropContent::ShenBingFuEffect, animation};
    }
    // Gives null when no object of that name is found, which is how the tests see that an effect
    // is gone.
    static engine::GameObject* Effect() { return engine::GameObject::Find("统一特效_测试"); }
    game::GridCell* plot = nullptr;
};

// The effect stands where the unit is, draws 20 above the unit's body and goes 0.1 s after its
// 0.7 s animation.
TEST_F(PropEffectsTest, TheEffectDrawsAboveTheUnitAndGoesWhenItHasPlayed) {
    auto* unit = UnitOnCell(game::SoldierTemplates::DaoSoldier, plot);
    game::PropEffects::PlayUnitEffect(Upgrade(), unit);
    engine::GameObject* effect = Effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform()->position(), unit->transform()->position());
    EXPECT_EQ(effect->transform()->parent(), nullptr) << "not attached to the unit";
    // The true argument includes inactive children in the search.
    auto* skeleton = effect->GetComponentInChildren<engine::SkeletonAnimation>(true);
    ASSERT_NE(skeleton, nullptr);
    std::string layer;
    int order = 0;
    // Reads the unit's own layer and order, so the expected values follow the unit's template
    // instead of being fixed here.
    ASSERT_TRUE(game::PropEffects::TryGetDrawOrder(*unit->gameObject(), layer, order));
    EXPECT_EQ(skeleton->sortingOrder(), order + 20);
    EXPECT_EQ(skeleton->sortingLayerName(), layer);
    ASSERT_NE(skeleton->animationState()->GetCurrent(0), nullptr);
    EXPECT_EQ(skeleton->animationState()->GetCurrent(0)->animationName(), "animation");
    EXPECT_FALSE(skeleton->animationState()->GetCurrent(0)->loop());
    // Taken before time moves, because the raw pointer must not be used once the effect has gone.
    // The effect lasts 0.7 + 0.1 = 0.8 s, so it is there at 0.75 s and gone at 0.85 s.
    const engine::Ref<engine::GameObject> ref(effect);
    StepSeconds(0.75f);
    EXPECT_TRUE(ref);
    StepSeconds(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(UnexpectedWarnings(), 0) << logs().Dump();
}

// An effect that has played is taken again by the next one of its template: it must stand, draw
// and play as a new copy would, and whoever held the first one still sees it gone.
TEST_F(PropEffectsTest, TheNextEffectOfATemplatePlaysLikeANewCopyOverItsOwnUnit) {
    // Two cells, so that a second effect left at the first one's position would be noticed.
    const auto cells = Cells(GridCellType::Buildable, GridFaction::Player);
    ASSERT_GE(cells.size(), 2u);
    auto* soldier = UnitOnCell(game::SoldierTemplates::DaoSoldier, cells[0]);
    auto* hero = UnitOnCell(proptest::ThrowingHero, cells[1]);
    // On a layer of its own, so the first effect's layer would show on the second.
    ASSERT_TRUE(game::PropEffects::SetDrawOrder(*soldier->gameObject(), "Top", 5));
    // A throwaway copy, made only to learn the layer the template starts with and destroyed at
    // once so that it plays no part in the rest.
    engine::GameObject* fresh = engine::Templates::Instantiate(game::PropContent::ShenBingFuEffect);
    const std::string newCopyLayer = fresh->GetComponentInChildren<engine::SkeletonAnimation>(true)->sortingLayerName();
    engine::Object::DestroyImmediate(fresh);
    // Guards the test itself: if the template already used "Top", a layer left over from the first
    // effect could not be told apart.
    ASSERT_NE(newCopyLayer, "Top");

    game::PropEffects::PlayUnitEffect(Upgrade(), soldier);
    const engine::Ref<engine::GameObject> first(Effect());
    ASSERT_TRUE(first);
    ASSERT_EQ(first->GetComponentInChildren<engine::SkeletonAnimation>(true)->sortingLayerName(), "Top");
    // Kept for comparing addresses below; it is not dereferenced after the effect has gone.
    engine::GameObject* firstObject = first.get();
    StepSeconds(0.85f);
    ASSERT_FALSE(first);

    // Here the object name comes in two parts, the prefix "统一特效_" and the last field "测试", which
    // join into the name Effect() looks for.
    game::PropEffects::PlayUnitEffect({"升职令统一特效", "统一特效_", game::PropContent::ShenBingFuEffect, "animation",
                                       true, "测试"},
                                      hero);
    engine::GameObject* second = Effect();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, firstObject) << "the kept copy is taken again";
    // The same object is in use again, yet the old reference stays dead, so code still holding it
    // cannot act on someone else's effect.
    EXPECT_FALSE(first) << "the first effect stays gone for whoever held it";
    EXPECT_EQ(second->transform()->position(), hero->transform()->position());
    auto* skeleton = second->GetComponentInChildren<engine::SkeletonAnimation>(true);
    ASSERT_NE(skeleton, nullptr);
    // The hero has no renderer to read an order from, so 100 applies. A value left over from the
    // soldier's effect would be 5 + 20 = 25.
    EXPECT_EQ(skeleton->sortingOrder(), 100);
    EXPECT_EQ(skeleton->sortingLayerName(), newCopyLayer);
    ASSERT_NE(skeleton->animationState()->GetCurrent(0), nullptr);
    EXPECT_EQ(skeleton->animationState()->GetCurrent(0)->animationName(), "animation");
    const engine::Ref<engine::GameObject> secondRef(second);
    StepSeconds(0.75f);
    EXPECT_TRUE(secondRef) << "a whole animation's time again";
    StepSeconds(0.1f);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Effect(), nullptr);
    EXPECT_EQ(UnexpectedWarnings(), 0) << logs().Dump();
}

TEST_F(PropEffectsTest, AUnitWithoutARendererGetsTheEffectAtOrder100) {
    auto* hero = UnitOnCell(proptest::ThrowingHero, plot);
    std::string layer;
    int order = 0;
    // Confirms the precondition: without a draw order to read, the order of 100 below must be the
    // fallback.
    ASSERT_FALSE(game::PropEffects::TryGetDrawOrder(*hero->gameObject(), layer, order));
    game::PropEffects::PlayUnitEffect(Upgrade(), hero);
    ASSERT_NE(Effect(), nullptr);
    EXPECT_EQ(Effect()->GetComponentInChildren<engine::SkeletonAnimation>(true)->sortingOrder(), 100);
}

TEST_F(PropEffectsTest, AMissingAnimationOrSkeletonRemovesTheEffectAtOnceWithAWarning) {
    auto* unit = UnitOnCell(game::SoldierTemplates::DaoSoldier, plot);
    // The template is sound and only the animation name is unknown, so this reaches the check
    // after the skeleton has been found.
    game::PropEffects::PlayUnitEffect(Upgrade("nope"), unit);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "升职令统一特效中找不到动画：nope"));
    // The removal is checked after one frame, long before the 0.8 s of an effect that plays.
    StepFrames(1);
    EXPECT_EQ(Effect(), nullptr);

    // Registers a template that builds an empty object, so there is no skeleton to find.
    engine::Templates::Register("Test/Bare", [](engine::GameObject&) {});
    game::PropEffects::PlayUnitEffect({"千里目统一特效", "统一特效_测试", "Test/Bare", "animation"}, unit);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "千里目统一特效预制体上没有骨骼动画组件。"));
    StepFrames(1);
    EXPECT_EQ(Effect(), nullptr);

    // Compares counts because the log already holds the warnings from the cases above.
    const int warnings = logs().Count(LogLevel::Warning);
    // The last argument, false, turns the missing-skeleton warning off, with the same bare
    // template that warned before.
    game::PropEffects::PlayUnitEffect({"抽签统一特效", "统一特效_测试", "Test/Bare", "animation", false}, unit);
    EXPECT_EQ(logs().Count(LogLevel::Warning), warnings) << "the brush's effect goes silently";
    game::PropEffects::PlayUnitEffect({"抽签统一特效", "统一特效_测试", "", "animation"}, unit);
    // A null unit is accepted and leaves no effect object. Whether these last two calls log
    // anything is not checked, as the warning count was compared before them.
    game::PropEffects::PlayUnitEffect(Upgrade(), nullptr);
    StepFrames(1);
    EXPECT_EQ(Effect(), nullptr);
}

}  // namespace
