#include "game/match/PlayerItemGridParent.h"

#include "game/match/BagSlot.h"
#include "game/match/GameManager.h"
#include "game/match/GridMap.h"
#include "game/match/PlacedItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

constexpr const char* BAG_UI_NAME = "PlayerItemBagUI";
// A finger wobbles more than a mouse: never less than this many pixels, or a fraction of an inch.
constexpr float MIN_DRAG_THRESHOLD_PIXELS = 16.0f;
constexpr float DRAG_THRESHOLD_INCHES = 0.06f;
constexpr float MIN_AXIS_LENGTH = 1e-5f;

// Set and cleared within one call of the bag's drag dispatch.
bool dispatchingManualBagDrag = false;

float SquaredDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const engine::Vector3 d = a - b;
    return engine::Vector3::Dot(d, d);
}

bool IsUnder(const engine::GameObject* object, const engine::GameObject* ancestor) {
    for (const engine::GameObject* at = object; at != nullptr; at = at->parent()) {
        if (at == ancestor) return true;
    }
    return false;
}

}  // namespace

bool PlayerItemGridParent::IsDispatchingManualBagDrag() { return dispatchingManualBagDrag; }

void PlayerItemGridParent::Awake() {
    gridMap_ = engine::FindObjectOfType<GridMap>();
    slots_.clear();
    for (size_t i = 0; i < gameObject()->ChildCount(); ++i) {
        engine::GameObject* child = gameObject()->ChildAt(i);
        if (auto* slot = child->GetComponent<BagSlot>()) {
            slots_.emplace_back(slot);
        } else {
            engine::Log::Error(child->name() + " 缺少 BagSlot。", this);
        }
    }
}

int PlayerItemGridParent::EmptySlotCount() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const engine::Ref<BagSlot>& slot) {
        return slot && slot->CurrentItem() == nullptr;
    }));
}

bool PlayerItemGridParent::TryAddItemToFirstEmptySlot(PlacedItemBase* item) {
    if (item == nullptr) return false;
    BagSlot* free = nullptr;
    for (const auto& slot : slots_) {
        if (slot && slot->CurrentItem() == nullptr) {
            free = slot.get();
            break;
        }
    }
    if (free == nullptr) {
        item->gameObject()->SetActive(false);
        return false;
    }
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr) {
        item = manager->TransformItemBeforeAdd(item, GridFaction::Player);
        if (item == nullptr) return false;
    }
    item->Faction = GridFaction::Player;
    free->PutItem(item);
    if (manager != nullptr) manager->NotifyItemGenerated(item, GridFaction::Player);
    return true;
}

BagSlot* PlayerItemGridParent::GetSlotAtWorldPosition(const engine::Vector3& worldPosition) const {
    BagSlot* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : slots_) {
        BagSlot* slot = ref.get();
        if (slot == nullptr || !slot->ContainsWorldPoint({worldPosition.x, worldPosition.y})) continue;
        const float distance = SquaredDistance(slot->Anchor()->position(), worldPosition);
        if (distance < nearestDistance) {
            nearest = slot;
            nearestDistance = distance;
        }
    }
    return nearest;
}

BagSlot* PlayerItemGridParent::GetPressedSlotAtWorldPosition(const engine::Vector3& worldPosition) const {
    if (BagSlot* slot = GetSlotAtWorldPosition(worldPosition); slot != nullptr && slot->CurrentItem() != nullptr) {
        return slot;
    }
    BagSlot* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : slots_) {
        BagSlot* slot = ref.get();
        if (slot == nullptr || slot->CurrentItem() == nullptr) continue;
        if (!slot->ContainsCharacterInteractionPoint({worldPosition.x, worldPosition.y})) continue;
        const float distance = SquaredDistance(slot->Anchor()->position(), worldPosition);
        if (distance < nearestDistance) {
            nearest = slot;
            nearestDistance = distance;
        }
    }
    return nearest;
}

engine::Vector3 PlayerItemGridParent::GetPointerWorldPosition(engine::Vector2 screenPosition) const {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 own = transform()->position();
    if (camera == nullptr) return own;
    const engine::Transform* plane = gridMap_ ? gridMap_->transform() : transform();
    engine::Vector3 normal = plane->forward();
    const float length = normal.Magnitude();
    normal = length > MIN_AXIS_LENGTH ? normal * (1.0f / length) : engine::Vector3::zero();
    const engine::Ray ray = camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0.0f});
    const float denominator = engine::Vector3::Dot(ray.direction, normal);
    if (std::fabs(denominator) < 1e-6f) return own;
    const float distance = engine::Vector3::Dot(plane->position() - ray.origin, normal) / denominator;
    return distance > 0.0f ? ray.GetPoint(distance) : own;
}

float PlayerItemGridParent::GetEffectiveDragStartThreshold() const {
    float threshold = std::max(dragStartThreshold, MIN_DRAG_THRESHOLD_PIXELS);
    if (engine::Screen::dpi() > 0.0f) threshold = std::max(threshold, DRAG_THRESHOLD_INCHES * engine::Screen::dpi());
    return threshold;
}

bool PlayerItemGridParent::IsPlayerItemBagUI(const engine::GameObject* object) {
    for (const engine::GameObject* at = object; at != nullptr; at = at->parent()) {
        if (at->name() == BAG_UI_NAME) return true;
    }
    return false;
}

bool PlayerItemGridParent::IsPointerBlockedByScreenUI(BagSlot* candidateSlot) {
    engine::EventSystem* eventSystem = engine::EventSystem::current();
    if (eventSystem == nullptr || candidateSlot == nullptr) return false;
    engine::PointerEventData pointer = CreatePointerEventData();
    pointerRaycastResults_.clear();
    eventSystem->RaycastAll(pointer, pointerRaycastResults_);
    const PlacedItemBase* item = candidateSlot->CurrentItem();
    for (const engine::RaycastResult& hit : pointerRaycastResults_) {
        const engine::GameObject* object = hit.gameObject;
        if (object == nullptr) continue;
        if (IsPlayerItemBagUI(object) || IsUnder(object, candidateSlot->gameObject())) return false;
        if (item != nullptr && IsUnder(object, item->gameObject())) return false;
        if (hit.isUI && hit.canvasRenderMode != engine::RenderMode::WorldSpace) return true;
    }
    return false;
}

void PlayerItemGridParent::Update() {
    if (engine::EventSystem::current() != nullptr) HandleGridDragInput();
}

void PlayerItemGridParent::HandleGridDragInput() {
    if (engine::Input::GetMouseButtonDown(0) && !OnPress()) return;
    if (engine::Input::GetMouseButton(0)) OnHeld();
    if (engine::Input::GetMouseButtonUp(0)) OnRelease();
}

bool PlayerItemGridParent::OnPress() {
    const engine::Vector3 mouse = engine::Input::mousePosition();
    pressScreenPosition_ = {mouse.x, mouse.y};
    BagSlot* candidate = GetPressedSlotAtWorldPosition(GetPointerWorldPosition(pressScreenPosition_));
    if (candidate == nullptr || candidate->CurrentItem() == nullptr || IsPointerBlockedByScreenUI(candidate)) {
        pressedSlot_.Reset();
        pressedItem_.Reset();
        return false;
    }
    pressedSlot_ = candidate;
    pressedItem_ = candidate->CurrentItem();
    if (pressedItem_ && pressedItem_->Faction != GridFaction::Player) pressedItem_.Reset();
    return true;
}

void PlayerItemGridParent::OnHeld() {
    PlacedItemBase* item = pressedItem_.get();
    if (item == nullptr) return;
    if (!activeGridDrag_ && item->IsDragging()) activeGridDrag_ = item;
    if (!activeGridDrag_) {
        const engine::Vector3 mouse = engine::Input::mousePosition();
        const engine::Vector2 moved = engine::Vector2{mouse.x, mouse.y} - pressScreenPosition_;
        if (moved.Magnitude() < GetEffectiveDragStartThreshold()) return;
        activeGridDrag_ = item;
        engine::PointerEventData pointer = CreatePointerEventData();
        dispatchingManualBagDrag = true;
        item->OnBeginDrag(pointer);
        dispatchingManualBagDrag = false;
        if (!item->IsDragging()) {
            activeGridDrag_.Reset();
            return;
        }
    }
    engine::PointerEventData pointer = CreatePointerEventData();
    activeGridDrag_->OnDrag(pointer);
}

void PlayerItemGridParent::OnRelease() {
    engine::PointerEventData pointer = CreatePointerEventData();
    if (PlacedItemBase* dragged = activeGridDrag_.get()) {
        dragged->OnEndDrag(pointer);
    } else if (PlacedItemBase* item = pressedItem_.get(); item != nullptr && pressedSlot_ && pressedSlot_->CurrentItem() == item) {
        item->OnPointerClick(pointer);
    }
    ForgetGesture();
}

engine::PointerEventData PlayerItemGridParent::CreatePointerEventData() const {
    engine::PointerEventData pointer(engine::EventSystem::current());
    const engine::Vector3 mouse = engine::Input::mousePosition();
    pointer.position = {mouse.x, mouse.y};
    pointer.pressPosition = pressScreenPosition_;
    return pointer;
}

void PlayerItemGridParent::ForgetGesture() {
    pressedSlot_.Reset();
    pressedItem_.Reset();
    activeGridDrag_.Reset();
}

}  // namespace game
