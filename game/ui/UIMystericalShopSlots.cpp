// The mysterious shop's owned prop slots, deletion, the replacement dialog and the local side of a
// replacement.
#include "game/ui/UIMystericalShop.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/online/NetManager.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"
#include "game/ui/MysteriousShopOwnedItemSlot.h"
#include "game/ui/MysteriousShopReplacementPanel.h"
#include "game/ui/UIManager.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

using engine::Log;

namespace {

// Ids a developer build may leave in a loadout; never shown, counted or sent back.
constexpr const char* TEST_ACTIVE_ITEM_ID = "test_active_item";
constexpr const char* TEST_PASSIVE_ITEM_ID = "test_passive_item";

// The search starts at the parent, so the object's own name does not count, and the name must
// match exactly.
bool HasAncestorNamed(const engine::GameObject* go, const std::string& name) {
    for (const engine::GameObject* up = go->parent(); up != nullptr; up = up->parent()) {
        if (up->name() == name) return true;
    }
    return false;
}

bool Holds(const std::vector<engine::Ref<MysteriousShopOwnedItemSlot>>& list, const MysteriousShopOwnedItemSlot* slot) {
    return std::any_of(list.begin(), list.end(), [slot](const auto& entry) { return entry.get() == slot; });
}

void DropMissing(std::vector<engine::Ref<MysteriousShopOwnedItemSlot>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& entry) { return !entry; }), list.end());
}

// A null item is of neither kind, since dynamic_cast of null gives null.
bool IsOfKind(const ItemBase* item, UIMystericalShop::ItemKind kind) {
    return kind == UIMystericalShop::ItemKind::Active ? dynamic_cast<const ActiveItemBase*>(item) != nullptr
                                                      : dynamic_cast<const PassiveItemBase*>(item) != nullptr;
}

}  // namespace

// Safe to repeat: slots already listed keep their place, dropped ones are removed, and new ones go
// to the end. The order matters because TryShowOwnedItem fills the cells by index. Inactive slots
// are searched too, so cells that are hidden at the moment are still found.
void UIMystericalShop::ResolveOwnedItemCells() {
    DropMissing(activeItemCells);
    DropMissing(passiveItemCells);
    for (MysteriousShopOwnedItemSlot* slot : gameObject()->GetComponentsInChildren<MysteriousShopOwnedItemSlot>(true)) {
        if (Holds(activeItemCells, slot) || Holds(passiveItemCells, slot)) continue;
        // The group is told by an ancestor's name. A slot under both names counts as active, and
        // one under neither is left out, so renaming these objects in the scene empties the lists.
        if (HasAncestorNamed(slot->gameObject(), "主动道具")) {
            activeItemCells.emplace_back(slot);
        } else if (HasAncestorNamed(slot->gameObject(), "被动道具")) {
            passiveItemCells.emplace_back(slot);
        }
    }
    // This only warns. The shop goes on with the cells it has, and items without a cell are not
    // drawn.
    if (activeItemCells.empty() || passiveItemCells.empty()) {
        Log::Warning(engine::Format("神秘商店道具框解析不完整：主动 {0} 个，被动 {1} 个。", activeItemCells.size(),
                                    passiveItemCells.size()),
                     this);
    }
}

std::vector<MysteriousShopOwnedItemSlot*> UIMystericalShop::SlotsOf(ItemKind kind) const {
    std::vector<MysteriousShopOwnedItemSlot*> slots;
    for (const auto& slot : kind == ItemKind::Active ? activeItemCells : passiveItemCells) slots.push_back(slot.get());
    return slots;
}

// The active limit is a constant, however many cells exist. The passive limit is the number of
// cells found, so it is 0 until the cells are assigned or ResolveOwnedItemCells has run.
int UIMystericalShop::Capacity(ItemKind kind) const {
    return kind == ItemKind::Active ? MaxActiveItemCount : static_cast<int>(passiveItemCells.size());
}

// The one filter behind the display, the full check, the replacement choices and the list posted
// on deletion, so they agree on what is owned. Loadout order is kept. For example, asking for
// Active with "a", "", "a", "test_active_item" and "b", where "a" is an active prop and "b" a
// passive one, gives just "a".
std::vector<std::string> UIMystericalShop::GetValidOwnedItemIds(ItemKind kind) const {
    std::vector<std::string> valid;
    const PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    if (loadout == nullptr || !itemLibrary) return valid;
    const std::vector<std::string>& ids = kind == ItemKind::Active ? loadout->activeItemIds : loadout->passiveItemIds;
    for (const std::string& id : ids) {
        if (id.empty() || id == TEST_ACTIVE_ITEM_ID || id == TEST_PASSIVE_ITEM_ID) continue;
        // An id stored twice takes one slot and counts once towards the capacity.
        if (std::find(valid.begin(), valid.end(), id) != valid.end()) continue;
        const ItemBase* item = itemLibrary->FindItemById(id);
        // Ids the library does not know, or knows as the other kind, are dropped here, so callers
        // can look up the rest without meeting the wrong type.
        if (item == nullptr || !IsOfKind(item, kind)) continue;
        valid.push_back(id);
    }
    return valid;
}

// Without a loadout or any capacity the storage reports full, so nothing is taken as fitting. With
// 4 passive cells, 3 valid ids leave room and 4 do not.
bool UIMystericalShop::IsOwnedItemStorageFull(ItemKind kind) const {
    if (PlayerGameInDataSO::Instance() == nullptr) return true;
    const int capacity = Capacity(kind);
    return capacity < 1 || static_cast<int>(GetValidOwnedItemIds(kind).size()) >= capacity;
}

// Puts the item in the next free cell of its kind. The counter is a reference to the member and
// moves on only after success, so a refused item leaves no gap. RefreshOwnedItemDisplay resets
// both counters before a new round.
bool UIMystericalShop::TryShowOwnedItem(const ItemBase* item, ItemKind kind) {
    int& next = kind == ItemKind::Active ? nextActiveItemIndex : nextPassiveItemIndex;
    const auto& cells = kind == ItemKind::Active ? activeItemCells : passiveItemCells;
    if (item == nullptr) return false;
    // Holds the active limit even when the scene has more active cells than that.
    if (kind == ItemKind::Active && next >= MaxActiveItemCount) return false;
    if (next >= static_cast<int>(cells.size()) || !cells[static_cast<size_t>(next)]) return false;
    MysteriousShopOwnedItemSlot* slot = cells[static_cast<size_t>(next)].get();
    slot->ConfigureQualitySprites(lotteryRareQualitySprite, lotteryEpicQualitySprite, lotteryLegendaryQualitySprite,
                                  lotteryExcellentQualitySprite);
    slot->ShowItem(item);
    if (engine::Image* icon = slot->ItemImage()) AddItemTipEvents(icon->gameObject(), item);
    if (engine::Button* remove = slot->DeleteButton()) {
        // Cells are reused for other items. Without the clear, one click would also run the
        // handlers of items shown here before.
        remove->onClick.Clear();
        remove->SetInteractable(!operationRunning_);
        const engine::Ref<UIMystericalShop> self = this;
        const engine::Ref<MysteriousShopOwnedItemSlot> target = slot;
        // The handler never reads the library. It holds it so that the raw item pointer stays
        // valid for as long as the button can be clicked.
        const std::shared_ptr<const ItemLibrarySO> library = itemLibrary;
        remove->onClick.Add([self, target, item, kind, library] {
            if (self && target) self->TryDeleteOwnedItem(item, kind, target.get());
        });
    }
    ++next;
    return true;
}

// Redraws from the loadout: find the cells, hide them all, restart both counters, then fill. The
// hiding comes before the loadout check, so with no loadout or library the shop shows empty cells
// and not old items.
void UIMystericalShop::RefreshOwnedItemDisplay() {
    ResolveOwnedItemCells();
    for (const auto* list : {&activeItemCells, &passiveItemCells}) {
        for (const auto& slot : *list) {
            if (slot) slot->HideItem();
        }
    }
    nextActiveItemIndex = 0;
    nextPassiveItemIndex = 0;
    if (PlayerGameInDataSO::Instance() == nullptr || !itemLibrary) return;
    for (ItemKind kind : {ItemKind::Active, ItemKind::Passive}) {
        for (const std::string& id : GetValidOwnedItemIds(kind)) {
            const ItemBase* item = itemLibrary->FindItemById(id);
            if (item != nullptr && IsOfKind(item, kind)) TryShowOwnedItem(item, kind);
        }
    }
}

void UIMystericalShop::SetDeleteButtonsInteractable(bool on) {
    for (const auto* list : {&activeItemCells, &passiveItemCells}) {
        for (const auto& slot : *list) {
            if (!slot) continue;
            if (engine::Button* remove = slot->DeleteButton()) remove->SetInteractable(on);
        }
    }
}

// Deletes on the service first and in the loadout only once that succeeds. The service gets the
// whole remaining list, not the deleted id: with a, b and c owned, deleting b posts a and c.
void UIMystericalShop::TryDeleteOwnedItem(const ItemBase* item, ItemKind kind, MysteriousShopOwnedItemSlot* slot) {
    // While an operation runs, further clicks are ignored, so two deletions cannot each post a
    // list built from the same loadout.
    if (item == nullptr || slot == nullptr || operationRunning_) return;
    const std::string key = LoginKey();
    if (PlayerGameInDataSO::Instance() == nullptr || key.empty()) {
        if (UIManager* pages = UIManager::Instance()) pages->PlayFailTip("删除失败：网络登录尚未完成");
        return;
    }
    std::vector<std::string> ids = GetValidOwnedItemIds(kind);
    const auto found = std::find(ids.begin(), ids.end(), item->itemId);
    // The slot showed an item the loadout no longer holds. A redraw corrects the display and no
    // request is sent.
    if (found == ids.end()) {
        RefreshOwnedItemDisplay();
        return;
    }
    ids.erase(found);
    BeginShopOperation();
    // The item vanishes at once, before the answer. Both callbacks redraw, which settles what is
    // really shown.
    slot->HideItem();
    const engine::Ref<UIMystericalShop> self = this;
    const std::shared_ptr<const ItemLibrarySO> library = itemLibrary;
    // The loadout is updated even if the page has gone meanwhile, because the service has already
    // accepted the change. The removal must come before the redraw, or the deleted item would
    // appear again.
    auto done = [self, item, kind, library](const std::string&) {
        if (PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance()) {
            if (kind == ItemKind::Active) {
                loadout->RemoveActiveItemId(item->itemId);
            } else {
                loadout->RemovePassiveItemId(item->itemId);
            }
        }
        if (self) {
            self->RefreshOwnedItemDisplay();
            self->EndShopOperation();
        }
        ReloadMatchProps();
        Log::Info("已删除道具：" + item->itemName);
    };
    // The loadout was not touched, so the redraw brings the hidden item back.
    auto failed = [self](const std::string& error) {
        if (!self) return;
        self->RefreshOwnedItemDisplay();
        self->EndShopOperation();
        if (UIManager* pages = UIManager::Instance()) pages->PlayFailTip("删除道具失败");
        Log::Error("删除道具失败：" + error, self.get());
    };
    PostOwnedItemIds(kind, key, ids, done, failed);
}

// Tries the configured template, then the default path, then a panel built in code. The tip's name
// text is passed along as the font source each time.
void UIMystericalShop::CreateReplacementPanel() {
    const engine::Text* fontSource = itemTipName.get();
    MysteriousShopReplacementPanel* panel = nullptr;
    if (!replacementPanelTemplate.empty()) {
        panel = MysteriousShopReplacementPanel::CreateFromTemplate(replacementPanelTemplate, transform(), fontSource);
    }
    if (panel == nullptr) panel = MysteriousShopReplacementPanel::CreateFromTemplate(ReplacementPanelPath, transform(), fontSource);
    if (panel == nullptr) panel = MysteriousShopReplacementPanel::Create(transform(), fontSource);
    replacementPanel = panel;
}

void UIMystericalShop::ShowReplacementSelection(const ItemBase* incoming, ItemKind kind,
                                                std::function<void(const ItemBase*)> selected,
                                                std::function<void()> cancelled) {
    // The panel is made on first use and kept for later dialogs. It is made again only if the
    // reference has become empty.
    if (!replacementPanel) CreateReplacementPanel();
    if (!replacementPanel) return;
    std::vector<const ItemBase*> owned;
    if (itemLibrary) {
        for (const std::string& id : GetValidOwnedItemIds(kind)) {
            if (const ItemBase* item = itemLibrary->FindItemById(id)) owned.push_back(item);
        }
    }
    const engine::Ref<UIMystericalShop> self = this;
    replacementPanel->Show(
        incoming, owned,
        [self](const ItemBase* item) { return self ? self->GetItemQualitySprite(item) : nullptr; },
        std::move(selected), std::move(cancelled));
}

// The old id goes out before the new one comes in, so the loadout does not hold both at any
// moment.
void UIMystericalShop::ReplaceInLoadout(const ItemBase* oldItem, const ItemBase* newItem, ItemKind kind) {
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    if (loadout == nullptr) return;
    if (kind == ItemKind::Active) {
        loadout->RemoveActiveItemId(oldItem->itemId);
        loadout->AddActiveItemId(newItem->itemId);
    } else {
        loadout->RemovePassiveItemId(oldItem->itemId);
        loadout->AddPassiveItemId(newItem->itemId);
    }
}

// Changes local state only and posts nothing. The loadout must change first, because the redraw
// reads it.
void UIMystericalShop::ApplyLocalItemReplacement(const ItemBase* oldItem, const ItemBase* newItem, ItemKind kind) {
    if (PlayerGameInDataSO::Instance() == nullptr || oldItem == nullptr || newItem == nullptr) return;
    ReplaceInLoadout(oldItem, newItem, kind);
    RefreshOwnedItemDisplay();
    ReloadMatchProps();
}

}  // namespace game
