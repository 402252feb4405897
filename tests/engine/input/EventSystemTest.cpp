/*
 * Feeds injected pointer and key events to the engine and checks which object gets which event,
 * and in what order. The fixture supplies an EventSystem and an overlay canvas; tests place images
 * or colliders at known screen points and attach recorders that write to one shared log, so the
 * order can be compared across objects. A test builds its scene first, then presses, moves and
 * releases, and reads the log or the click counters afterwards. Other tests ask RaycastAll
 * directly what lies under a point, or read the Input state frame by frame.
 */
#include "engine/input/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventTrigger.h"
#include "engine/input/Input.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

// Writes every event it gets into a shared log as "name:event".
class Recorder : public Component,
                 public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                 public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                 public IEndDragHandler, public IDropHandler, public IPointerEnterHandler, public IPointerExitHandler {
public:
    // Borrowed, and must be set before the first event because Write uses it unchecked; the
    // fixture's Record does this right after adding the component.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { Write("down"); }
    void OnPointerUp(PointerEventData&) override { Write("up"); }
    void OnPointerClick(PointerEventData&) override { Write("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Write("potential"); }
    void OnBeginDrag(PointerEventData& d) override {
        Write("begin");
        // Kept so a test can tell the press point from the point where the drag began.
        beginPress = d.pressPosition;
    }
    void OnDrag(PointerEventData& d) override {
        Write("drag");
        // Overwritten by each drag event, so it holds the latest one.
        lastDelta = d.delta;
    }
    void OnEndDrag(PointerEventData&) override { Write("end"); }
    void OnDrop(PointerEventData&) override { Write("drop"); }
    void OnPointerEnter(PointerEventData&) override { Write("enter"); }
    void OnPointerExit(PointerEventData&) override { Write("exit"); }
    Vector2 beginPress;
    Vector2 lastDelta;

private:
    void Write(const char* e) { log->push_back(gameObject()->name() + ":" + e); }
};

// Only clicks: the parent of a plain image.
class ClickOnly : public Component, public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// GoogleTest builds a new fixture object for each test, so the log starts empty every time. The
// component pointers are borrowed from their game objects.
class EventSystemTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* es = GameObject::Create("EventSystem");
        system = es->AddComponent<EventSystem>();
        GameObject* c = GameObject::CreateWith<RectTransform>("Canvas");
        canvas = c->AddComponent<Canvas>();   // overlay, 1080 x 1920 screen, scale 1
    }

    // An image centred at a screen point of the overlay canvas.
    Image* AddImage(const std::string& name, GameObject* parent, Vector2 center, Vector2 size) {
        // Without a parent the image goes directly under the overlay canvas.
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent : canvas->gameObject());
        auto* rt = static_cast<RectTransform*>(go->transform());
        // With both anchors in the canvas's lower left corner, and at scale 1, the anchored
        // position is the screen point itself. Under a given parent the anchors stay as they are,
        // and the centre is an offset within that parent: {0, 0} puts the child in its middle.
        if (parent == nullptr) {
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({0, 0});
        }
        rt->SetAnchoredPosition(center);
        rt->SetSizeDelta(size);
        return go->AddComponent<Image>();
    }

    // Several recorders may share the log; the object's name at the front of each entry tells them
    // apart.
    Recorder* Record(GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }

    int Count(const std::string& entry) const {
        int n = 0;
        // Compares whole entries, so the object's name has to match as well as the event.
        for (const auto& e : log) n += e == entry ? 1 : 0;
        return n;
    }

    EventSystem* system = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, PressAndReleaseInPlaceIsOneClick) {
    Record(AddImage("A", nullptr, {500, 500}, {200, 200})->gameObject());
    Press({500, 500});
    // The pointer has moved about 5.4 px from the press, still within the 10 px limit, so this
    // remains a click.
    Release({505, 498});
    // The potential-drag event comes with the press, before anyone knows whether a drag will
    // follow; up comes before click.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:potential", "A:up", "A:click"}));
}

TEST_F(EventSystemTest, MovingPastTheDragThresholdTurnsTheClickIntoADrag) {
    Recorder* a = Record(AddImage("A", nullptr, {500, 500}, {400, 400})->gameObject());
    Press({500, 500});
    Move({505, 500});   // within 10 px: nothing starts
    EXPECT_EQ(Count("A:begin"), 0);
    // 20 px from the press: this one move gives both the begin and the first drag.
    Move({520, 500});
    Move({540, 510});
    Release({540, 510});
    EXPECT_EQ(Count("A:click"), 0);
    EXPECT_EQ(Count("A:begin"), 1);
    // One for each move past the threshold; the move to 505 and the release add none.
    EXPECT_EQ(Count("A:drag"), 2);
    EXPECT_EQ(Count("A:end"), 1);
    // Begin reports where the button went down, not (520, 500), where the limit was passed.
    EXPECT_EQ(a->beginPress, Vector2(500, 500));
    // (540, 510) less (520, 500), the step of the last move, not the whole way from the press.
    EXPECT_EQ(a->lastDelta, Vector2(20, 10));
    // Begin, drags, then the drop on what lies under the pointer, then the end.
    const std::vector<std::string> tail(log.end() - 5, log.end());
    // A has not moved away, so it lies under the pointer and receives its own drop. The release
    // gives up, drop and end in that order.
    EXPECT_EQ(tail, (std::vector<std::string>{"A:drag", "A:drag", "A:up", "A:drop", "A:end"}));
}

TEST_F(EventSystemTest, ThresholdIsScaledByScreenDpi) {
    Record(AddImage("A", nullptr, {500, 500}, {400, 400})->gameObject());
    Screen::SetDpi(320.0f);   // twice the reference: 20 px
    Press({500, 500});
    // 15 px would start a drag at the 10 px limit, but not at 20.
    Move({515, 500});
    EXPECT_EQ(Count("A:begin"), 0);
    Move({521, 500});
    EXPECT_EQ(Count("A:begin"), 1);
}

TEST_F(EventSystemTest, ReleaseOverAnotherObjectIsNoClick) {
    // A covers x from 200 to 400 and B from 600 to 800, so the release point is well outside A.
    Record(AddImage("A", nullptr, {300, 500}, {200, 200})->gameObject());
    Record(AddImage("B", nullptr, {700, 500}, {200, 200})->gameObject());
    Press({300, 500});
    Input::InjectPointerUp({700, 500});   // a jump in one event, no move in between
    StepFrames(1);
    // A click needs press and release on the same object: A misses the release and B the press.
    EXPECT_EQ(Count("A:click"), 0);
    EXPECT_EQ(Count("B:click"), 0);
    // The up event goes to the object that was pressed, wherever the pointer is by then.
    EXPECT_EQ(Count("A:up"), 1);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAbove) {
    Image* parent = AddImage("Parent", nullptr, {500, 500}, {400, 400});
    auto* clicks = parent->gameObject()->AddComponent<ClickOnly>();
    Image* child = AddImage("Child", parent->gameObject(), {0, 0}, {100, 100});
    // The child is hit but handles nothing yet, so the click climbs to its parent.
    Press({500, 500});
    Release({500, 500});
    EXPECT_EQ(clicks->clicks, 1);
    // A handler on the child takes it first.
    auto* childClicks = child->gameObject()->AddComponent<ClickOnly>();
    Press({500, 500});
    Release({500, 500});
    EXPECT_EQ(childClicks->clicks, 1);
    // Still 1: the event stops at the first handler found and is not passed on to the parent as
    // well.
    EXPECT_EQ(clicks->clicks, 1);
}

TEST_F(EventSystemTest, DropGoesToTheTargetAndEndDragToTheDraggedObject) {
    Record(AddImage("Card", nullptr, {200, 200}, {100, 100})->gameObject());
    Record(AddImage("Slot", nullptr, {800, 800}, {200, 200})->gameObject());
    Press({200, 200});
    // Past the threshold and over neither image, so Card is left before Slot is entered.
    Move({400, 400});
    Move({800, 800});
    Release({800, 800});
    EXPECT_EQ(Count("Slot:drop"), 1);
    EXPECT_EQ(Count("Card:end"), 1);
    // The recorder does not move Card along with the pointer, so Card is no longer under it at the
    // release.
    EXPECT_EQ(Count("Card:drop"), 0);
    EXPECT_EQ(Count("Slot:enter"), 1);
    EXPECT_EQ(Count("Card:exit"), 1);
}

TEST_F(EventSystemTest, CanvasGroupThatLetsRaysThroughHidesItsSubtree) {
    Image* back = AddImage("Back", nullptr, {500, 500}, {600, 600});
    auto* backClicks = back->gameObject()->AddComponent<ClickOnly>();
    // Added after Back under the same canvas, so it lies in front where the two overlap.
    Image* front = AddImage("Front", nullptr, {500, 500}, {200, 200});
    auto* frontClicks = front->gameObject()->AddComponent<ClickOnly>();
    Press({500, 500});
    Release({500, 500});
    EXPECT_EQ(frontClicks->clicks, 1);

    auto* group = front->gameObject()->AddComponent<CanvasGroup>();
    // Front stays visible to the test but lets the pointer through, so its count stays at 1 and
    // Back gets the next click.
    group->SetBlocksRaycasts(false);
    Press({500, 500});
    Release({500, 500});
    EXPECT_EQ(frontClicks->clicks, 1);
    EXPECT_EQ(backClicks->clicks, 1);

    // A group that ignores its parents still blocks below a parent group that lets rays through.
    group->SetBlocksRaycasts(true);
    auto* outer = canvas->gameObject()->AddComponent<CanvasGroup>();
    // This group sits on the canvas and therefore covers Back too, which explains why Back's count
    // stays at 1 below.
    outer->SetBlocksRaycasts(false);
    group->SetIgnoreParentGroups(true);
    Press({500, 500});
    Release({500, 500});
    EXPECT_EQ(frontClicks->clicks, 2);
    EXPECT_EQ(backClicks->clicks, 1);
}

TEST_F(EventSystemTest, RaycastAllListsHitsFrontToBackWithTheirCanvasMode) {
    AddImage("Bottom", nullptr, {500, 500}, {600, 600});
    AddImage("Top", nullptr, {500, 500}, {200, 200})->SetRaycastTarget(true);
    // Added last, it would be the frontmost image of its canvas if it were a raycast target.
    Image* ignored = AddImage("NoTarget", nullptr, {500, 500}, {200, 200});
    ignored->SetRaycastTarget(false);
    GameObject* second = GameObject::CreateWith<RectTransform>("Second");
    auto* secondCanvas = second->AddComponent<Canvas>();
    secondCanvas->SetSortingOrder(5);
    GameObject* popup = GameObject::CreateWith<RectTransform>("Popup", second);
    // Measured from the centre of the 1080 x 1920 screen: 540 - 40 and 960 - 460.
    static_cast<RectTransform*>(popup->transform())->SetAnchoredPosition({-40, -460});   // screen (500, 500)
    popup->AddComponent<Image>();

    const auto hits = system->RaycastAll({500, 500});
    // Four images cover the point, and the one that is no target is left out.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "Popup");   // the canvas with the higher order
    EXPECT_EQ(hits[1].gameObject->name(), "Top");
    EXPECT_EQ(hits[2].gameObject->name(), "Bottom");
    for (const auto& h : hits) {
        EXPECT_TRUE(h.isUI);
        EXPECT_EQ(h.canvasRenderMode, RenderMode::ScreenSpaceOverlay);
    }
    // The index counts from 0 and here matches the place in the list.
    EXPECT_EQ(hits[2].index, 2);
}

TEST_F(EventSystemTest, MasksClipWhatTheirChildrenCatch) {
    // Covers 400 to 600 on both axes, while Wide below reaches from 100 to 900 across and is cut
    // to the window.
    Image* window = AddImage("Window", nullptr, {500, 500}, {200, 200});
    window->gameObject()->AddComponent<RectMask2D>();
    Image* wide = AddImage("Wide", window->gameObject(), {0, 0}, {800, 100});
    (void)wide;
    const auto inside = system->RaycastAll({550, 500});
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].gameObject->name(), "Wide");
    // Inside Wide's own rectangle but outside the window, so nothing is hit.
    EXPECT_TRUE(system->RaycastAll({750, 500}).empty());
}

TEST_F(EventSystemTest, WorldCollidersAreHitThroughTheCamera) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    // The orthographic size is half the height of the view, hence 1920 / 19.2.
    cam->SetOrthographicSize(9.6f);   // 1920 px high: 100 px per unit
    camGo->AddComponent<Physics2DRaycaster>();

    GameObject* low = GameObject::Create("Low");
    // Low spans x from 1.5 to 2.5 and High from 1.7 to 2.7, so they share 2.1 while 1.6 belongs to
    // Low alone.
    low->transform()->SetPosition({2, 3, 0});
    low->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    low->AddComponent<SpriteRenderer>()->SetSortingOrder(1);
    Record(low);
    GameObject* high = GameObject::Create("High");
    high->transform()->SetPosition({2.2f, 3, 0});
    high->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    // Both objects have the same depth, so the sorting order has to decide which is in front.
    high->AddComponent<SpriteRenderer>()->SetSortingOrder(5);
    Record(high);

    // World (2.1, 3) is screen (540 + 210, 960 + 300).
    const auto hits = system->RaycastAll({750, 1260});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "High");
    EXPECT_EQ(hits[1].gameObject->name(), "Low");
    EXPECT_FALSE(hits[0].isUI);

    // A UI image over the same point comes first and takes the press.
    AddImage("Overlay", nullptr, {750, 1260}, {50, 50});
    EXPECT_EQ(system->RaycastAll({750, 1260}).front().gameObject->name(), "Overlay");
    // Also left of the overlay image, which covers x from 725 to 775, so the press reaches the
    // world.
    Press({700, 1260});   // world (1.6, 3): only Low
    Release({700, 1260});
    EXPECT_EQ(Count("Low:click"), 1);
    EXPECT_EQ(Count("High:click"), 0);
    // The camera the press was found through can still be read after the release.
    EXPECT_EQ(system->pointerEventData()->pressEventCamera(), cam);
}

TEST_F(EventSystemTest, WorldCanvasGraphicsAreHitThroughTheirCamera) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>()->SetOrthographicSize(9.6f);   // 100 px per unit
    GameObject* go = GameObject::CreateWith<RectTransform>("World Canvas");
    auto* world = go->AddComponent<Canvas>();
    world->SetRenderMode(RenderMode::WorldSpace);
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->SetSizeDelta({1000, 1000});
    // Turns one canvas unit into 0.01 world units, so the 1000-wide canvas is 10 units across.
    rect->SetLocalScale({0.01f, 0.01f, 0.01f});
    rect->SetPosition({2, 3, 0});
    GameObject* card = GameObject::CreateWith<RectTransform>("Card", go);
    static_cast<RectTransform*>(card->transform())->SetSizeDelta({100, 100});   // one unit around (2, 3)
    card->AddComponent<Image>();
    Record(card);
    const auto hits = system->RaycastAll({740, 1260});   // world (2, 3)
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject, card);
    EXPECT_EQ(hits[0].canvasRenderMode, RenderMode::WorldSpace);
    // 60 px is 0.6 units from the card's centre, past its edge at 0.5. The point is still within
    // the world canvas, but a canvas without a graphic there catches nothing.
    EXPECT_TRUE(system->RaycastAll({740 + 60, 1260}).empty());
    Press({740, 1260});
    Release({740, 1260});
    EXPECT_EQ(Count("Card:click"), 1);
}

TEST_F(EventSystemTest, ASecondPointerIsIgnoredWhileOneIsDown) {
    Record(AddImage("A", nullptr, {300, 500}, {200, 200})->gameObject());
    Record(AddImage("B", nullptr, {700, 500}, {200, 200})->gameObject());
    // All four events are queued before the single frame step, so their order alone keeps the two
    // pointers apart.
    Input::InjectPointerDown({300, 500});
    Input::InjectPointerDown({700, 500}, PointerButton::Right);
    Input::InjectPointerUp({700, 500}, PointerButton::Right);
    Input::InjectPointerUp({300, 500});
    StepFrames(1);
    // The first press survives the second pointer's down and up and still ends as a click.
    EXPECT_EQ(Count("A:click"), 1);
    EXPECT_EQ(Count("B:down"), 0);
    EXPECT_EQ(Count("B:click"), 0);
}

TEST_F(EventSystemTest, PointerOverGameObjectFollowsThePointer) {
    AddImage("A", nullptr, {300, 500}, {200, 200});
    Move({300, 500});
    EXPECT_TRUE(system->IsPointerOverGameObject());
    // A covers 200 to 400 across and 400 to 600 up, so nothing lies here.
    Move({900, 1500});
    EXPECT_FALSE(system->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, EventTriggerEntriesRunForTheirEventsOnly) {
    Image* img = AddImage("A", nullptr, {500, 500}, {200, 200});
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    // The entries hold references to these locals, so no event may reach the trigger after the
    // test body returns.
    int downs = 0, clicks = 0;
    trigger->AddEntry(EventTriggerType::PointerDown).Add([&](PointerEventData&) { ++downs; });
    trigger->AddEntry(EventTriggerType::PointerClick).Add([&](PointerEventData&) { ++clicks; });
    Press({500, 500});
    EXPECT_EQ(downs, 1);
    // The click entry has to wait for the release, although it sits on the same trigger.
    EXPECT_EQ(clicks, 0);
    Release({500, 500});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, InputStateHoldsDownAndUpForOneFrame) {
    Input::InjectPointerDown({10, 20});
    Input::InjectKeyDown(KeyCode::Escape);
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    // A frame without new input: the "went down" answers drop back to false while the "is held"
    // answers stay true.
    StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::InjectPointerUp({10, 20});
    StepFrames(1);
    // In the frame of the release the up answer is true and the button already counts as not held.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
