/*
 * Drives the UI controls through injected pointer input and checks their values, callbacks and
 * tints. The fixture builds an event system and a canvas, and each test places its controls on
 * that canvas at known screen pixels. Pointer events reach a control through a frame step, so
 * results are read after the helpers have run. ScrollTest adds a masked-off set-up of its own, a
 * view with taller content, on top of the same fixture. The last tests run tweens on UI
 * components, including ones whose targets are destroyed midway.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTweens.h"
#include "engine/tween/Sequence.h"
#include "tests/support/EngineFixture.h"

#include <functional>
#include <vector>

namespace {

using namespace engine;

// An overlay canvas at scale 1 on the 1080 x 1920 screen: canvas points are screen pixels from
// the centre (540, 960).
class ControlsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // A null parent means the canvas itself. With a canvas parent, `at` is the offset from the
    // screen centre, so {200, 0} lies at pixel (740, 960).
    RectTransform* Rect(const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent : canvas);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchoredPosition(at);
        rt->SetSizeDelta(size);
        return rt;
    }

    // Down and up are both queued before the one frame, so a press and its release within a single
    // frame must still count as a click.
    void Click(Vector2 screen) {
        Input::InjectPointerDown(screen);
        Input::InjectPointerUp(screen);
        StepFrames(1);
    }

    GameObject* canvas = nullptr;
};

TEST_F(ControlsTest, ButtonClicksOnlyWhileInteractableAndTintsItsGraphic) {
    RectTransform* rt = Rect("Button", nullptr, {0, 0}, {300, 120});
    auto* image = rt->gameObject()->AddComponent<Image>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    // The button was never given a graphic: it takes the Image already on its object.
    EXPECT_EQ(button->targetGraphic(), image);
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Click({540, 960});
    EXPECT_EQ(clicks, 1);

    Press({540, 960});
    StepSeconds(0.2f);   // past the fade
    EXPECT_EQ(image->fadeColor(), button->colors().pressedColor);
    // The click counts on release, and the press held for 0.2 seconds beforehand does not prevent
    // it.
    Release({540, 960});
    EXPECT_EQ(clicks, 2);

    button->SetInteractable(false);
    StepSeconds(0.2f);
    EXPECT_EQ(image->fadeColor(), button->colors().disabledColor);
    Click({540, 960});
    EXPECT_EQ(clicks, 2);

    // The button's own flag is on again here, so only the closed group on the canvas can hold the
    // click back. IsInteractable reports both together.
    button->SetInteractable(true);
    canvas->AddComponent<CanvasGroup>()->SetInteractable(false);
    Click({540, 960});
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button->IsInteractable());
}

// Each step changes the canvas groups above a button, which sees it at its next frame: its tint
// follows, as a button made under those groups shows.
TEST_F(ControlsTest, AButtonFollowsTheCanvasGroupsAboveItAsTheyChange) {
    RectTransform* panel = Rect("Panel", nullptr, {0, 0}, {600, 600});
    RectTransform* rt = Rect("Button", panel->gameObject(), {0, 0}, {300, 120});
    rt->gameObject()->AddComponent<Image>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    GameObject* elsewhere = Rect("Elsewhere", nullptr, {0, 0}, {600, 600})->gameObject();
    // This closed group is a sibling of the panel, not above the button, so it has no effect until
    // a later step moves the button under it.
    elsewhere->AddComponent<CanvasGroup>()->SetInteractable(false);
    // Filled in by the steps that add the groups. The lambdas capture these by reference, because
    // both are still null when the table is built.
    CanvasGroup* panelGroup = nullptr;
    CanvasGroup* canvasGroup = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        bool interactable;
    };
    // The steps build on each other and must run in this order: each one starts from the groups
    // the earlier ones left. For example, disabling the panel's group closes the button only
    // because the canvas's group is still closed and the panel's group no longer shields it.
    const Step steps[] = {
        {"no group", [] {}, true},
        {"a closed group on the panel", [&] { (panelGroup = panel->gameObject()->AddComponent<CanvasGroup>())->SetInteractable(false); }, false},
        {"the panel's group opened", [&] { panelGroup->SetInteractable(true); }, true},
        {"a closed group on the canvas", [&] { (canvasGroup = canvas->AddComponent<CanvasGroup>())->SetInteractable(false); }, false},
        {"the panel's group ignores its parents", [&] { panelGroup->SetIgnoreParentGroups(true); }, true},
        {"the panel's group disabled", [&] { panelGroup->SetEnabled(false); }, false},
        {"the canvas's group destroyed", [&] { Object::Destroy(canvasGroup); }, true},
        {"the button moved under a closed group", [&] { rt->SetParent(elsewhere->transform(), false); }, false},
        {"the closed group's object hidden and shown", [&] {
             // Both calls fall between two frames, so the button must still find the group closed
             // after its parent went off and on.
             elsewhere->SetActive(false);
             elsewhere->SetActive(true);
         }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        StepSeconds(0.2f);   // past the fade
        EXPECT_EQ(button->IsInteractable(), step.interactable);
        // The tint is checked as well as the flag, since a button could answer correctly when
        // asked and yet keep showing its old colour.
        EXPECT_EQ(button->targetGraphic()->fadeColor(),
                  step.interactable ? button->colors().normalColor : button->colors().disabledColor);
    }
}

TEST_F(ControlsTest, TogglesFlipOnClickAndKeepOneOnInAGroup) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<bool> heard;
    for (int i = 0; i < 2; ++i) {
        // The toggles are centred at screen x 340 and 740.
        RectTransform* rt = Rect("Toggle", nullptr, {-200.0f + 400.0f * static_cast<float>(i), 0}, {200, 200});
        rt->gameObject()->AddComponent<Image>();
        RectTransform* check = Rect("Check", rt->gameObject(), {0, 0}, {100, 100});
        auto* mark = check->gameObject()->AddComponent<Image>();
        // The mark covers the middle of the toggle, where the test clicks. With this off, the
        // pointer hits the toggle's own Image instead.
        mark->SetRaycastTarget(false);
        auto* t = rt->gameObject()->AddComponent<Toggle>();
        t->SetGraphic(mark);
        // State is set before the group and the listener are attached, so the first toggle is on
        // when it joins and `heard` starts empty.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        t->onValueChanged.Add([&heard](bool on) { heard.push_back(on); });
        toggles.push_back(t);
    }
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[1]->isOn());
    // A toggle that is off hides its mark through the fade alpha.
    EXPECT_FLOAT_EQ(toggles[1]->graphic()->fadeColor().a, 0.0f);

    Click({740, 960});   // the second: it goes on, the first goes off
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_FLOAT_EQ(toggles[1]->graphic()->fadeColor().a, 1.0f);
    // One click gives two notices, in this order: the first toggle reports going off before the
    // clicked one reports going on.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));

    Click({740, 960});   // the only one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    // With switching off allowed, the same click that had no effect above now leaves the group
    // with none on.
    group->SetAllowSwitchOff(true);
    Click({740, 960});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, SliderFollowsThePointerInWholeNumbers) {
    RectTransform* area = Rect("Slider", nullptr, {0, 0}, {1000, 60});   // screen x 40 .. 1040
    area->gameObject()->AddComponent<Image>();
    // The fill has no size of its own, so its extent comes from the anchors that the slider sets.
    RectTransform* fill = Rect("Fill", area->gameObject(), {0, 0}, {0, 0});
    auto* slider = area->gameObject()->AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetMaxValue(10.0f);
    slider->SetWholeNumbers(true);
    std::vector<float> heard;
    slider->onValueChanged.Add([&](float v) { heard.push_back(v); });

    Press({540 + 30, 960});   // 53 % of the way: rounds to 5
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
    // The fill follows the rounded value, 5 / 10 = 0.5, and not the pointer's 0.53.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);
    Move({540 + 33, 960});    // a drag starts without the threshold; still 5
    Move({2000, 960});        // past the end: clamped
    Release({2000, 960});
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    // Only changes are reported: the move to 573 gives 5.33, which rounds to 5 again and adds no
    // entry.
    EXPECT_EQ(heard, (std::vector<float>{5.0f, 10.0f}));
    // Values set from code are clamped like dragged ones, here to the lower end at 0.
    slider->SetValue(-3.0f);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);

    slider->SetInteractable(false);
    // The right end of the area corresponds to 10, yet the value has to stay at 0.
    Press({1040, 960});
    Release({1040, 960});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

class ScrollTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        view = Rect("Scroll", nullptr, {0, 0}, {400, 400});   // screen y 760 .. 1160
        view->gameObject()->AddComponent<Image>();
        // The content is 1200 tall in a 400 tall view, which leaves 800 units to scroll. Its width
        // delta of 0 makes it as wide as the view once the anchors below stretch it.
        content = Rect("Content", view->gameObject(), {0, 0}, {0, 1200});
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        // With anchors and pivot at the top, y = 0 lines the content's top up with the view's top,
        // and a positive y is the distance scrolled down.
        content->SetAnchoredPosition({0, 0});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
    }

    // Press, cross the threshold, then pull by `dy` from where the drag began.
    void Drag(float dy, bool release = true) {
        Press({540, 960});
        // These first 20 pixels only start the drag and do not move the content, so Drag(200) ends
        // at exactly 200 and not 220.
        Move({540, 980});
        Move({540, 980 + dy});
        if (release) Release({540, 980 + dy});
    }

    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, DraggingMovesTheContentAndSetsTheNormalizedPosition) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    // Without this the content would glide on after the release and the exact position below would
    // not hold.
    scroll->SetInertia(false);
    Drag(200.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200.0f);
    // 1 is the top and 0 the bottom: 1 - 200 / 800 = 0.75. The setters below run the same relation
    // backwards, 0 giving 800 and 0.5 giving 400.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 800.0f, 1e-3f);
    scroll->SetNormalizedPosition({0.0f, 0.5f});
    EXPECT_NEAR(content->anchoredPosition().y, 400.0f, 1e-3f);
}

TEST_F(ScrollTest, InertiaCarriesOnAfterTheDragUntilStopped) {
    Drag(200.0f);
    const float released = content->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 0.0f);
    StepFrames(5);
    EXPECT_GT(content->anchoredPosition().y, released);
    // The position is read after the stop and compared five frames later, so any speed left over
    // would show as a difference.
    scroll->StopMovement();
    const float stopped = content->anchoredPosition().y;
    StepFrames(5);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, stopped);
}

TEST_F(ScrollTest, ElasticEdgesGiveWayUnderTheDragAndPullBackAfter) {
    // The pointer goes from 980 to 680, below the view's lower edge at 760, and the drag keeps
    // hold of the content there. It is left pressed so that the stretched position can be read
    // before the pull back.
    Drag(-300.0f, false);   // pulling the top edge down into the view
    const float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0.0f);
    EXPECT_GT(pulled, -300.0f);   // it gives less than the pointer moved
    // Matches where Drag left the pointer: 980 - 300.
    Release({540, 680});
    // The pull back takes time and is only expected to come within one unit of the edge.
    StepSeconds(1.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1.0f);

    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    // The content already shows its top, so a clamped view lets a downward pull move it nowhere.
    Drag(-300.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    // The unrestricted content must rest exactly where the drag put it, so inertia is off before
    // the release.
    scroll->SetInertia(false);
    Drag(-300.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -300.0f);
}

TEST_F(ControlsTest, UiTweensMoveAnchoredPositionsAndFade) {
    RectTransform* rt = Rect("Toast", nullptr, {0, 0}, {300, 100});
    auto* image = rt->gameObject()->AddComponent<Image>();
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    UiTweens::AnchorPosY(rt, 160.0f, 1.0f).SetEase(Ease::Linear);
    UiTweens::Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear);
    UiTweens::ColorTo(image, Color::red(), 1.0f).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    // Linear easing puts every tween halfway at 0.5 seconds: 160 * 0.5 = 80. The margin of 3 units
    // is less than 0.02 seconds of travel, which allows for the frame steps not landing exactly on
    // the half second.
    EXPECT_NEAR(rt->anchoredPosition().y, 80.0f, 3.0f);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.02f);
    // Green is the channel to watch: it falls from 1 to the 0 of red.
    EXPECT_NEAR(image->color().g, 0.5f, 0.02f);
    // This takes the total to about 1.1 seconds, past the end, where the values must be exactly
    // the targets and not merely close.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 160.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(image->color(), Color::red());

    UiTweens::AnchorPosX(rt, 500.0f, 1.0f);
    UiTweens::Fade(image, 0.0f, 1.0f);
    StepSeconds(0.2f);
    // Both tweens are only 0.2 seconds in, so the following second keeps stepping them after their
    // target is gone.
    GameObject::Destroy(rt->gameObject());
    StepSeconds(1.0f);   // the tweens end quietly with their object
}

// A start callback that destroys the target at once: nothing is written to it afterwards (the
// sanitizer build catches a write through the freed component).
TEST_F(ControlsTest, UiTweensWriteNothingToATargetTheirStartCallbackDestroyed) {
    RectTransform* rt = Rect("Toast", nullptr, {0, 0}, {300, 100});
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    auto* image = rt->gameObject()->AddComponent<Image>();
    RectTransform* other = Rect("Other", nullptr, {0, 0}, {300, 100});
    // The callback captures the pointer by value. It frees the component inside the tween's own
    // start, so the tween has to look at its target again before its first write.
    UiTweens::Fade(group, 0.0f, 1.0f).OnStart([group] { Object::DestroyImmediate(group); });
    // The same case inside a sequence, where the tween on `other` runs alongside as a witness that
    // the sequence was not stopped.
    Sequence sequence = Sequence::Create();
    sequence.Append(UiTweens::AnchorPosY(other, 100.0f, 1.0f).SetEase(Ease::Linear))
        .Insert(0.0f, UiTweens::ColorTo(image, Color::red(), 1.0f).OnStart([image] { Object::DestroyImmediate(image); }));
    StepSeconds(0.5f);
    EXPECT_NEAR(other->anchoredPosition().y, 50.0f, 3.0f) << "the sequence runs on";
    EXPECT_EQ(rt->gameObject()->GetComponent<CanvasGroup>(), nullptr);
    EXPECT_EQ(rt->gameObject()->GetComponent<Image>(), nullptr);
}

// Inside a sequence, and with only the tweened component gone while its object lives on: the
// sequence runs on and completes without touching what is gone.
TEST_F(ControlsTest, UiTweensInASequenceOutliveTheirTargetsQuietly) {
    RectTransform* rt = Rect("Toast", nullptr, {0, 0}, {300, 100});
    auto* image = rt->gameObject()->AddComponent<Image>();
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* other = Rect("Other", nullptr, {0, 0}, {300, 100});
    bool completed = false;
    Sequence sequence = Sequence::Create();
    // Append places the first tween at 0, and the inserts start at 0 too, so all four run side by
    // side for one second.
    sequence.Append(UiTweens::AnchorPosY(other, 100.0f, 1.0f).SetEase(Ease::Linear))
        .Insert(0.0f, UiTweens::Fade(group, 0.0f, 1.0f))
        .Insert(0.0f, UiTweens::ColorTo(image, Color::red(), 1.0f))
        .Insert(0.0f, UiTweens::SizeDelta(rt, {10.0f, 10.0f}, 1.0f))
        .OnComplete([&] { completed = true; });
    StepSeconds(0.25f);
    // A quarter of the way in, two targets go while their object stays. The SizeDelta tween still
    // has a live target until the whole object is destroyed below.
    Object::Destroy(group);
    Object::Destroy(image);
    StepSeconds(0.25f);
    EXPECT_NEAR(other->anchoredPosition().y, 50.0f, 3.0f);
    GameObject::Destroy(rt->gameObject());
    StepSeconds(0.1f);
    // About 0.6 seconds have run, so this jumps over the rest: `other` must land on 100 and the
    // callback must fire, though three of the four tweens have lost their targets.
    sequence.Complete();
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(other->anchoredPosition().y, 100.0f);
}

}  // namespace
