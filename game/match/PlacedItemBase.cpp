/*
 * Collects an item's sprites, colliders, canvas and label at creation, and afterwards keeps its
 * slot reference, parent transform and description text in step. The lists that Awake fills are
 * snapshots: the drag code raises and restores sorting orders from them, and the hit tests walk
 * them. Slots drive the item through EnterSlot and LeaveSlot, which maintain the slot and the
 * board flag behind the placement queries. The drag owner is shared by a world's items, so it
 * lives in a world service.
 */
#include "game/match/PlacedItemBase.h"

#include "game/match/BagSlot.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/IItemSlot.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/SpineEffectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// The world's one drag owner.
struct DragOwnerState : engine::WorldService {
    engine::Ref<PlacedItemBase> owner;
    int lastReleaseFrame = -1;   // the frame a drag last ended
};


// Hands each live component of type T in the object's tree, inactive ones included, to each(t), in
// the order GetComponentsInChildren lists them.
template <class T, class F>
void ForEachInTree(const engine::GameObject& object, const F& each) {
    // An object's own components are handed over before its children's, so a match on the root
    // comes before a nested one; Awake relies on that to keep the first world-space canvas.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        engine::Component* component = object.ComponentAt(i);
        if (component->IsPendingDestroy()) continue;
        T* found = engine::ComponentCast<T>(component);
        if (found != nullptr && component->IsAlive()) each(found);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) ForEachInTree<T>(*object.ChildAt(i), each);
}

}  // namespace

PlacedItemBase* PlacedItemBase::ActiveDragOwner() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const auto* state = world->FindService<DragOwnerState>();
    return state != nullptr ? state->owner.get() : nullptr;
}

bool PlacedItemBase::HasDragThisFrame() {
    if (HasActiveDrag()) return true;
    engine::World* world = engine::World::Current();
    const auto* state = world != nullptr ? world->FindService<DragOwnerState>() : nullptr;
    // A drag released in frame 120 leaves no owner but stores 120, so this is true for the rest of
    // frame 120 and false from 121 on unless a new drag runs.
    return state != nullptr && state->lastReleaseFrame == engine::Time::frameCount();
}

void PlacedItemBase::SetActiveDragOwner(PlacedItemBase* item) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    DragOwnerState& state = world->Service<DragOwnerState>();
    // Tested before owner is overwritten, and only a real release sets the frame: clearing an
    // already empty owner keeps the older number.
    if (item == nullptr && state.owner) state.lastReleaseFrame = engine::Time::frameCount();
    state.owner = item;
}

void PlacedItemBase::Awake() {
    gridMap = engine::FindObjectOfType<GridMap>();
    playerItemGridParent = engine::FindObjectOfType<PlayerItemGridParent>();
    // The lists are sized once: a unit is made in play, and each growth step would be a block.
    const engine::GameObject& root = *gameObject();
    size_t sprites = 0;
    ForEachInTree<engine::SpriteRenderer>(root, [&sprites](engine::SpriteRenderer*) { ++sprites; });
    spriteRenderers.clear();
    originalSortingOrders.clear();
    spriteRenderers.reserve(sprites);
    originalSortingOrders.reserve(sprites);
    // Both lists grow in the same step, so index i names a renderer in one and its order in the
    // other; SetDragSortingOrder depends on that pairing.
    ForEachInTree<engine::SpriteRenderer>(root, [this](engine::SpriteRenderer* renderer) {
        spriteRenderers.emplace_back(renderer);
        originalSortingOrders.push_back(renderer->sortingOrder());
    });
    interactionColliders.clear();
    ForEachInTree<engine::Collider2D>(root, [this](engine::Collider2D* collider) { interactionColliders.emplace_back(collider); });
    canvas.Reset();
    ForEachInTree<engine::Canvas>(root, [this](engine::Canvas* found) {
        if (canvas || found->renderMode() != engine::RenderMode::WorldSpace) return;
        found->SetWorldCamera(engine::Camera::main());
        canvas = found;
    });
    levelText = GetComponentInChildren<engine::Text>(true);
}

IItemSlot* PlacedItemBase::CurrentSlot() const { return currentSlot.get(); }

bool PlacedItemBase::IsPlaced() const { return currentSlot && !isDragging; }

// The flag alone is not enough: it is cleared in LeaveSlot, so a slot object that vanished without
// that call would leave it set.
bool PlacedItemBase::IsPlacedOnMap() const { return !isDragging && slotIsGridCell_ && currentSlot.get() != nullptr; }

void PlacedItemBase::EnterSlot(IItemSlot* slot) {
    if (slot == nullptr) return;
    currentSlot = SlotRef(slot);
    slotIsGridCell_ = slot->AsGridCell() != nullptr;
    if (engine::Transform* anchor = slot->Anchor()) {
        transform()->SetParent(anchor, false);
        transform()->SetLocalPosition(engine::Vector3::zero());
        transform()->SetLocalRotation(engine::Quaternion::identity());
    }
    // Runs after the state changes, so an override already sees the new CurrentSlot and, if the
    // slot has an anchor, the item at rest on it.
    OnEnteredSlot(slot);
    // Every unit that lands on a board cell shows it: a drop, a swap, a return or an AI placement.
    if (IsAttackingUnit() && slotIsGridCell_) {
        if (engine::Transform* anchor = slot->Anchor()) SpineEffectPool::PlayCharacterPlacement(anchor->position());
    }
}

void PlacedItemBase::LeaveSlot(IItemSlot* slot) {
    if (slot == nullptr || currentSlot.get() != slot) return;
    // The hook runs while currentSlot still names the old slot. A slot that is not the current one
    // was turned away above, so it cannot clear a newer placement.
    OnLeftSlot(slot);
    currentSlot.Reset();
    slotIsGridCell_ = false;
}

void PlacedItemBase::SetLevelTextVisible(bool visible) {
    if (!levelText) {
        engine::Log::Warning(ItemName + " 未找到等级文本组件，无法设置等级显示状态。", this);
        return;
    }
    levelText->SetEnabled(visible);
}

bool PlacedItemBase::HasLiveInteractionCollider() const {
    return std::any_of(interactionColliders.begin(), interactionColliders.end(),
                       [](const engine::Ref<engine::Collider2D>& collider) { return static_cast<bool>(collider); });
}

std::vector<engine::Ref<engine::Collider2D>> PlacedItemBase::InteractionColliders() const {
    // One live collider is enough to return the whole list, so refs in it may be empty and callers
    // have to test each.
    if (HasLiveInteractionCollider()) return {interactionColliders.begin(), interactionColliders.end()};
    std::vector<engine::Ref<engine::Collider2D>> found;
    for (engine::Collider2D* collider : GetComponentsInChildren<engine::Collider2D>(true)) found.emplace_back(collider);
    return found;
}

bool PlacedItemBase::ContainsWorldPoint(engine::Vector2 point) const {
    const auto contains = [point](const engine::Collider2D* collider) {
        return collider != nullptr && collider->isActiveAndEnabled() && collider->OverlapPoint(point);
    };
    // The collected colliders without a copy; the search of the children only when all are gone.
    bool anyLive = false;
    for (const auto& ref : interactionColliders) {
        if (!ref) continue;
        anyLive = true;
        if (contains(ref.get())) return true;
    }
    // With one collected collider gone and the other disabled, anyLive is true and the answer is a
    // plain miss, without searching the children.
    if (anyLive) return false;
    for (const engine::Collider2D* collider : GetComponentsInChildren<engine::Collider2D>(true)) {
        if (contains(collider)) return true;
    }
    return false;
}

std::string PlacedItemBase::GetItemSelectDescription() {
    // Emptied first, as a key the subclass no longer sets would otherwise keep its value from the
    // last call.
    itemDescriptionReplaceDictionary.clear();
    InitializeItemDescriptionReplaceDictionary();
    return ReplaceItemDescription({ItemSelectDescription.data(), ItemSelectDescription.size()});
}

void PlacedItemBase::SetItemDescriptionValue(const std::string& key, const std::string& value) {
    if (key.empty()) return;
    for (auto& entry : itemDescriptionReplaceDictionary) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    itemDescriptionReplaceDictionary.emplace_back(key, value);
}

std::string PlacedItemBase::ReplaceItemDescription(std::string_view sourceDescription) const {
    std::string text(sourceDescription);
    for (const auto& [key, value] : itemDescriptionReplaceDictionary) {
        const std::string placeholder = "{" + key + "}";
        // The search goes on behind the inserted value, so a value that contains its own
        // placeholder cannot loop. With n set to 12, "{n}s, {n}s" becomes "12s, {n}s", the search
        // resumes at 2 and finds the next match at 5.
        for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
            text.replace(at, placeholder.size(), value);
        }
    }
    return text;
}

}  // namespace game
