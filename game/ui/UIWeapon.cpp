/*
 * Fills the armory page from the player's bag and the libraries, opens its detail views and keeps
 * the record of the current drag. Enabling the page subscribes to coin and bag changes and builds
 * both columns; disabling it cancels the drag and undoes the subscriptions. A bag change leads to
 * LoadWeapons at once, or, while a drag is recorded, to a pending flag that the end of the drag
 * turns into a rebuild one frame later. Drags are recorded through BeginWeaponDrag or
 * StartWeaponDrag and must end in CompleteWeaponDrag or CancelWeaponDrag, which restore the hero
 * colours and flush that flag.
 */
#include "game/ui/UIWeapon.h"

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/heroes/YingLing.h"
#include "game/match/CharacterLibrarySO.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/online/GameLibraries.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/AvatarConfigSO.h"
#include "game/ui/CharactorDataUI.h"
#include "game/ui/UIRecycle.h"
#include "game/ui/UISoliderItem.h"
#include "game/ui/UIWeaponItem.h"
#include "game/ui/UIWeaponShow.h"
#include "game/ui/UiWeaponScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

using engine::Log;

const engine::Color UIWeapon::IncompatibleSoliderColor(0.25f, 0.25f, 0.25f, 1.0f);

namespace {

// Brings the canvases up to date first, then lays out the container within the same call. A
// container without a RectTransform gets only the canvas update.
void RebuildLayout(engine::Transform* container) {
    engine::Canvas::ForceUpdateCanvases();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(container)) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    }
}

// Gives nullptr for a null item as well as for one that is not a weapon item.
const WeaponItemBase* AsWeaponItem(const ItemBase* item) { return dynamic_cast<const WeaponItemBase*>(item); }

}  // namespace

// ---- libraries ----

const WeaponLibrarySO* UIWeapon::WeaponLibrary() { return GameLibraries::WeaponLibrary(); }
const ItemLibrarySO* UIWeapon::WeaponItemLibrary() { return GameLibraries::WeaponItemLibrary(); }
const CharacterLibrarySO* UIWeapon::CharacterLibrary() { return GameLibraries::CharacterLibrary(); }

// Goes from the stack to its item definition, from there to the weaponId and on to the library's
// template; a miss at any step ends in nullptr.
const WeaponBase* UIWeapon::WeaponOf(const HasItemData* stack) {
    const PlayerBag* bag = PlayerBag::Instance();
    const WeaponItemBase* info = bag != nullptr ? bag->GetWeaponItemInfo(stack) : nullptr;
    const WeaponLibrarySO* library = WeaponLibrary();
    if (info == nullptr || info->weaponId.empty() || library == nullptr) return nullptr;
    const WeaponBase* weapon = nullptr;
    return library->TryGetWeaponById(info->weaponId, weapon) ? weapon : nullptr;
}

// ---- creation, show and hide ----

void UIWeapon::Awake() {
    // The click handler holds a checked reference, so a click that arrives after the page is gone
    // does nothing.
    const engine::Ref<UIWeapon> self = this;
    if (CloseBn) {
        CloseBn->onClick.Add([self] {
            if (self) self->Close();
        });
    }
    if (WeaponShowUI) {
        if (UIWeaponShow* show = WeaponShowUI->GetComponent<UIWeaponShow>(); show != nullptr && show->closeButton) {
            show->closeButton->onClick.Add(this, &UIWeapon::CloseWeaponShow);
        }
    }
}

void UIWeapon::OnEnable() {
    // State left from an earlier activation is dropped; LoadWeapons below reads the bag afresh, so
    // no older refresh is still owed.
    weaponRefreshRoutine = {};
    weaponRefreshPending = false;
    // The flag keeps the listener from being added twice and tells OnDisable whether there is one
    // to remove.
    if (EventCenter* hub = EventCenter::Instance(); hub != nullptr && !listeningToCoins_) {
        listeningToCoins_ = hub->AddEventListener(GameEvent::金币变化, this, &UIWeapon::OnCoinChange);
    }
    // The bag is remembered so that OnDisable removes the handler from this same object, even if
    // Instance() returns another one by then.
    subscribedPlayerBag = PlayerBag::Instance();
    if (subscribedPlayerBag == nullptr) {
        Log::Error("玩家武器背包不可用，无法打开武器页面。", this);
        return;
    }
    subscribedPlayerBag->WeaponsChanged.Add(this, &UIWeapon::OnWeaponsChanged);
    WriteCoins();
    LoadSoliders();
    LoadWeapons();
}

void UIWeapon::OnDisable() {
    // Cancelling comes first because it flushes the pending refresh and may start the routine; the
    // lines below then stop that routine and clear the flag, so nothing rebuilds the page after it
    // is disabled.
    CancelWeaponDrag(nullptr);
    if (characterDetailPopup) characterDetailPopup->Close();
    if (weaponRefreshRoutine) StopRoutine(weaponRefreshRoutine);
    weaponRefreshRoutine = {};
    weaponRefreshPending = false;
    if (listeningToCoins_) {
        if (EventCenter* hub = EventCenter::Instance()) {
            hub->RemoveEventListener(GameEvent::金币变化, this, &UIWeapon::OnCoinChange);
        }
        // Cleared even when the hub is already gone, so the next OnEnable subscribes anew.
        listeningToCoins_ = false;
    }
    if (subscribedPlayerBag != nullptr) subscribedPlayerBag->WeaponsChanged.Remove(this, &UIWeapon::OnWeaponsChanged);
    subscribedPlayerBag = nullptr;
}

void UIWeapon::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && characterDetailPopup &&
        characterDetailPopup->gameObject()->activeSelf()) {
        characterDetailPopup->Close();
        // Escape uses up the frame: the T key is not looked at when the popup has just been
        // closed.
        return;
    }
    // Minting weapons is a development aid, never a player's key; a pending sale's rollback
    // would also undo the new weapon.
    if (engine::Input::GetKeyDown(engine::KeyCode::T) &&
        engine::Settings::GetBool(GameManager::DeveloperKeysSetting, false) && !IsEquippingBlocked()) {
        TryAddQuickWeapon();
    }
}

void UIWeapon::OnCoinChange() { WriteCoins(); }

void UIWeapon::WriteCoins() {
    const PlayerBag* bag = PlayerBag::Instance();
    if (coin && bag != nullptr) coin->SetText(std::to_string(bag->GoldNum()));
}

// ---- hero column ----

void UIWeapon::LoadSoliders() {
    // Loaded on first need and kept; while it is missing, each call tries again.
    if (!avatarConfig) avatarConfig = AvatarConfigSO::TryLoad();
    const CharacterLibrarySO* library = CharacterLibrary();
    if (!SoliderPa) return;
    // Counting down keeps the remaining indices valid if a child leaves the container at once.
    // Children are also deactivated, because a destroyed object can stay in the container for a
    // while, and the tinting in ShowSoliderWeaponCompatibility skips inactive ones.
    for (int i = SoliderPa->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = SoliderPa->GetChild(i)->gameObject();
        child->SetActive(false);
        engine::Object::Destroy(child);
    }
    // Checked after the clearing, so a missing library leaves an empty column and not the previous
    // heroes.
    if (library == nullptr) return;
    for (const YingLing* hero : library->Characters()) {
        if (hero == nullptr) continue;
        engine::GameObject* slotObject = engine::Templates::Instantiate(soliderItemTemplate, SoliderPa.get());
        // Every hero uses the same template, so one failure ends the loop, whereas a slot without
        // its component is only skipped.
        if (slotObject == nullptr) {
            Log::Error("未找到英灵槽位预制体：" + soliderItemTemplate, this);
            return;
        }
        slotObject->SetName(hero->ItemName);
        slotObject->SetActive(true);
        auto* slot = slotObject->GetComponent<UISoliderItem>();
        if (slot == nullptr) {
            Log::Error("角色 UI 预制体缺少 UISoliderItem 组件。" + slotObject->name(), this);
            engine::Object::Destroy(slotObject);
            continue;
        }
        slot->SetSoliderData(hero, AvatarConfigSO::HeroIcon(avatarConfig.get(), *hero, true));
    }
    RebuildLayout(SoliderPa.get());
}

// ---- bag ----

void UIWeapon::LoadWeapons() {
    if (weaponScrollView) {
        weaponScrollView->Refresh();
    } else {
        if (!WeaponPa) {
            Log::Error("UIWeapon 未配置 WeaponPa。", this);
            return;
        }
        PlayerBag* bag = PlayerBag::Instance();
        if (bag == nullptr) return;
        for (int i = WeaponPa->childCount() - 1; i >= 0; --i) {
            engine::GameObject* child = WeaponPa->GetChild(i)->gameObject();
            const auto* card = child->GetComponent<UIWeaponItem>();
            child->SetActive(false);
            if (card != nullptr && !card->ItemData()) continue;   // an idle card stays hidden
            engine::Object::Destroy(child);
        }
        Weapons.clear();
        const WeaponLibrarySO* library = WeaponLibrary();
        // One card is made per stack, not per weapon: a stack with itemCount 3 gives one card, and
        // one with itemCount 0 gives none. Stacks whose weapon is not in the library are left out.
        for (const HasItemDataPtr& stack : bag->Weapons) {
            const WeaponItemBase* info = bag->GetWeaponItemInfo(stack.get());
            const WeaponBase* weapon = nullptr;
            if (!stack || info == nullptr || stack->itemCount <= 0 || library == nullptr ||
                !library->TryGetWeaponById(info->weaponId, weapon)) {
                continue;
            }
            engine::GameObject* card = CreateWeaponItem(stack, WeaponPa.get(), false);
            if (card == nullptr) continue;
            card->SetName(info->isFragment ? info->itemName + "_Fragment" : info->itemName);
            card->transform()->SetLocalScale(engine::Vector3::one());
            card->SetActive(true);
            Weapons.emplace_back(card);
        }
        // Sorting waits until all cards exist, since it ranks the container's children and not the
        // bag's stacks.
        RefreshWeaponOrder();
        RebuildLayout(WeaponPa.get());
    }
    OnCardsRebuilt();
}

// New cards are never selected, so neither is anything else: the sell panel shows and sells
// exactly what is selected among the cards on screen.
void UIWeapon::OnCardsRebuilt() {
    if (UIRecycle* recycle = RecyclePanel()) {
        recycle->ResetRecycleSelection();
        recycle->RefreshGradeCounts();
    }
}

// The stack's definition decides between the fragment and the complete template. Each failure
// returns nullptr, and a copy without a card component is destroyed first, so no half-built object
// stays under the parent.
engine::GameObject* UIWeapon::CreateWeaponItem(const HasItemDataPtr& stack, engine::Transform* parent,
                                               bool worldPositionStays) {
    const PlayerBag* bag = PlayerBag::Instance();
    const WeaponItemBase* info = bag != nullptr ? bag->GetWeaponItemInfo(stack.get()) : nullptr;
    if (!stack || info == nullptr) {
        Log::Error("创建武器 UI 时 ItemData 不能为空。", this);
        return nullptr;
    }
    const std::string& path = info->isFragment ? fragmentItemTemplate : weaponItemTemplate;
    if (path.empty() || !engine::Templates::Exists(path)) {
        Log::Error(info->isFragment ? "UIWeapon 未配置 fragmentItemTemplate。" : "UIWeapon 未配置 weaponItemTemplate。",
                   this);
        return nullptr;
    }
    engine::GameObject* copy = engine::Templates::Instantiate(path, parent);
    if (copy == nullptr) return nullptr;
    // Templates keep their own local pose; a copy that keeps its world place starts at the parent's.
    if (worldPositionStays && parent != nullptr) copy->transform()->SetPosition(parent->position());
    auto* card = copy->GetComponent<UIWeaponItem>();
    if (card == nullptr) {
        Log::Error("武器 UI 预制体缺少 UIWeaponItem 组件。", this);
        engine::Object::Destroy(copy);
        return nullptr;
    }
    // A page already set on the template is kept; otherwise it is searched for up the hierarchy,
    // inactive objects included.
    if (!card->uiweapon) card->uiweapon = copy->GetComponentInParent<UIWeapon>(true);
    // The stack is set before activation, so a copy that starts inactive wakes with its data.
    card->SetItemData(stack);
    copy->SetActive(true);
    return copy;
}

int UIWeapon::GetWeaponGrade(const HasItemData* stack) {
    const WeaponBase* weapon = WeaponOf(stack);
    return weapon != nullptr ? static_cast<int>(weapon->grade) : UnknownGrade;
}

// Sorts the cards that are in the container by collecting them, ordering the list and writing the
// ranks back as sibling indices.
void UIWeapon::RefreshWeaponOrder() {
    if (!WeaponPa) return;
    std::vector<WeaponSortEntry> entries;
    const PlayerBag* bag = PlayerBag::Instance();
    for (int i = 0; i < WeaponPa->childCount(); ++i) {
        engine::Transform* child = WeaponPa->GetChild(i);
        const auto* card = child->gameObject()->GetComponent<UIWeaponItem>();
        // LoadWeapons may have just destroyed the old cards, which can still be children here;
        // ranking them would mix them with the new ones.
        if (card == nullptr || child->gameObject()->IsPendingDestroy()) continue;
        const WeaponItemBase* info = bag != nullptr ? bag->GetWeaponItemInfo(card->ItemData().get()) : nullptr;
        if (info == nullptr) continue;
        entries.push_back({child, card->ItemData(), info, GetWeaponGrade(card->ItemData().get()), i});
    }
    // Complete weapons come before fragments, then higher grades before lower ones. Complete cards
    // of grade 3 and 5 and a fragment of grade 9 end up as 5, 3, fragment 9. std::sort is not
    // stable, so the former index, unique to each card, keeps equal cards in their old order.
    std::sort(entries.begin(), entries.end(), [](const WeaponSortEntry& a, const WeaponSortEntry& b) {
        if (a.ItemInfo->isFragment != b.ItemInfo->isFragment) return !a.ItemInfo->isFragment;
        if (a.Grade != b.Grade) return a.Grade > b.Grade;
        return a.OriginalSiblingIndex < b.OriginalSiblingIndex;
    });
    // Ranks are written in ascending order: when rank 2 is placed, ranks 0 and 1 already sit in
    // front and do not move. Children that were not sorted end up behind the cards.
    for (size_t rank = 0; rank < entries.size(); ++rank) entries[rank].Transform->SetSiblingIndex(static_cast<int>(rank));
    RebuildLayout(WeaponPa.get());
}

// A rebuild destroys the cards, and the source of the running drag may be one of them, so it is
// only noted until the drag is over.
void UIWeapon::OnWeaponsChanged() {
    if (IsDragRecorded()) {
        weaponRefreshPending = true;
        return;
    }
    LoadWeapons();
}

void UIWeapon::FlushPendingWeaponRefresh() {
    // The handle test lets one routine at most wait, however many drags end within the frame; it
    // serves them all.
    if (!weaponRefreshPending || !isActiveAndEnabled() || weaponRefreshRoutine) return;
    weaponRefreshRoutine = StartRoutine(DeferredRefreshRoutine());
}

// Waits one frame so that the cards are not destroyed inside the very call that ended the drag.
engine::Routine UIWeapon::DeferredRefreshRoutine() {
    co_await engine::NextFrame{};
    // Cleared before the drag check, since FlushPendingWeaponRefresh starts nothing while a handle
    // is set. When a new drag is found, the pending flag stays true, so the rebuild is not lost.
    weaponRefreshRoutine = {};
    if (IsDragRecorded()) co_return;   // the new drag's end flushes it
    weaponRefreshPending = false;
    LoadWeapons();
}

// Searches inactive children too, so a closed sell panel is still found and its pending sale still
// counts.
UIRecycle* UIWeapon::RecyclePanel() const { return gameObject()->GetComponentInChildren<UIRecycle>(true); }

bool UIWeapon::IsEquippingBlocked() const {
    const UIRecycle* recycle = RecyclePanel();
    return recycle != nullptr && recycle->IsRecyclePending();
}

// Passing nullptr makes LoadWeapons go back to building cards in WeaponPa.
void UIWeapon::ConfigureWeaponScrollView(UiWeaponScrollView* scrollView) {
    weaponScrollView = scrollView;
    if (scrollView != nullptr) {
        scrollView->SetNavigationReferences(previousPageButton.get(), nextPageButton.get(), pageText.get());
    }
}

// ---- detail panel and popup ----

void UIWeapon::OpenWeaponShow(const WeaponBase* weapon, const std::shared_ptr<engine::Sprite>& icon) {
    if (!WeaponShowUI) {
        Log::Error("UIWeapon 未配置 WeaponShowUI。", this);
        return;
    }
    engine::Transform* panel = WeaponShowUI->transform();
    // A close that is still shrinking the panel would otherwise hide it when it completes, after
    // it was opened again.
    engine::Tween::KillTweensOf(panel);
    WeaponShowUI->SetActive(true);
    if (UIWeaponShow* show = WeaponShowUI->GetComponent<UIWeaponShow>()) show->ShowWeaponInfo(weapon, icon);
    panel->SetLocalScale(engine::Vector3::zero());
    // Unscaled time lets the panel open while game time stands still, and the link ties the tween
    // to the panel's lifetime.
    engine::Tween::Scale(panel, 1.0f, weaponShowDuration)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetLink(WeaponShowUI.get());
}

void UIWeapon::CloseWeaponShow() {
    if (!WeaponShowUI) {
        Log::Error("UIWeapon 未配置 WeaponShowUI。", this);
        return;
    }
    engine::Transform* panel = WeaponShowUI->transform();
    engine::Tween::KillTweensOf(panel);
    WeaponShowUI->SetActive(true);
    // Shrinking starts from full size even if the opening was cut short: a panel at 0.4 jumps to 1
    // and then goes down to 0 over the whole duration.
    panel->SetLocalScale(engine::Vector3::one());
    // The callback runs later, when the panel may no longer exist, so it holds a checked
    // reference.
    const engine::Ref<engine::GameObject> shown = WeaponShowUI;
    engine::Tween::Scale(panel, 0.0f, weaponShowDuration)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetLink(WeaponShowUI.get())
        .OnComplete([shown] {
            if (shown) shown->SetActive(false);
        });
}

void UIWeapon::OpenCharacterDetail(const YingLing* hero) {
    if (hero == nullptr) return;
    // The popup is created on the first click and reused afterwards. After a failed creation the
    // reference stays empty, so the next click tries again.
    if (!characterDetailPopup) {
        if (!engine::Templates::Exists(CharacterDetailTemplate)) {
            Log::Error("未找到角色详情弹窗预制体。", this);
            return;
        }
        engine::GameObject* popup = engine::Templates::Instantiate(CharacterDetailTemplate, transform());
        if (popup == nullptr) return;
        popup->SetName(CharacterDetailName);
        characterDetailPopup = popup->GetComponent<CharactorDataUI>();
        if (!characterDetailPopup) {
            Log::Error("未找到角色详情弹窗预制体。", this);
            engine::Object::Destroy(popup);
            return;
        }
    }
    // Other children may have been added since the last opening; the last sibling is drawn on top.
    characterDetailPopup->transform()->SetAsLastSibling();
    // The popup only reads the hero; the roster's templates are dormant and stay alive.
    characterDetailPopup->Open(const_cast<YingLing*>(hero));
}

// ---- drag bookkeeping ----

void UIWeapon::BeginWeaponDrag(engine::GameObject* source, engine::GameObject* visual) {
    // Only one drag is recorded at a time, so an older one is cancelled whatever its source. If
    // that cancel starts a refresh routine, the routine finds the new drag and leaves the rebuild
    // to its end.
    if (IsDragRecorded()) CancelWeaponDrag(nullptr);
    CurDragWeapon = source;
    ShowingDragWeapon = visual;
}

// The visual must not be null, as its transform is read here. CreateDragVisual delivers it at
// scale 1, so the tween grows it from 1 to 1.25.
void UIWeapon::StartWeaponDrag(engine::GameObject* source, engine::GameObject* visual, int weaponType,
                               float scaleSeconds) {
    BeginWeaponDrag(source, visual);
    ShowSoliderWeaponCompatibility(weaponType);
    engine::Tween::Scale(visual->transform(), DragScale, scaleSeconds)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetLink(visual);
}

void UIWeapon::ShowSoliderWeaponCompatibility(int weaponType) {
    // Restoring first matters: otherwise a second call would record the tinted colours as the
    // originals.
    RestoreSoliderColors();
    if (!SoliderPa) return;
    for (int i = 0; i < SoliderPa->childCount(); ++i) {
        engine::GameObject* child = SoliderPa->GetChild(i)->gameObject();
        if (!child->activeInHierarchy() || child->IsPendingDestroy()) continue;
        auto* image = child->GetComponent<engine::Image>();
        if (image == nullptr) continue;
        // The colour is stored before the tint and for compatible slots too, so restoring treats
        // them all alike.
        soliderImageColors.emplace_back(image, image->color());
        const auto* need = child->GetComponent<NeedWeaponType>();
        // A slot without a NeedWeaponType counts as unable to take the weapon.
        if (need == nullptr || static_cast<int>(need->needWeaponType) != weaponType) {
            engine::Color tinted = IncompatibleSoliderColor;
            // The slot keeps its own alpha: one at 0.5 becomes (0.25, 0.25, 0.25, 0.5).
            tinted.a = image->color().a;
            image->SetColor(tinted);
        }
    }
}

// Slots rebuilt during the drag leave dead references, which are skipped. Clearing the list makes
// a second call do nothing.
void UIWeapon::RestoreSoliderColors() {
    for (const auto& [image, colour] : soliderImageColors) {
        if (image) image->SetColor(colour);
    }
    soliderImageColors.clear();
}

// Ends a drag that was carried out. Unlike CancelWeaponDrag it only forgets the source and the
// visual; destroying the visual and resetting the source are left to the caller.
void UIWeapon::CompleteWeaponDrag() {
    CurDragWeapon.Reset();
    ShowingDragWeapon.Reset();
    RestoreSoliderColors();
    FlushPendingWeaponRefresh();
}

void UIWeapon::CancelWeaponDrag(engine::GameObject* expectedSource) {
    if (expectedSource != nullptr && !(CurDragWeapon == expectedSource)) return;
    if (engine::GameObject* visual = ShowingDragWeapon.get()) {
        // The growing tween still works on this transform, so it is stopped before the object is
        // destroyed.
        engine::Tween::KillTweensOf(visual->transform());
        engine::Object::Destroy(visual);
    }
    // The source may be a card or a hero slot, so both components are optional. Full alpha and ray
    // blocking make it visible and draggable again.
    if (engine::GameObject* source = CurDragWeapon.get()) {
        if (auto* card = source->GetComponent<UIWeaponItem>()) card->CancelDragFromPage();
        if (auto* group = source->GetComponent<engine::CanvasGroup>()) {
            group->SetAlpha(1.0f);
            group->SetBlocksRaycasts(true);
        }
    }
    CurDragWeapon.Reset();
    ShowingDragWeapon.Reset();
    RestoreSoliderColors();
    FlushPendingWeaponRefresh();
}

engine::GameObject* UIWeapon::CreateDragVisual(const HasItemDataPtr& record, engine::Transform* source,
                                               const std::string& name) {
    if (!record || source == nullptr) return nullptr;
    // The source's own parent is only the fallback. Under the root canvas the visual is outside
    // the containers whose children the page destroys and sorts.
    engine::Transform* parent = source->parent();
    if (auto* graphicCanvas = source->gameObject()->GetComponentInParent<engine::Canvas>()) {
        if (engine::Canvas* root = graphicCanvas->rootCanvas()) parent = root->transform();
    }
    engine::GameObject* visual = CreateWeaponItem(record, parent, true);
    if (visual == nullptr) return nullptr;
    visual->SetName(name);
    visual->transform()->SetPosition(source->position());
    visual->transform()->SetLocalScale(engine::Vector3::one());
    visual->transform()->SetAsLastSibling();
    auto* card = visual->GetComponent<UIWeaponItem>();
    card->SetItemData(record);
    // The visual shows the weapon but must not act as a card of its own, so its card component is
    // switched off.
    card->SetEnabled(false);
    auto* group = visual->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = visual->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(1.0f);
    // Rays have to pass through the visual, which lies under the pointer, to reach the slot or
    // area it is dropped on.
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
    return visual;
}

// ---- service and developer key ----

void UIWeapon::SyncWeaponDataToServer() {
    NetManager* net = NetManager::Instance();
    const std::string key = net != nullptr ? net->PlayerKey() : std::string();
    if (net == nullptr || key.empty()) {
        Log::Warning("武器配置已更新，但网络鉴权 key 不可用，未发送同步请求。");
        return;
    }
    net->PostSetItemInventory(
        key,
        [key] {
            Log::Info("武器背包数据同步成功。");
            // The reply arrives later, so the manager is fetched again and not captured; the key
            // is captured by copy for the same reason.
            NetManager* current = NetManager::Instance();
            if (current == nullptr) return;
            current->PostSetCharacterWeaponConfigs(
                key, [] { Log::Info("武将武器配置同步成功。"); },
                [](const std::string& error) { Log::Error("武将武器配置同步失败: " + error); });
        },
        [](const std::string& error) { Log::Error("武器背包数据同步失败: " + error); });
}

// Takes the first library item with a known weapon that the bag lacks, fragments included. If the
// bag holds them all, the first complete weapon is added once more. With fragment A and weapon B
// held and weapon C lacking, the choice is C; with C held as well, it is B.
void UIWeapon::TryAddQuickWeapon() {
    const ItemLibrarySO* items = WeaponItemLibrary();
    const WeaponLibrarySO* weapons = WeaponLibrary();
    if (items == nullptr || weapons == nullptr) {
        Log::Warning("无法快捷添加武器：未配置武器表或武器道具对应表。", this);
        return;
    }
    PlayerBag* bag = PlayerBag::Instance();
    if (bag == nullptr) {
        Log::Warning("无法快捷添加武器：玩家背包不可用。", this);
        return;
    }
    const WeaponItemBase* firstComplete = nullptr;
    const WeaponItemBase* chosen = nullptr;
    for (const auto& item : items->Items()) {
        const WeaponItemBase* weapon = AsWeaponItem(item.get());
        const WeaponBase* weaponTemplate = nullptr;
        if (weapon == nullptr || weapon->itemId.empty() || weapon->weaponId.empty() ||
            !weapons->TryGetWeaponById(weapon->weaponId, weaponTemplate)) {
            continue;
        }
        if (firstComplete == nullptr && !weapon->isFragment) firstComplete = weapon;
        const HasItemDataPtr held = bag->FindWeaponItemByItemId(weapon->itemId);
        // A record whose count has dropped to 0 counts as lacking.
        if (!held || held->itemCount <= 0) {
            chosen = weapon;
            break;
        }
    }
    if (chosen == nullptr) chosen = firstComplete;
    if (chosen == nullptr) {
        Log::Warning("无法快捷添加武器：武器表中没有对应的武器或碎片配置。", this);
        return;
    }
    bag->AddWeaponItem(chosen->itemId, 1);
    LoadWeapons();
    SyncWeaponDataToServer();
    Log::Info("快捷添加武器：" + chosen->itemName + "（按 T）", this);
}

}  // namespace game
