/*
 * Exercises the item tip of the prop buttons from three sides: the colour of the name, the
 * placement in canvas space, and the life of a tip from the click that makes it to the press that
 * closes it. The placement tests call the static functions on bare rectangles, without a prop. The
 * life tests load props into the HUD, send pointer input through the engine and count the tips
 * that remain, so they depend on which press and which frame a tip sees.
 */
#include "game/ui/ItemPropBtnUIBase.h"

#include "HudTestSupport.h"

#include "game/ui/AI_ActivePropBtnUI.h"
#include "game/ui/GameInUI.h"
#include "game/ui/ItemTipAutoDestroy.h"
#include "game/ui/ItemTipView.h"
#include "game/ui/MatchPageTemplates.h"
#include "game/ui/Player_ActivePropBtnUI.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventData.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <vector>

using engine::LogLevel;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using game::ItemPropBtnUIBase;
using game::ItemQuality;
using hudtest::HudActiveProp;
using hudtest::Prop;

namespace {

// A destroyed object can still be found until its destruction is carried out, so tips already
// queued for it are left out. A closed tip thus stops counting at once.
std::vector<engine::GameObject*> LiveTips() {
    std::vector<engine::GameObject*> tips;
    for (game::ItemTipView* view : engine::FindObjectsOfType<game::ItemTipView>()) {
        if (!view->gameObject()->IsPendingDestroy()) tips.push_back(view->gameObject());
    }
    return tips;
}

TEST(ItemPropBtnUIBase, NamesTakeTheirQualitysColour) {
    struct Row {
        int quality;
        engine::Color colour;
    };
    // The table goes through int so that it can hold 9 beside 0 to 4; that value is expected to
    // give the same white as 0.
    const Row rows[] = {
        {0, {1.0f, 1.0f, 1.0f, 1.0f}},
        {1, {0.0f, 1.0f, 0.0f, 1.0f}},
        {2, {0.65f, 0.2f, 0.9f, 1.0f}},
        {3, {1.0f, 0.92156863f, 0.015686275f, 1.0f}},
        {4, {0.0f, 0.0f, 1.0f, 1.0f}},
        {9, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quality);
        const engine::Color c = ItemPropBtnUIBase::QualityColor(static_cast<ItemQuality>(row.quality));
        EXPECT_FLOAT_EQ(c.r, row.colour.r);
        EXPECT_FLOAT_EQ(c.g, row.colour.g);
        EXPECT_FLOAT_EQ(c.b, row.colour.b);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
}

class ItemTipTest : public hudtest::HudTest {
protected:
    // A rectangle of the size centred at the point, directly under the HUD's canvas.
    RectTransform* Box(const char* name, Vector2 centre, Vector2 size) {
        // The cast relies on CreateWith<RectTransform> having given the object that kind of
        // transform.
        auto* rect = static_cast<RectTransform*>(
            engine::GameObject::CreateWith<RectTransform>(name, hud->gameObject())->transform());
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(centre);
        return rect;
    }
    RectTransform* CanvasRect() const { return static_cast<RectTransform*>(hud->transform()); }
    Rect Bounds(const RectTransform& rect) const { return ItemPropBtnUIBase::GetBoundsInCanvasSpace(*CanvasRect(), rect); }
};

// Canvas units, y up, with (0, 0) at the HUD canvas's centre: it runs from -540 to 540 and -960 to 960.
TEST_F(ItemTipTest, ATipGoesAboveBelowOrToTheRoomierSideAndStaysInsideTheCanvas) {
    struct Row {
        const char* name;
        Vector2 button;
        Vector2 tipSize;
        float bottom;   // expected edges of the tip
        float top;
        float left;
        float right;
    };
    // Buttons are 100 square, and the tip keeps 8 from the button and from the canvas edge. Above
    // a button at 0 it starts at 50 + 8 = 58 and ends at 258. At 850 its top would be 908 + 200 =
    // 1108, past 952, so it hangs from 800 - 8 = 792. In the last row the room below is the
    // larger, 1002 against 802; hanging from 42 the tip would reach -1158, so it is moved up 206
    // to -952 and its top lands at 248.
    const Row rows[] = {
        {"above, centred", {0.0f, 0.0f}, {400.0f, 200.0f}, 58.0f, 258.0f, -200.0f, 200.0f},
        {"below when the top is too close", {0.0f, 850.0f}, {400.0f, 200.0f}, 592.0f, 792.0f, -200.0f, 200.0f},
        {"clamped 8 from the left edge", {-500.0f, 0.0f}, {400.0f, 200.0f}, 58.0f, 258.0f, -532.0f, -132.0f},
        {"clamped 8 from the right edge", {500.0f, 0.0f}, {400.0f, 200.0f}, 58.0f, 258.0f, 132.0f, 532.0f},
        // Neither fits: above has more room (952 - 150 against 50 + 952), so below, then clamped.
        {"the roomier side, clamped", {0.0f, 100.0f}, {400.0f, 1200.0f}, -952.0f, 248.0f, -200.0f, 200.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RectTransform* button = Box("Button", row.button, {100.0f, 100.0f});
        // The tip starts well away from the expected places, so the edges checked below can come
        // from PositionTip alone.
        RectTransform* tip = Box("Tip", {300.0f, -300.0f}, row.tipSize);
        // Box first puts the child under the canvas; reparenting with false keeps its local
        // offset, which centres it on the tip. Its 10 by 10 box must not change the tip's bounds.
        Box("TipChild", {0.0f, 0.0f}, {10.0f, 10.0f})->SetParent(tip, false);   // inside the tip's box
        ItemPropBtnUIBase::PositionTip(*CanvasRect(), *tip, *button);
        const Rect t = Bounds(*tip);
        EXPECT_NEAR(t.yMin(), row.bottom, 0.01f);
        EXPECT_NEAR(t.yMax(), row.top, 0.01f);
        EXPECT_NEAR(t.xMin(), row.left, 0.01f);
        EXPECT_NEAR(t.xMax(), row.right, 0.01f);
        // Destroyed at once and not at the end of a frame, because no frame is stepped between
        // rows and the next row builds boxes with the same names. The child goes with the tip.
        engine::Object::DestroyImmediate(button->gameObject());
        engine::Object::DestroyImmediate(tip->gameObject());
    }
}

TEST_F(ItemTipTest, AClickShowsTheTipWhichAPressOutsideItClosesButNeverInItsOwnFrame) {
    LoadProps({Prop<HudActiveProp>("神兵符", ItemQuality::卓越, 30.0f)}, {});
    engine::Transform* button = hud->ActiveItemUIParent->GetChild(0);
    const Vector2 buttonPoint = ScreenCentre(button);
    // Press and release in one frame: the click makes the tip in the frame of the press.
    engine::Input::InjectPointerDown(buttonPoint);
    engine::Input::InjectPointerUp(buttonPoint);
    // One step handles both the press and the release. If the tip reacted to the press of the
    // frame it was made in, it would already be closing and the count below would be 0.
    StepFrames(1);
    std::vector<engine::GameObject*> tips = LiveTips();
    ASSERT_EQ(tips.size(), 1u);
    auto* view = tips[0]->GetComponent<game::ItemTipView>();
    EXPECT_EQ(tips[0]->transform()->parent(), hud->transform()) << "under the button's canvas";
    EXPECT_EQ(view->itemNameText->text(), "神兵符");
    EXPECT_FLOAT_EQ(view->itemNameText->color().b, 1.0f) << "卓越 is blue";
    EXPECT_FLOAT_EQ(view->itemNameText->color().r, 0.0f);
    EXPECT_EQ(view->itemDescriptionText->text(), "神兵符的说明");
    EXPECT_NE(tips[0]->GetComponent<game::ItemTipAutoDestroy>(), nullptr);
    const Rect tipBox = ItemPropBtnUIBase::GetBoundsInCanvasSpace(*static_cast<RectTransform*>(hud->transform()),
                                                                  *static_cast<RectTransform*>(tips[0]->transform()));
    EXPECT_GT(tipBox.height, 60.0f) << "the fitter sized it to both texts";
    EXPECT_EQ(hudtest::PropCalls(), std::vector<std::string>{"click 神兵符"}) << "then the prop's own click";

    // The tap goes to the middle of the tip's own box, so its press is an inside press even though
    // it comes in a later frame.
    Tap(ScreenCentre(tips[0]->transform()));
    EXPECT_EQ(LiveTips().size(), 1u) << "a press inside keeps it";
    // Checked before the release, since the press by itself has to close the tip.
    Press({540.0f, 1000.0f});
    StepFrames(1);
    EXPECT_TRUE(LiveTips().empty()) << "a press elsewhere closes it";
    Release({540.0f, 1000.0f});
}

TEST_F(ItemTipTest, ThePressOnTheButtonClosesItsTipAndTheClickOpensANewOne) {
    LoadProps({Prop<HudActiveProp>("包子", ItemQuality::普通, 10.0f)}, {});
    const Vector2 buttonPoint = ScreenCentre(hud->ActiveItemUIParent->GetChild(0));
    Tap(buttonPoint);
    ASSERT_EQ(LiveTips().size(), 1u);
    // The Ref turns false once its object is destroyed, which a raw pointer could not show. It
    // lets the test tell the first tip from the second, as the count is 1 before and after.
    const engine::Ref<engine::GameObject> first = LiveTips()[0];
    Tap(buttonPoint);
    // The extra frame lets the queued destruction of the first tip finish, so that the Ref is
    // empty when it is read.
    StepFrames(1);
    EXPECT_FALSE(first) << "the press closed the first tip";
    EXPECT_EQ(LiveTips().size(), 1u) << "the click opened a new one";
}

TEST_F(ItemTipTest, NoTipWithoutAPropOrATemplateAndAWarningOutsideACanvas) {
    auto* bare = engine::GameObject::CreateWith<RectTransform>("Loose")->AddComponent<game::AI_ActivePropBtnUI>();
    // With the template set, the missing prop is the one reason for the first click to do nothing.
    bare->tipTemplate = game::MatchPageTemplates::ItemTip;
    // The event is handed straight to the handler, as a button outside a canvas can't be reached
    // by tapping the HUD.
    engine::PointerEventData event(nullptr);
    bare->OnPointerClick(event);
    EXPECT_FALSE(logs().Contains(LogLevel::Warning, "道具提示创建失败")) << "no prop: silently nothing";
    bare->Init(Prop<HudActiveProp>("包子", ItemQuality::普通, 10.0f));
    bare->OnPointerClick(event);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "道具提示创建失败：按钮不在 Canvas 下。"));
    // Now the prop and the canvas are there and the template name is missing, so the third click
    // tests that condition by itself.
    bare->tipTemplate.clear();
    bare->transform()->SetParent(hud->transform(), false);
    bare->OnPointerClick(event);
    EXPECT_TRUE(LiveTips().empty());
}

}  // namespace
