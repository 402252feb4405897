/*
 * Follows the previews that dragging an active prop raises and checks that they go away again. A
 * scripted prop decides which unit it accepts at a pointer position, and the tests move the
 * pointer on and off that unit while reading the markers, the guide line and the range circle's
 * owner from the game manager. The drag is ended in two ways, by a release and by disabling the
 * button under it. Drags begin with StartDrag, which needs a loaded prop and leaves the pointer
 * down.
 */
#include "game/ui/Player_ActivePropBtnUI.h"

#include "HudTestSupport.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"
#include "game/ui/GameInUI.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::Vector2;
using engine::Vector3;
using game::ItemQuality;
using hudtest::HudActiveProp;
using hudtest::Prop;

namespace {

// SetUp registers this template with a bare image; a prop gets a drag visual by naming it.
constexpr const char* VISUAL_TEMPLATE = "Test/HudDragVisual";

class PropDragTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        engine::Templates::RegisterWithRoot<engine::RectTransform>(VISUAL_TEMPLATE, [](engine::GameObject& root) {
            root.AddComponent<engine::Image>();
        });
        // The two units stand far apart: the prop accepts target, while selected is there to own
        // the range circle before a drag begins.
        target = engine::GameObject::Create("Target")->AddComponent<game::CommonAndHeChengBase>();
        target->transform()->SetPosition({1.5f, 2.0f, 0.0f});
        target->attackRadius = {3.0f};
        selected = engine::GameObject::Create("Selected")->AddComponent<game::CommonAndHeChengBase>();
        selected->transform()->SetPosition({-3.0f, 4.0f, 0.0f});
    }

    // A prop that accepts `target` within half a unit of the pointer's world point.
    std::shared_ptr<HudActiveProp> TargetingProp(const std::string& visual) {
        auto prop = Prop<HudActiveProp>("符", ItemQuality::稀有, 20.0f);
        prop->visualTemplate = visual;
        prop->previewCells = {{1, 1}, {2, 3}};
        // The lambda outlives this call inside the prop, so it holds a Ref and can tell when the
        // unit has been destroyed.
        const engine::Ref<game::CommonAndHeChengBase> unit = target;
        prop->targetAt = [unit](Vector2 screen) -> game::CommonAndHeChengBase* {
            const Vector3 world = engine::Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
            if (!unit) return nullptr;
            const Vector3 offset = world - unit->transform()->position();
            // Squared distances are compared, 0.25 being 0.5 * 0.5, and z is left out. From the
            // point (0.2, 0) the target at (1.5, 2) gives 1.69 + 4 = 5.69, so nothing is accepted
            // there.
            return offset.x * offset.x + offset.y * offset.y < 0.25f ? unit.get() : nullptr;
        };
        return prop;
    }
    game::Player_ActivePropBtnUI* Button() const {
        // Takes the first child unchecked, so LoadProps has to come first. It also works while the
        // row is inactive.
        return hud->ActiveItemUIParent->GetChild(0)->gameObject()->GetComponent<game::Player_ActivePropBtnUI>();
    }
    static Vector2 ScreenOf(const Vector3& world) {
        const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    // A marker that was never made, or was destroyed, counts as hidden. The flag read is the
    // marker's own, not that of its parents.
    bool Shown(const engine::Ref<engine::GameObject>& marker) const { return marker && marker->activeSelf(); }
    bool GuideShown() const { return manager->dragGuideLine && manager->dragGuideLine->gameObject()->activeSelf(); }
    // Pressed on the button and dragged to an empty board point.
    void StartDrag() {
        // Two moves follow the press, so the drag has begun and also been continued by the time
        // this returns. The pointer stays down at (0.2, 0), and the test has to release it.
        Press(ScreenCentre(Button()->transform()));
        Move(ScreenOf({0.0f, 0.0f, 0.0f}));
        Move(ScreenOf({0.2f, 0.0f, 0.0f}));
    }

    game::CommonAndHeChengBase* target = nullptr;
    game::CommonAndHeChengBase* selected = nullptr;
};

TEST_F(PropDragTest, ADragShowsTheRangeTheCircleTheGuideAndAVisualThatTheDropSeesThrough) {
    LoadProps({TargetingProp(VISUAL_TEMPLATE)}, {});
    StartDrag();
    game::Player_ActivePropBtnUI* button = Button();
    EXPECT_TRUE(button->IsShowingDragTargetRange());
    EXPECT_FALSE(manager->CanSetPositionPreviews().empty());
    EXPECT_TRUE(Shown(manager->yuanQuanPreviewObject));
    EXPECT_TRUE(GuideShown());
    engine::GameObject* visual = button->DragVisual();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->name(), "符_拖拽签条");
    EXPECT_EQ(visual->transform()->parent(), hud->transform()) << "on the root canvas";
    // The last index among the canvas's children, so no sibling comes after the visual.
    EXPECT_EQ(visual->transform()->GetSiblingIndex(), hud->transform()->childCount() - 1);
    const auto* group = visual->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The visual sits right under the pointer; if it took raycasts, it and not what lies below
    // would be hit at the drop.
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FALSE(group->interactable());
    const Vector2 pointer = ScreenOf({0.2f, 0.0f, 0.0f});
    const Vector2 visualAt = ScreenCentre(visual->transform());
    EXPECT_NEAR(visualAt.x, pointer.x, 1.0f);
    EXPECT_NEAR(visualAt.y, pointer.y, 1.0f);

    // Released at a different point from the last move, so the drop call shows whether it got the
    // position of the release or that of the last drag.
    const Vector2 release = ScreenOf({0.5f, 0.0f, 0.0f});
    Release(release);
    const std::vector<std::string>& calls = hudtest::PropCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), engine::Format("drop 符 {0:0} {1:0}", release.x, release.y));
    // A lower bound, because the number of drag calls depends on how the moves are delivered.
    EXPECT_GE(std::count(calls.begin(), calls.end(), std::string("drag 符")), 2);
    EXPECT_FALSE(button->IsShowingDragTargetRange());
    EXPECT_TRUE(manager->CanSetPositionPreviews().empty());
    EXPECT_FALSE(Shown(manager->yuanQuanPreviewObject));
    EXPECT_FALSE(GuideShown());
    // Destruction is carried out with the frame, so the visual can be looked up by name as gone
    // after a step.
    StepFrames(1);
    EXPECT_EQ(engine::GameObject::Find("符_拖拽签条"), nullptr);
}

TEST_F(PropDragTest, WithoutADragVisualTheOverlayCircleAndGuideStillShow) {
    LoadProps({TargetingProp("")}, {});
    StartDrag();
    // The null visual must not keep the three board previews below from being raised.
    EXPECT_EQ(Button()->DragVisual(), nullptr);
    EXPECT_FALSE(manager->CanSetPositionPreviews().empty());
    EXPECT_TRUE(Shown(manager->yuanQuanPreviewObject));
    EXPECT_TRUE(GuideShown());
    Release(ScreenOf({0.2f, 0.0f, 0.0f}));
}

TEST_F(PropDragTest, OverAnAcceptedUnitTheSquareAndItsRangeShowAndGoOffItLeavingASelectedUnitsCircle) {
    LoadProps({TargetingProp(VISUAL_TEMPLATE)}, {});
    // The circle's owner is followed through the whole test: the selected unit at first, the
    // button while over the accepted unit, and nobody after leaving it. It is not handed back to
    // the selected unit.
    manager->HandleCharacterClick(selected);
    ASSERT_EQ(manager->AttackRangePreviewOwner(), selected);
    StartDrag();
    EXPECT_EQ(manager->AttackRangePreviewOwner(), selected) << "off every unit: the selected unit keeps its circle";
    EXPECT_TRUE(Shown(manager->attackRangePreviewObject));

    Move(ScreenOf(target->transform()->position()));
    EXPECT_TRUE(Shown(manager->fangKuaiPreviewObject));
    EXPECT_EQ(manager->AttackRangePreviewOwner(), Button());
    EXPECT_NEAR(manager->fangKuaiPreviewObject->transform()->position().x, 1.5f, 0.001f);
    ASSERT_TRUE(manager->dragGuideLine);
    EXPECT_NEAR(manager->dragGuideLine->GetPosition(1).x, 1.5f, 0.001f) << "the guide ends on the target";

    Move(ScreenOf({0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(Shown(manager->fangKuaiPreviewObject));
    EXPECT_EQ(manager->AttackRangePreviewOwner(), nullptr);
    // Off the unit the end of the guide follows the pointer again. That position went from world
    // to screen and back, hence a wider tolerance than on the target.
    EXPECT_NEAR(manager->dragGuideLine->GetPosition(1).x, 0.0f, 0.01f);
    Release(ScreenOf({0.0f, 0.0f, 0.0f}));
}

TEST_F(PropDragTest, DisablingTheButtonMidDragLeavesNoPreviewBehind) {
    LoadProps({TargetingProp(VISUAL_TEMPLATE)}, {});
    StartDrag();
    // Over the target the square and the button's range circle are up as well, so disabling has
    // the full set of previews to clear.
    Move(ScreenOf(target->transform()->position()));
    ASSERT_NE(Button()->DragVisual(), nullptr);
    // The row is switched off, not the button, so the button is disabled through its parent and
    // the release that would end the drag has not come.
    hud->ActiveItemUIParent->gameObject()->SetActive(false);
    EXPECT_EQ(Button()->DragVisual(), nullptr);
    EXPECT_TRUE(manager->CanSetPositionPreviews().empty());
    EXPECT_FALSE(Shown(manager->yuanQuanPreviewObject));
    EXPECT_FALSE(Shown(manager->fangKuaiPreviewObject));
    EXPECT_FALSE(GuideShown());
    EXPECT_EQ(manager->AttackRangePreviewOwner(), nullptr);
    StepFrames(1);
    EXPECT_EQ(engine::GameObject::Find("符_拖拽签条"), nullptr);
    // Lets go of the pointer that StartDrag left down, now with the button inactive.
    Release(ScreenOf({0.0f, 0.0f, 0.0f}));
}

}  // namespace
