/*
 * Turns pointer events on a HUD button into calls on the bound prop and draws the feedback of a
 * drag. Each drag event first gives the prop the screen position, then updates the visual, the
 * marked cells and the guide. OnDrag creates a visual or cell marking that is still absent, so a
 * failed attempt at the start is repeated on later moves. The board previews are drawn through
 * GameManager, while the visual is created and destroyed here; drag end and disabling clear both.
 */
#include "game/ui/Player_ActivePropBtnUI.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"
#include "game/props/ActiveItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/EventData.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

constexpr const char* DRAG_VISUAL_SUFFIX = "_拖拽签条";

// Puts guide points on the plane z = 0 whatever depth the camera conversion returns: (2, 3, -10)
// becomes (2, 3, 0).
engine::Vector3 Flat(const engine::Vector3& v) { return {v.x, v.y, 0.0f}; }

}  // namespace

void Player_ActivePropBtnUI::Init(std::shared_ptr<ActiveItemBase> item) {
    activeItem = std::move(item);
    SetIcon(iconImage.get(), activeItem.get());
    RefreshActiveFill(coolDownSP.get(), activeItem.get());
}

const ItemBase* Player_ActivePropBtnUI::TipItem() const { return activeItem.get(); }

void Player_ActivePropBtnUI::Update() { RefreshActiveFill(coolDownSP.get(), activeItem.get()); }

void Player_ActivePropBtnUI::OnPointerClick(engine::PointerEventData& eventData) {
    // The tip call needs no bound prop; only the prop's own click does.
    ShowTip();
    if (activeItem) activeItem->TriggerClick(eventData.position);
}

void Player_ActivePropBtnUI::OnBeginDrag(engine::PointerEventData& eventData) {
    if (!activeItem) return;
    activeItem->TriggerDrag(eventData.position);
    CreateDragVisual(eventData);
    ShowPlacementRange();
}

void Player_ActivePropBtnUI::OnDrag(engine::PointerEventData& eventData) {
    if (!activeItem) return;
    activeItem->TriggerDrag(eventData.position);
    if (!dragVisualInstance) CreateDragVisual(eventData);
    MoveDragVisual(eventData);
    if (!isShowingDragTargetRange) ShowPlacementRange();
    RefreshGuide(eventData);
}

// The prop decides whether the drop lands; the button only clears its previews first.
void Player_ActivePropBtnUI::OnEndDrag(engine::PointerEventData& eventData) {
    if (!activeItem) return;
    // The previews go while activeItem is still set, because HideValidTargetPreview releases the
    // range circle only with a prop bound.
    HideGuide();
    HidePlacementRange();
    DestroyDragVisual();
    // The drop may end the match or reload the props; keep the copy for the call.
    const std::shared_ptr<ActiveItemBase> item = activeItem;
    item->TriggerDragEnd(eventData.position);
}

// A row rebuild, a hidden HUD or the scene's end: no preview outlives the drag.
void Player_ActivePropBtnUI::OnDisable() {
    HideGuide();
    HidePlacementRange();
    DestroyDragVisual();
}

void Player_ActivePropBtnUI::CreateDragVisual(const engine::PointerEventData& eventData) {
    // Removes an earlier visual first, so the button has at most one. The early returns below
    // leave the drag without a visual but do not stop it.
    DestroyDragVisual();
    const std::string visualTemplate = activeItem->DragVisualTemplate();
    if (visualTemplate.empty()) return;
    engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    if (canvas == nullptr) return;
    // The root canvas as parent keeps the visual out of the layout of the panel that holds the
    // button.
    engine::Canvas* root = canvas->rootCanvas();
    dragCanvas = canvas;
    dragCanvasRect = root != nullptr ? root->rectTransform() : nullptr;
    if (!dragCanvasRect) return;
    engine::GameObject* visual = engine::Templates::Instantiate(visualTemplate, dragCanvasRect.get());
    if (visual == nullptr) return;
    visual->SetName(activeItem->ItemName() + DRAG_VISUAL_SUFFIX);
    // The last sibling is drawn above the canvas's other children.
    visual->transform()->SetAsLastSibling();
    dragVisualInstance = visual;
    // Without a RectTransform this stays empty, and MoveDragVisual then leaves the visual where it
    // is.
    dragVisualRect = dynamic_cast<engine::RectTransform*>(visual->transform());
    // The drop is seen through the visual.
    auto* group = visual->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = visual->AddComponent<engine::CanvasGroup>();
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    // Places the visual at once; otherwise it would appear at the template's position until the
    // next move.
    MoveDragVisual(eventData);
}

void Player_ActivePropBtnUI::MoveDragVisual(const engine::PointerEventData& eventData) {
    if (!dragVisualRect || !dragCanvasRect) return;
    const engine::Camera* camera = nullptr;
    // An overlay canvas is converted without a camera; the other modes need the one that handled
    // the press.
    if (dragCanvas && dragCanvas->renderMode() != engine::RenderMode::ScreenSpaceOverlay) {
        camera = eventData.pressEventCamera();
    }
    engine::Vector2 point;
    // When the pointer cannot be projected onto the canvas, the visual keeps its last position.
    if (engine::RectTransform::ScreenPointToLocalPointInRectangle(dragCanvasRect.get(), eventData.position, camera, point)) {
        dragVisualRect->SetAnchoredPosition(point);
    }
}

// May run with no visual present. Clearing the canvas references too makes the next drag look them
// up again.
void Player_ActivePropBtnUI::DestroyDragVisual() {
    if (dragVisualInstance) Destroy(dragVisualInstance.get());
    dragVisualInstance.Reset();
    dragVisualRect.Reset();
    dragCanvasRect.Reset();
    dragCanvas.Reset();
}

// An empty list shows nothing and is asked again on the next move.
void Player_ActivePropBtnUI::ShowPlacementRange() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !activeItem) return;
    const std::vector<std::pair<int, int>> cells = activeItem->GetDragPreviewPositions();
    if (cells.empty()) return;
    manager->ShowAllCanSetPosition(cells);
    isShowingDragTargetRange = true;
}

void Player_ActivePropBtnUI::HidePlacementRange() {
    // The hide call is made whatever the flag says; within this class the flag only tells OnDrag
    // whether to ask for the cells again.
    if (GameManager* manager = GameManager::Instance()) manager->HideAlllCanSetPosition();
    isShowingDragTargetRange = false;
}

void Player_ActivePropBtnUI::RefreshGuide(const engine::PointerEventData& eventData) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !activeItem) return;
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        HideGuide();
        return;
    }
    // The button lives on a canvas, so its position goes to the screen through the press camera
    // and then into the world through the main camera. The pointer is already in screen
    // coordinates and needs only the second step.
    const engine::Vector2 buttonScreen =
        engine::RectTransform::WorldToScreenPoint(eventData.pressEventCamera(), transform()->position());
    const engine::Vector3 start = Flat(camera->ScreenToWorldPoint({buttonScreen.x, buttonScreen.y, 0.0f}));
    const engine::Vector3 pointer = Flat(camera->ScreenToWorldPoint({eventData.position.x, eventData.position.y, 0.0f}));
    manager->ShowYuanQuanPreview(pointer, engine::Quaternion::identity());
    engine::Vector3 end = pointer;
    engine::Vector3 target;
    // The line snaps to a target the prop reports, while the circle stays at the pointer. With the
    // pointer at (3.2, 1.1) and a target at (3, 1), the line ends at (3, 1) and the circle stays
    // at (3.2, 1.1).
    if (activeItem->TryGetDragGuideTarget(eventData.position, target)) {
        end = Flat(target);
        ShowValidTargetPreview(eventData.position);
    } else {
        HideValidTargetPreview();
    }
    manager->ShowDragGuideLinePreview(start, end);
}

void Player_ActivePropBtnUI::HideGuide() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    manager->HideDragGuideLinePreview();
    manager->HideYuanQuanPreview();
    HideValidTargetPreview();
}

// The range circle belongs to this button while it shows a target's range; hiding it leaves a
// selected unit's circle alone.
void Player_ActivePropBtnUI::ShowValidTargetPreview(engine::Vector2 screenPosition) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !activeItem) return;
    CommonAndHeChengBase* unit = nullptr;
    // A drag target need not be a unit; without one, the square and range circle of the previous
    // unit must go.
    if (!activeItem->TryGetDragTargetCharacter(screenPosition, unit) || unit == nullptr) {
        HideValidTargetPreview();
        return;
    }
    // The pose is read again on each drag move, so the previews follow a unit that has moved since
    // the last one.
    const engine::Vector3 position = unit->transform()->position();
    const engine::Quaternion rotation = unit->transform()->rotation();
    manager->ShowFangKuaiPreview(position, rotation);
    manager->ShowAttackRangePreview(this, position, rotation, unit->GetAttackRadius());
}

void Player_ActivePropBtnUI::HideValidTargetPreview() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    manager->HideFangKuaiPreview();
    if (activeItem) manager->HideAttackRangePreview(this);
}

}  // namespace game
