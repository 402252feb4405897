/*
 * Checks a timed darkness that leaves one circle of the board visible and lets the player handle
 * only what lies inside it. The fixture builds a board, a bag, a match manager and a camera whose
 * scale is known, so world points can be turned into pixels and real presses. Show starts or
 * replaces the effect on a single shared instance, the passing frames end it, and
 * CanManuallyOperate is the gate that drags and taps run into. The tests follow that path from
 * creation through refusal, expiry and match end to the drawn pixels, and finish with a shader
 * that cannot be used.
 */
#include "game/enemies/HighMingDarknessController.h"

#include "game/heroes/CommonCharacter.h"
#include "game/match/BagSlot.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/PlayerItemGridParent.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;
using game::CommonCharacter;
using game::GridCellType;
using game::GridFaction;
using game::HighMingDarknessController;

// A 4 × 4 board centred on the origin, one world unit a cell: row 0 the player's building cells,
// row 1 the player's grass, rows 2 and 3 the opponent's (row 2 building cells). The player's bag
// of three slots lies below it at y = -3. The camera sees 10 units of height on 270 × 480 pixels.
class HighMingDarknessControllerTest : public boardtest::BoardTest {
protected:
    // The last step runs one frame before a test places anything, so units are put on cells and
    // slots that have been through their first frame. The camera, the board and the manager are in
    // place by then.
    void SetUp() override {
        BoardTest::SetUp();
        engine::Screen::SetResolution(270, 480);
        camera = MakeCameraAndEventSystem();
        camera->gameObject()->AddComponent<engine::Physics2DRaycaster>();
        auto map = boardtest::MakeMap(4, 4, 2);
        for (int x = 0; x < 4; ++x) {
            map->SetCell(x, 0, GridCellType::Buildable, GridFaction::Player);
            map->SetCell(x, 2, GridCellType::Buildable, GridFaction::Enemy);
        }
        board = StartBoard(map);
        GameObject* bagObject = GameObject::Create("Bag");
        for (int i = 0; i < 3; ++i) {
            GameObject* slotObject = GameObject::Create("Slot" + std::to_string(i), bagObject);
            // The slots stand at x = -1, 0 and 1. With colliders 0.9 wide there is a gap of 0.1
            // between neighbours, so a press on an anchor can hit one slot only.
            slotObject->transform()->SetPosition({static_cast<float>(i) - 1.0f, -3.0f, 0.0f});
            slotObject->AddComponent<engine::BoxCollider2D>()->SetSize({0.9f, 0.9f});
            slotObject->AddComponent<game::BagSlot>();
        }
        bag = bagObject->AddComponent<game::PlayerItemGridParent>();
        manager = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        StepFrames(1);
    }

    // The unit belongs to no cell or slot until a test puts it in one. Its collider gives the
    // raycaster something to hit; the side decides whether the gate applies to it.
    CommonCharacter* Soldier(const std::string& id, GridFaction side = GridFaction::Player) {
        GameObject* object = GameObject::Create(id);
        object->AddComponent<engine::BoxCollider2D>()->SetSize({0.8f, 0.8f});
        auto* soldier = object->AddComponent<CommonCharacter>();
        soldier->Id = id;
        soldier->ItemName = id;
        soldier->Faction = side;
        return soldier;
    }
    // Hands the unit back so that a test can create, place and keep it in one expression.
    CommonCharacter* OnCell(int column, int row, CommonCharacter* unit) {
        board->GetCellView(column, row)->PutItem(unit);
        return unit;
    }
    game::GridCell* Cell(int column, int row) const { return board->GetCellView(column, row); }
    // An index outside the three slots throws from at() instead of reading past the end.
    game::BagSlot* Slot(int i) const { return bag->Slots().at(i).get(); }
    Vector3 At(int column, int row) const { return Cell(column, row)->Anchor()->position(); }
    engine::Vector2 Screen(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Builds an event for calling the drag handlers directly, without the raycaster. The press
    // position equals the current one, so the pointer has not travelled yet.
    engine::PointerEventData PointerAt(const Vector3& world) const {
        engine::PointerEventData pointer(engine::EventSystem::current());
        pointer.position = Screen(world);
        pointer.pressPosition = pointer.position;
        return pointer;
    }
    // Goes through the input path with both halves at the same pixel and no move between them, so
    // it counts as a click and not as a drag.
    void Tap(const Vector3& world) {
        Press(Screen(world));
        Release(Screen(world));
    }

    // Set in SetUp and not deleted by the fixture.
    engine::Camera* camera = nullptr;
    game::GridMap* board = nullptr;
    game::PlayerItemGridParent* bag = nullptr;
    game::GameManager* manager = nullptr;
};

TEST_F(HighMingDarknessControllerTest, TheOverlayIsMadeOnFirstUseAndHidden) {
    EXPECT_EQ(HighMingDarknessController::Instance(), nullptr);
    // A zero radius and then a zero duration: each alone must stop Show before it creates the
    // instance.
    HighMingDarknessController::Show(At(0, 0), 0.0f, 3.0f);
    HighMingDarknessController::Show(At(0, 0), 1.0f, 0.0f);
    EXPECT_EQ(HighMingDarknessController::Instance(), nullptr) << "no radius or no time: nothing at all";

    HighMingDarknessController::EnsureInstance();
    HighMingDarknessController* darkness = HighMingDarknessController::Instance();
    ASSERT_NE(darkness, nullptr);
    EXPECT_EQ(darkness->gameObject()->name(), "HighMingDarknessController");
    // A second call must keep the first instance, since other code may already hold a pointer to
    // it.
    HighMingDarknessController::EnsureInstance();
    EXPECT_EQ(HighMingDarknessController::Instance(), darkness);
    EXPECT_TRUE(darkness->IsOverlayReady());
    EXPECT_FALSE(HighMingDarknessController::IsActive());

    engine::Canvas* canvas = darkness->OverlayCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->gameObject()->name(), "HighMingDarknessCanvas");
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder(), 32000);
    EXPECT_FALSE(canvas->gameObject()->activeSelf());
    const auto* scaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_FLOAT_EQ(scaler->referenceResolution().x, 1080.0f);
    EXPECT_FLOAT_EQ(scaler->referenceResolution().y, 1920.0f);
    // Half way between matching the width and matching the height of the reference size.
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.5f);

    engine::Image* image = darkness->DarknessImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->gameObject()->name(), "Darkness");
    // The image covers the screen, so as a raycast target it would take the presses meant for the
    // units inside the circle. Refusal is left to the gate.
    EXPECT_FALSE(image->raycastTarget());
    EXPECT_EQ(image->color(), engine::Color::white());
    ASSERT_TRUE(image->material());
    EXPECT_EQ(image->material()->shader(), engine::Shader::Find("UI/HighMingDarkness"));
    EXPECT_EQ(image->material()->shader()->pass(), engine::ShaderPass::ScreenDarkness);
    const auto* rect = static_cast<const engine::RectTransform*>(image->transform());
    // Anchors from corner to corner stretch the image with the canvas at any resolution.
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1.0f, 1.0f));
}

TEST_F(HighMingDarknessControllerTest, TheGateRefusesOnlyThePlayersThingsOutsideTheCircle) {
    CommonCharacter* inside = OnCell(1, 0, Soldier("里"));
    CommonCharacter* edge = OnCell(2, 0, Soldier("边"));
    CommonCharacter* outside = OnCell(3, 1, Soldier("外"));
    CommonCharacter* opponent = OnCell(3, 2, Soldier("敌", GridFaction::Enemy));
    struct Row {
        const char* name;
        const game::PlacedItemBase* item;
        bool beforeShow;
        bool duringShow;
    };
    // The same table is read before and during the darkness. From cell (1, 0) the outside unit on
    // (3, 1) is about 2.24 away and the opponent on (3, 2) about 2.83, so with radius 1 only the
    // side explains their different answers.
    const Row rows[] = {
        {"no item", nullptr, true, true},
        {"the player's item inside", inside, true, true},
        {"the player's item on the edge", edge, true, true},
        {"the player's item outside", outside, true, false},
        {"an opponent's item outside", opponent, true, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HighMingDarknessController::CanManuallyOperate(row.item), row.beforeShow) << row.name;
    }
    // The circle around cell (1, 0) with radius 1 reaches (2, 0) exactly, measured in the board plane.
    edge->transform()->SetPosition(At(2, 0) + Vector3(0.0f, 0.0f, -4.0f));
    // The edge unit now sits 4 units off in z. A distance in three dimensions would be about 4.12
    // and refuse it; in the plane it is exactly 1, which still counts as inside.
    HighMingDarknessController::Show(At(1, 0), 1.0f, 2.0f);
    ASSERT_TRUE(HighMingDarknessController::IsActive());
    for (const Row& row : rows) {
        EXPECT_EQ(HighMingDarknessController::CanManuallyOperate(row.item), row.duringShow) << row.name;
    }
}

TEST_F(HighMingDarknessControllerTest, ADragInProgressOutsideTheCircleGoesBackAndTheSelectionEnds) {
    CommonCharacter* dragged = OnCell(3, 0, Soldier("甲"));
    CommonCharacter* near = OnCell(0, 0, Soldier("乙"));
    CommonCharacter* selected = OnCell(1, 1, Soldier("丙"));
    // The selected unit on (1, 1) is about 1.41 from the later centre, inside the radius of 1.5.
    // Its selection must end all the same, so Show clears the selection wherever the unit stands.
    manager->HandleCharacterClick(selected);
    ASSERT_EQ(manager->SelectedCharacter(), selected);
    engine::PointerEventData pointer = PointerAt(At(3, 0));
    dragged->OnBeginDrag(pointer);
    ASSERT_TRUE(dragged->IsDragging());
    // A dragged unit leaves its cell empty, so finding it there again after Show proves that it
    // was put back.
    ASSERT_EQ(Cell(3, 0)->CurrentItem(), nullptr);

    HighMingDarknessController::Show(At(0, 0), 1.5f, 2.0f);
    EXPECT_FALSE(dragged->IsDragging());
    EXPECT_EQ(Cell(3, 0)->CurrentItem(), dragged) << "back in its source slot";
    EXPECT_FALSE(game::PlacedItemBase::HasActiveDrag());
    EXPECT_EQ(manager->SelectedCharacter(), nullptr);

    // Inside the circle a drag still begins; outside it does not.
    StepFrames(1);
    pointer = PointerAt(At(0, 0));
    near->OnBeginDrag(pointer);
    EXPECT_TRUE(near->IsDragging());
    // Ends the allowed drag first, so no other drag is active when the one outside the circle is
    // tried.
    near->OnEndDrag(pointer);
    pointer = PointerAt(At(3, 0));
    dragged->OnBeginDrag(pointer);
    EXPECT_FALSE(dragged->IsDragging());
    EXPECT_EQ(Cell(3, 0)->CurrentItem(), dragged);
}

TEST_F(HighMingDarknessControllerTest, ABagPressAndABoardTapOutsideTheCircleAreRefused) {
    CommonCharacter* inBag = Soldier("袋");
    Slot(0)->PutItem(inBag);
    CommonCharacter* far = OnCell(3, 0, Soldier("远"));
    CommonCharacter* near = OnCell(0, 0, Soldier("近"));
    // Cell (0, 0) is centred on (-1.5, -1.5) and slot 0 on (-1, -3), about 1.58 apart and so
    // beyond the radius of 1.2. The bag is judged by the same circle as the board.
    HighMingDarknessController::Show(At(0, 0), 1.2f, 5.0f);
    StepFrames(1);

    const Vector3 bagAt = Slot(0)->Anchor()->position();
    Press(Screen(bagAt));
    // The target cell is empty, buildable and 1 unit from the centre, inside the circle. The drag
    // must therefore fail because of where it starts, not where it would end.
    Move(Screen(At(1, 0)));
    EXPECT_FALSE(inBag->IsDragging());
    Release(Screen(At(1, 0)));
    EXPECT_EQ(Slot(0)->CurrentItem(), inBag);
    EXPECT_EQ(Cell(1, 0)->CurrentItem(), nullptr);

    StepFrames(1);
    // The unit here is 3 units from the centre, and the tap reaches it through the event system
    // rather than a direct call.
    Tap(At(3, 0));
    EXPECT_EQ(manager->SelectedCharacter(), nullptr) << "outside the circle";
    StepFrames(1);
    Tap(At(0, 0));
    // The same kind of tap works inside the circle, which shows that the empty selection above
    // came from the refusal and not from a tap that missed.
    EXPECT_EQ(manager->SelectedCharacter(), near);
    EXPECT_NE(far, nullptr);
}

TEST_F(HighMingDarknessControllerTest, TheDarknessEndsInScaledTimeAndAPauseHoldsIt) {
    HighMingDarknessController::Show(At(0, 0), 1.0f, 3.0f);
    HighMingDarknessController* darkness = HighMingDarknessController::Instance();
    ASSERT_NE(darkness, nullptr);
    EXPECT_TRUE(darkness->OverlayCanvas()->gameObject()->activeSelf());
    // The scaled time adds up to 2.0 s, stays there during the 10 s pause, reaches 2.9 s and then
    // 3.1 s, so the 3 s darkness ends between the last two steps.
    StepSeconds(2.0f);
    EXPECT_TRUE(HighMingDarknessController::IsActive());
    SetTimeScale(0.0f);
    StepSeconds(10.0f);
    EXPECT_TRUE(HighMingDarknessController::IsActive()) << "the pause holds the clock";
    SetTimeScale(1.0f);
    StepSeconds(0.9f);
    EXPECT_TRUE(HighMingDarknessController::IsActive());
    StepSeconds(0.2f);
    EXPECT_FALSE(HighMingDarknessController::IsActive());
    EXPECT_FALSE(darkness->OverlayCanvas()->gameObject()->activeSelf());
    // With no darkness showing, even a point far off the board is allowed.
    EXPECT_TRUE(HighMingDarknessController::CanManuallyOperate(Vector3(100.0f, 100.0f, 0.0f)));

    // A new darkness while one shows replaces its circle and its end.
    HighMingDarknessController::Show(At(0, 0), 1.0f, 1.0f);
    StepSeconds(0.5f);
    HighMingDarknessController::Show(At(3, 3), 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(darkness->VisibleRadiusWorld(), 2.0f);
    // This is 1.2 s after the first Show, whose 1 s has run out, but only 0.7 s after the second.
    // Cell (0, 0), the old centre, is now about 4.24 from the new one, beyond its radius of 2.
    StepSeconds(0.7f);
    EXPECT_TRUE(HighMingDarknessController::IsActive());
    EXPECT_FALSE(HighMingDarknessController::CanManuallyOperate(At(0, 0)));
}

// The end of the match stops the clock; the darkness must not stay over the result page.
TEST_F(HighMingDarknessControllerTest, TheEndOfTheMatchEndsTheDarkness) {
    HighMingDarknessController::Show(At(0, 0), 1.0f, 3.0f);
    HighMingDarknessController* darkness = HighMingDarknessController::Instance();
    ASSERT_NE(darkness, nullptr);
    // Two of the three seconds are left, so the darkness cannot have run out by itself when the
    // match ends.
    StepSeconds(1.0f);
    ASSERT_TRUE(HighMingDarknessController::IsActive());
    manager->GameFail();
    ASSERT_TRUE(manager->IsGameOver());
    // One frame must be enough, since with the clock stopped the remaining time would not run
    // down.
    StepFrames(1);
    EXPECT_FALSE(HighMingDarknessController::IsActive());
    EXPECT_FALSE(darkness->OverlayCanvas()->gameObject()->activeSelf());
    EXPECT_TRUE(HighMingDarknessController::CanManuallyOperate(At(3, 0)));
    // Sets the clock running again after the end of the match stopped it.
    SetTimeScale(1.0f);
}

TEST_F(HighMingDarknessControllerTest, TheCircleFollowsTheCameraInScreenTerms) {
    HighMingDarknessController::Show({1.0f, 2.0f, 0.0f}, 1.5f, 5.0f);
    const HighMingDarknessController* darkness = HighMingDarknessController::Instance();
    // Held by reference across the camera change below, so the new values must arrive in this same
    // material.
    const engine::Material& material = *darkness->DarknessMaterial();
    // 480 pixels for 10 units: 48 a unit; the camera looks at the origin.
    EXPECT_NEAR(material.GetVector("_Center").x, (135.0f + 48.0f) / 270.0f, 1e-4f);
    EXPECT_NEAR(material.GetVector("_Center").y, (240.0f + 96.0f) / 480.0f, 1e-4f);
    // The centre is a share of the width and height, here about 0.678 and 0.7, while the radius is
    // a share of the height alone: 72 / 480 = 0.15.
    EXPECT_NEAR(material.GetFloat("_Radius"), 1.5f * 48.0f / 480.0f, 1e-4f);
    EXPECT_EQ(material.GetColor("_DarkColor"), engine::Color(0.0f, 0.0f, 0.0f, 1.0f));

    camera->transform()->SetPosition({1.0f, 2.0f, -10.0f});
    // Half the height is now 2.5, so the camera sees 5 units and the same circle takes 1.5 / 5 =
    // 0.3 of the height. The camera stands on the circle's centre, hence 0.5 on both axes.
    camera->SetOrthographicSize(2.5f);
    // There is no second Show: the frame alone must carry the camera's new position and size into
    // the material.
    StepFrames(1);
    EXPECT_NEAR(material.GetVector("_Center").x, 0.5f, 1e-4f);
    EXPECT_NEAR(material.GetVector("_Center").y, 0.5f, 1e-4f);
    EXPECT_NEAR(material.GetFloat("_Radius"), 1.5f / 5.0f, 1e-4f);
}

TEST_F(HighMingDarknessControllerTest, APictureKeepsTheCircleAndBlacksOutTheRest) {
    // A background that is not black, so that black outside the circle can only come from the
    // darkness.
    camera->SetBackgroundColor(engine::Color::FromBytes(40, 120, 60));
    engine::RenderService& render = world().Service<engine::RenderService>();
    StepFrames(1);
    const auto before = render.RenderToTexture();
    const Vector3 centre = At(0, 0);
    HighMingDarknessController::Show(centre, 1.5f, 5.0f);
    StepFrames(1);
    const auto after = render.RenderToTexture();
    // Saves the picture for viewing only when the variable is set; the checks do not depend on it.
    if (const char* out = std::getenv("KORM_DARKNESS_PICTURE_OUT")) after->SavePNG(out);

    // This point is about 0.71 from the centre, well within 1.5, and falls on pixel (87, 192).
    // Cell (3, 3) is about 4.24 away, on pixel (207, 312). Both keep clear of the circle's rim.
    const engine::Vector2 inside = Screen(centre + Vector3(0.5f, 0.5f, 0.0f));
    const engine::Vector2 outside = Screen(At(3, 3));
    const int ix = static_cast<int>(inside.x), iy = static_cast<int>(inside.y);
    const int ox = static_cast<int>(outside.x), oy = static_cast<int>(outside.y);
    EXPECT_EQ(after->GetPixel32(ix, iy), before->GetPixel32(ix, iy)) << "inside the circle nothing changes";
    // Checked on the earlier picture, as a pixel that was black already would prove nothing about
    // the darkness.
    EXPECT_NE(before->GetPixel32(ox, oy), (engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(after->GetPixel32(ox, oy), (engine::Color32{0, 0, 0, 255})) << "outside it is black";
}

TEST_F(HighMingDarknessControllerTest, AShaderTheDeviceCannotDrawLeavesTheScreenAndThePlayerAlone) {
    // Registers the name again as unsupported. This has to come before EnsureInstance, because the
    // overlay looks for its shader when it is created.
    engine::Shader::Register("UI/HighMingDarkness", engine::ShaderPass::ScreenDarkness, false);
    HighMingDarknessController::EnsureInstance();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "高明黑暗遮罩 Shader 缺失或当前设备不支持：UI/HighMingDarkness"));
    HighMingDarknessController* darkness = HighMingDarknessController::Instance();
    ASSERT_NE(darkness, nullptr);
    EXPECT_FALSE(darkness->IsOverlayReady());
    EXPECT_FALSE(darkness->DarknessImage()->material());
    // Without a material the image would be drawn as a plain white sheet over the screen; zero
    // alpha keeps it invisible.
    EXPECT_EQ(darkness->DarknessImage()->color().a, 0.0f);

    HighMingDarknessController::Show(At(0, 0), 1.0f, 3.0f);
    HighMingDarknessController::Show(At(0, 0), 1.0f, 3.0f);
    // Each refused Show leaves its own note, hence two, while the shader error belongs to the
    // creation and stays at one.
    EXPECT_EQ(logs().CountContaining("高明黑暗遮罩不可用，本次跳过屏幕表现。"), 2);
    EXPECT_EQ(logs().CountContaining("Shader 缺失"), 1) << "the error once, at creation";
    EXPECT_FALSE(HighMingDarknessController::IsActive());
    // Cell (3, 3) lies far outside the requested radius of 1. It stays usable because the gate
    // must not restrict a player who sees no darkness.
    EXPECT_TRUE(HighMingDarknessController::CanManuallyOperate(At(3, 3)));
}

}  // namespace
