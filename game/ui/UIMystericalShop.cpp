/*
 * Builds the shop page on waking, picks its coin offers from the item library and switches between
 * the shop and lottery tabs. SetUp leaves setUp_ false when no library is found, and OnEnable then
 * skips the pending prize. Props flow from GatherCandidates through the weighted PickShopItem into
 * CreateShopItems, whose cards hand an Offer to TryPurchaseItem on a click. Hiding the page
 * settles what was still open: the tip, the dialog, the ad request and the spin.
 */
#include "game/ui/UIMystericalShop.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/match/GameManager.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/Item_XingJunWan.h"
#include "game/props/PassiveItemBase.h"
#include "game/ui/MysteriousShopItemView.h"
#include "game/ui/MysteriousShopReplacementPanel.h"
#include "game/ui/UIManager.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/input/EventTrigger.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

using engine::Log;

namespace {

constexpr int LOW_ENERGY_LIMIT = 10;   // at or below it the energy item is offered more often

std::string ShopTypeName(const ItemBase* item) {
    if (dynamic_cast<const ActiveItemBase*>(item) != nullptr) return "主动道具";
    if (dynamic_cast<const PassiveItemBase*>(item) != nullptr) return "被动道具";
    return "其他道具";
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go != nullptr) go->SetActive(shown);
}

}  // namespace

// ---- helpers shared by the three parts ----

std::string UIMystericalShop::LoginKey() {
    const NetManager* net = NetManager::Instance();
    const PlayerNetworkInfo* info = net != nullptr ? net->NetWorkInfo() : nullptr;
    return info != nullptr ? info->key : std::string();
}

void UIMystericalShop::ReloadMatchProps() {
    if (GameManager* manager = GameManager::Instance()) manager->LoadPlayerItems();
}

// A NetManager must exist by the time this is called. Any kind other than Active goes to the
// passive inventory, and since one branch runs, the callbacks are moved just once.
void UIMystericalShop::PostOwnedItemIds(ItemKind kind, const std::string& key, const std::vector<std::string>& ids,
                                        std::function<void(const std::string&)> onSuccess,
                                        std::function<void(const std::string&)> onError) {
    NetManager* net = NetManager::Instance();
    if (kind == ItemKind::Active) {
        net->PostSetActiveItemInventory(key, ids, std::move(onSuccess), std::move(onError));
    } else {
        net->PostSetPassiveItemInventory(key, ids, std::move(onSuccess), std::move(onError));
    }
}

// On false, which includes a null item, kind keeps the caller's value and must not be read.
bool UIMystericalShop::KindOf(const ItemBase* item, ItemKind& kind) {
    if (dynamic_cast<const ActiveItemBase*>(item) != nullptr) {
        kind = ItemKind::Active;
        return true;
    }
    if (dynamic_cast<const PassiveItemBase*>(item) != nullptr) {
        kind = ItemKind::Passive;
        return true;
    }
    return false;
}

// ---- set-up ----

void UIMystericalShop::Awake() { SetUp(); }

// The tab and close buttons are wired before the library check, so a page without a library can
// still be switched and closed.
void UIMystericalShop::SetUp() {
    if (shopTabButton) shopTabButton->onClick.Add([self = engine::Ref<UIMystericalShop>(this)] {
        if (self) self->SwitchTab(true);
    });
    if (lotteryTabButton) lotteryTabButton->onClick.Add([self = engine::Ref<UIMystericalShop>(this)] {
        if (self) self->SwitchTab(false);
    });
    if (close) {
        // Removing the handler before adding it keeps a click from closing the page twice if it
        // was already registered.
        close->onClick.Remove(this, &UIMystericalShop::CloseShop);
        close->onClick.Add(this, &UIMystericalShop::CloseShop);
    }
    if (!itemLibrary) {
        if (const GameManager* manager = GameManager::Instance()) itemLibrary = manager->itemLibrary;
    }
    if (!itemLibrary) {
        Log::Error("神秘商店没有配置 ItemLibrarySO，商店和抽奖无法读取道具。", this);
        return;
    }
    EnsureLotteryQualityWeightTable();
    PrepareTip();
    ResolveOwnedItemCells();
    CreateReplacementPanel();
    // Must come before CreateShopItems, because InitializeShopItem reads this set to decide
    // whether a card starts as sold out.
    purchasedItemIds.clear();
    RefreshOwnedItemDisplay();
    CreateShopItems();
    InitializeLottery();
    // Set last, so the early return above leaves it false and OnEnable does not touch prizes on a
    // page that is half built.
    setUp_ = true;
}

void UIMystericalShop::OnEnable() {
    shown_ = true;
    // The tab the player last used is not kept: each enabling goes back to defaultShowShop, even
    // when set-up failed.
    SwitchTab(defaultShowShop);
    if (!setUp_) return;
    RetryPendingPrize();
}

void UIMystericalShop::OnDisable() {
    shown_ = false;
    HideItemTip();
    if (replacementPanel && replacementPanel->IsShowing()) {
        replacementPanel->Hide();
        // The operation is given back here only if it was waiting for the dialog's choice. One
        // that is waiting for a service reply keeps running and is not ended by hiding the page.
        if (dialogHoldsOperation_) EndShopOperation();
    }
    lotteryAdPending = false;
    // Ad callbacks carry the version of their request. Raising it here, say from 4 to 5, makes a
    // reply that still carries 4 recognisable as outdated.
    ++lotteryAdRequestVersion;
    if (spinRunning_) FinishSpinAtOnce();
}

void UIMystericalShop::PrepareTip() {
    if (!itemtip) return;
    // The tip must not catch the pointer: if it covered the hovered target, the target would get a
    // PointerExit, hide the tip, get a PointerEnter again and flicker.
    for (engine::Graphic* graphic : itemtip->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
        graphic->SetRaycastTarget(false);
    }
    itemtip->gameObject()->SetActive(false);
}

// Closing goes through the page manager when there is one; Close is called directly only without
// it.
void UIMystericalShop::CloseShop() {
    if (UIManager* pages = UIManager::Instance()) {
        pages->ClosePage<UIMystericalShop>();
        return;
    }
    Close();
}

// ---- candidates and offers ----

bool UIMystericalShop::IsShopItem(const ItemBase* item) {
    // A null item fails all three casts, so empty library entries drop out here without a separate
    // test.
    return dynamic_cast<const ActiveItemBase*>(item) != nullptr || dynamic_cast<const PassiveItemBase*>(item) != nullptr ||
           dynamic_cast<const Item_XingJunWan*>(item) != nullptr;
}

bool UIMystericalShop::IsOwnedItem(const ItemBase* item) {
    if (item == nullptr || item->itemId.empty()) return false;
    // This item is never treated as carried, so it stays a candidate however often it is bought.
    if (dynamic_cast<const Item_XingJunWan*>(item) != nullptr) return false;
    const PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    // Without a loadout nothing counts as carried, and GatherCandidates then keeps all shop items.
    if (loadout == nullptr) return false;
    const std::vector<std::string>& ids =
        dynamic_cast<const ActiveItemBase*>(item) != nullptr ? loadout->activeItemIds : loadout->passiveItemIds;
    return std::find(ids.begin(), ids.end(), item->itemId) != ids.end();
}

// The returned pointers are borrowed from the library's shared entries, so they must not outlive
// the library. Without a library the list is empty.
std::vector<const ItemBase*> UIMystericalShop::GatherCandidates() const {
    std::vector<const ItemBase*> candidates;
    if (!itemLibrary) return candidates;
    for (const std::shared_ptr<ItemBase>& entry : itemLibrary->Items()) {
        const ItemBase* item = entry.get();
        if (IsShopItem(item) && !IsOwnedItem(item)) candidates.push_back(item);
    }
    return candidates;
}

// Ordinary props weigh 1. With the default weight of 5 and two ordinary props beside it,
// Item_XingJunWan is picked with a chance of 5/7 at energy 10, but 1/3 at energy 11. A negative
// setting counts as 0.
float UIMystericalShop::GetShopItemWeight(const ItemBase* item) const {
    if (dynamic_cast<const Item_XingJunWan*>(item) == nullptr) return 1.0f;
    const GameData* data = GameData::Instance();
    if (data == nullptr || data->CurrentEnergy() > LOW_ENERGY_LIMIT) return 1.0f;
    return std::max(0.0f, lowEnergyXingJunWanWeight);
}

// Candidates of weight 0 never win the walk: at u = 0 the first with a weight does.
int UIMystericalShop::PickShopItem(const std::vector<const ItemBase*>& candidates) const {
    if (candidates.empty()) return -1;
    float total = 0.0f;
    for (const ItemBase* item : candidates) total += GetShopItemWeight(item);
    // When no candidate has a weight, the walk below could not choose, so the index is drawn
    // without weights.
    if (total <= 0.0f) return engine::Random::Range(0, static_cast<int>(candidates.size()));
    // Walks the weights until r is used up. With weights 1, 5, 1 and a random value of 0.5, r
    // starts at 3.5, falls to 2.5 and then to -2.5, so index 1 wins.
    float r = total * engine::Random::value();
    int last = static_cast<int>(candidates.size()) - 1;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        const float weight = GetShopItemWeight(candidates[i]);
        if (weight <= 0.0f) continue;
        last = i;
        r -= weight;
        if (r <= 0.0f) return i;
    }
    // Reached when float rounding leaves a little of r after the last subtraction; the last
    // candidate with a positive weight is then taken.
    return last;
}

void UIMystericalShop::CreateShopItems() {
    if (!itemLibrary || shopItemTemplate.empty() || !engine::Templates::Exists(shopItemTemplate) || !shopItemParent) {
        Log::Warning("神秘商店缺少 ItemLibrarySO、道具列表、商品模板或 shopItemParent，无法生成商品。", this);
        return;
    }
    shopItemViews.clear();
    currentInitShopIndex = 0;
    std::vector<const ItemBase*> candidates = GatherCandidates();
    // With fewer candidates than places, fewer cards are made: two candidates give two cards. This
    // bound also keeps the list non-empty in the loop, so PickShopItem cannot return -1 there.
    const int count = std::min<int>(ShopItemCount, static_cast<int>(candidates.size()));
    for (int n = 0; n < count; ++n) {
        const int picked = PickShopItem(candidates);
        const ItemBase* item = candidates[static_cast<size_t>(picked)];
        // Taking the pick out of the list keeps a library entry from being offered twice, and
        // later picks are weighted over the rest. The item pointer is read first because the erase
        // shifts the elements.
        candidates.erase(candidates.begin() + picked);
        engine::GameObject* card = engine::Templates::Instantiate(shopItemTemplate, shopItemParent.get());
        if (card == nullptr) break;
        card->SetName(item->itemName);
        card->SetActive(true);
        InitializeShopItem(*card, item);
    }
}

void UIMystericalShop::InitializeShopItem(engine::GameObject& card, const ItemBase* item) {
    const MysteriousShopItemView* view = card.GetComponent<MysteriousShopItemView>();
    // A card without the view component stays in the scene but gets no entry in shopItemViews, so
    // positions in that list need not match the children of shopItemParent.
    if (view == nullptr) return;
    // A negative price becomes 0 once, here, so the shown price and the one passed to the purchase
    // are the same.
    const int price = std::max(0, item->price);
    if (engine::Text* name = view->ItemNameText()) name->SetText(item->itemName);
    if (engine::Text* description = view->ItemDescriptionText()) {
        description->SetText(ShopTypeName(item) + "：" + item->itemDescription);
    }
    if (engine::Image* frame = view->QualityBackground()) {
        // Without a sprite for this quality the frame keeps the one from the card template.
        if (std::shared_ptr<engine::Sprite> sprite = GetItemQualitySprite(item)) frame->SetSprite(std::move(sprite));
        frame->SetColor(engine::Color::white());
    }
    if (engine::Image* icon = view->ItemIcon()) {
        icon->SetSprite(item->icon.empty() ? nullptr : engine::Sprites::Load(item->icon));
        icon->SetColor(engine::Color::white());
        icon->SetPreserveAspect(true);
        icon->SetRaycastTarget(false);
        // An item without a loadable icon hides the image instead of showing an empty one.
        icon->SetEnabled(icon->sprite() != nullptr);
    }
    if (engine::Text* priceText = view->BuyingPriceText()) priceText->SetText(std::to_string(price));
    if (engine::Image* currency = view->PurchaseTypeImage()) {
        currency->SetSprite(coinPurchaseSprite);
        currency->SetEnabled(coinPurchaseSprite != nullptr);
        currency->SetPreserveAspect(true);
        currency->SetRaycastTarget(false);
    }
    const bool sold = purchasedItemIds.count(item->itemId) > 0;
    SetShown(view->BuyingDisplay(), !sold);
    SetShown(view->SoldOutDisplay(), sold);
    engine::Button* button = view->SelectButton();
    if (button != nullptr) {
        // A card made while another shop operation runs starts disabled, in keeping with the rule
        // of one operation at a time.
        button->SetInteractable(!sold && !operationRunning_);
        button->onClick.Clear();
        const engine::Ref<UIMystericalShop> self = this;
        // The click handler keeps its own copy of the offer, including a share of the library, so
        // the raw item pointer stays valid as long as the handler does. The false it passes on
        // says that the balance has not been refreshed for this click yet.
        Offer offer{item, price, button, view->BuyingDisplay(), view->SoldOutDisplay(), itemLibrary};
        button->onClick.Add([self, offer] {
            if (self) {
                self->TryPurchaseItem(offer.item, offer.price, offer.button.get(), offer.buying.get(), offer.soldOut.get(),
                                      false);
            }
        });
    }
    shopItemViews.push_back(
        ShopItemView{button, view->BuyingDisplay(), view->SoldOutDisplay(), dynamic_cast<const ActiveItemBase*>(item) != nullptr});
    ++currentInitShopIndex;
}

std::shared_ptr<engine::Sprite> UIMystericalShop::GetItemQualitySprite(const ItemBase* item) const {
    if (item == nullptr) return lotteryRareQualitySprite;
    // Weapons have their own set of frames, so they are sorted out before the general switch.
    // There 稀有 shares the default frame, while for weapons it has its own and the default is
    // white.
    if (dynamic_cast<const WeaponItemBase*>(item) != nullptr) {
        switch (item->quality) {
            case ItemQuality::稀有: return weaponGreenQualitySprite;
            case ItemQuality::史诗: return weaponPurpleQualitySprite;
            case ItemQuality::传说: return weaponGoldQualitySprite;
            case ItemQuality::卓越: return weaponBlueQualitySprite;
            default: return weaponWhiteQualitySprite;
        }
    }
    switch (item->quality) {
        case ItemQuality::史诗: return lotteryEpicQualitySprite;
        case ItemQuality::传说: return lotteryLegendaryQualitySprite;
        case ItemQuality::卓越: return lotteryExcellentQualitySprite;
        default: return lotteryRareQualitySprite;
    }
}

engine::Color UIMystericalShop::QualityNameColor(ItemQuality quality) {
    switch (quality) {
        case ItemQuality::稀有: return {0.0f, 1.0f, 0.0f, 1.0f};
        case ItemQuality::史诗: return {0.63f, 0.2f, 0.82f, 1.0f};
        case ItemQuality::传说: return {1.0f, 0.92156863f, 0.015686275f, 1.0f};
        case ItemQuality::卓越: return {0.0f, 0.0f, 1.0f, 1.0f};
        default: return engine::Color::white();
    }
}

// ---- tabs and tip ----

// Panels stay active: a hidden tab keeps its routines and tweens (the spin among them).
void UIMystericalShop::SwitchTab(bool showShop) {
    const auto show = [](engine::RectTransform* panel, bool visible) {
        if (panel == nullptr) return;
        engine::GameObject* go = panel->gameObject();
        if (!go->activeSelf()) go->SetActive(true);
        auto* group = go->GetComponent<engine::CanvasGroup>();
        if (group == nullptr) group = go->AddComponent<engine::CanvasGroup>();
        // Alpha alone would leave the invisible panel catching clicks meant for the other tab, so
        // input and raycasts are switched along with it.
        group->SetAlpha(visible ? 1.0f : 0.0f);
        group->SetInteractable(visible);
        group->SetBlocksRaycasts(visible);
    };
    show(shopPanel.get(), showShop);
    show(lotteryPanel.get(), !showShop);
    const auto icon = [](engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
        if (image != nullptr && sprite) image->SetSprite(sprite);
    };
    icon(shopTabIcon.get(), showShop ? shopTabSelectedIcon : shopTabNormalIcon);
    icon(lotteryTabIcon.get(), showShop ? lotteryTabNormalIcon : lotteryTabSelectedIcon);
}

// Each call adds another pair of entries and removes none, so call it once per target. The item is
// captured as a raw pointer and must live as long as the trigger can fire.
void UIMystericalShop::AddItemTipEvents(engine::GameObject* target, const ItemBase* item) {
    if (target == nullptr) return;
    auto* trigger = target->GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) trigger = target->AddComponent<engine::EventTrigger>();
    const engine::Ref<UIMystericalShop> self = this;
    const engine::Ref<engine::RectTransform> rect = dynamic_cast<engine::RectTransform*>(target->transform());
    trigger->AddEntry(engine::EventTriggerType::PointerEnter).Add([self, rect, item](engine::PointerEventData&) {
        if (self) self->ShowItemTip(rect.get(), item);
    });
    trigger->AddEntry(engine::EventTriggerType::PointerExit).Add([self](engine::PointerEventData&) {
        if (self) self->HideItemTip();
    });
}

void UIMystericalShop::ShowItemTip(engine::RectTransform* target, const ItemBase* item) {
    if (!itemtip || target == nullptr || item == nullptr) return;
    if (itemTipName) {
        itemTipName->SetText(item->itemName);
        itemTipName->SetColor(QualityNameColor(item->quality));
    }
    if (itemTipDescription) itemTipDescription->SetText(item->itemDescription);
    itemtip->gameObject()->SetActive(true);
    itemtip->SetAsLastSibling();

    engine::Vector3 corners[4];
    target->GetWorldCorners(corners);
    // The midpoint of the target's top edge, in world space, taken from its two upper corners.
    const engine::Vector3 anchor = (corners[1] + corners[2]) * 0.5f;
    engine::RectTransform* parent = itemtip->parentRect();
    if (parent == nullptr) {
        itemtip->SetPosition(anchor + engine::Vector3::up() * itemTipSpacing);
        return;
    }
    const engine::Canvas* canvas = itemtip->gameObject()->GetComponentInParent<engine::Canvas>();
    // An overlay canvas has no camera in its screen mapping, so null is passed; the same camera
    // must serve both conversions below or the point would shift.
    const engine::Camera* camera =
        canvas == nullptr || canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
    const engine::Vector2 screen = engine::RectTransform::WorldToScreenPoint(camera, anchor);
    engine::Vector2 local;
    // If the point cannot be mapped into the parent, the tip stays visible at its former position.
    if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(parent, screen, camera, local)) return;
    // Lifts the pivot so that the tip's lower edge clears the target by itemTipSpacing. With
    // height 100, pivot y 0.5 and spacing 20 the rise is 70: 50 from the pivot down to the lower
    // edge, plus the gap of 20.
    const float rise = itemtip->rect().height * itemtip->pivot().y + itemTipSpacing;
    itemtip->SetAnchoredPosition({local.x, local.y + rise});
}

void UIMystericalShop::HideItemTip() {
    if (itemtip) itemtip->gameObject()->SetActive(false);
}

}  // namespace game
