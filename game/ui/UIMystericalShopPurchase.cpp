// The mysterious shop's purchase: the balance refresh, the request chains of a plain and a
// replacing purchase, and the one shop operation that runs at a time.
#include "game/ui/UIMystericalShop.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/match/GameManager.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/props/Item_XingJunWan.h"
#include "game/ui/UIManager.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace game {

using engine::Log;

namespace {

void SetShown(engine::GameObject* go, bool shown) {
    if (go != nullptr) go->SetActive(shown);
}

void PlayFailTip(const std::string& text) {
    if (UIManager* pages = UIManager::Instance()) pages->PlayFailTip(text);
}

}  // namespace

// ---- the one running operation ----

void UIMystericalShop::BeginShopOperation() {
    // This flag is the lock that keeps purchases and prize saves apart. It is not tested here, so
    // callers check it first.
    operationRunning_ = true;
    for (const ShopItemView& view : shopItemViews) {
        if (view.SelectButton) view.SelectButton->SetInteractable(false);
    }
    SetDeleteButtonsInteractable(false);
}

void UIMystericalShop::EndShopOperation() {
    // A second call does nothing, so paths that may both end the operation cannot unlock the page
    // twice.
    if (!operationRunning_) return;
    // Cleared before the calls below: RefreshShopPurchaseStates returns early while it is set, and
    // AddLotteryReward would only park the prize again.
    operationRunning_ = false;
    dialogHoldsOperation_ = false;
    RefreshShopPurchaseStates();
    SetDeleteButtonsInteractable(true);
    if (pendingPrize_ != nullptr && !pendingPrizeSaving_ && prizeWaitsForOperation_) {
        // Reset before the call, because AddLotteryReward may begin a new operation of its own.
        prizeWaitsForOperation_ = false;
        AddLotteryReward(pendingPrize_);
    }
}

void UIMystericalShop::RefreshShopPurchaseStates() {
    if (operationRunning_) return;
    for (const ShopItemView& view : shopItemViews) {
        if (!view.SelectButton) continue;
        // A sold-out offer keeps its button locked. A view without a SoldOut object counts as
        // still for sale.
        if (!view.SoldOut || !view.SoldOut->activeSelf()) view.SelectButton->SetInteractable(true);
    }
}

// ---- purchase ----

void UIMystericalShop::TryPurchaseItem(const ItemBase* item, int price, engine::Button* button, engine::GameObject* buying,
                                       engine::GameObject* soldOut, bool balanceRefreshed) {
    // A new attempt waits for the running operation; a refreshed one is that operation.
    if (!balanceRefreshed && operationRunning_) return;
    // Runs twice per purchase: first to refresh the balance, then with balanceRefreshed set to
    // buy. The offer is bundled so that the callbacks can carry it, together with the item
    // library, until the answers come.
    const Offer offer{item, price, button, buying, soldOut, itemLibrary};
    if (balanceRefreshed) {
        // False means that nothing is under way, so the operation ends here. After true, the
        // request chain or the dialog has to end it.
        if (!ContinuePurchase(offer)) EndShopOperation();
        return;
    }
    if (PlayerBag::Instance() == nullptr) {
        Log::Error("购买失败：PlayerBag 尚未初始化。", this);
        PlayFailTip("背包数据未初始化");
        return;
    }
    // An item id can be bought once per entry in purchasedItemIds, so an offer already bought
    // stops here without a request.
    if (item == nullptr || purchasedItemIds.count(item->itemId) > 0) return;
    const std::string key = LoginKey();
    if (key.empty()) {
        Log::Error("购买失败：网络登录尚未完成。", this);
        return;
    }
    BeginShopOperation();
    if (button != nullptr) button->SetInteractable(false);
    const engine::Ref<UIMystericalShop> self = this;
    // The balance is fetched first, so that the price is compared with the service's figure and
    // not with an old local one.
    NetManager::Instance()->GetUpdateUserData(
        key,
        [self, offer] {
            if (!self) return;
            // Unlocked before the second pass; ContinuePurchase locks it again once a request is
            // about to go out.
            if (offer.button) offer.button->SetInteractable(true);
            self->TryPurchaseItem(offer.item, offer.price, offer.button.get(), offer.buying.get(), offer.soldOut.get(), true);
        },
        [self, offer](const std::string& error) {
            if (!self) return;
            if (offer.button) offer.button->SetInteractable(true);
            PlayFailTip("金币同步失败，请重试");
            Log::Error("购买前刷新金币失败：" + error, self.get());
            self->EndShopOperation();
        });
}

// The purchase after the balance refresh; false when it stopped before sending anything.
bool UIMystericalShop::ContinuePurchase(const Offer& offer) {
    // The bag, the item and the login are tested again, because they may have changed while the
    // balance was being fetched.
    PlayerBag* bag = PlayerBag::Instance();
    if (bag == nullptr) {
        Log::Error("购买失败：PlayerBag 尚未初始化。", this);
        PlayFailTip("背包数据未初始化");
        return false;
    }
    const ItemBase* item = offer.item;
    if (item == nullptr || purchasedItemIds.count(item->itemId) > 0) return false;
    if (LoginKey().empty()) {
        Log::Error("购买失败：网络登录尚未完成。", this);
        return false;
    }
    // A balance equal to the price is enough: 100 gold buys an item for 100 and leaves 0.
    if (bag->GoldNum() < offer.price) {
        ShowNotEnoughCoins();
        return false;
    }
    // An energy item is used up at once and takes no slot, so it skips the kind and storage
    // checks, and kind keeps a default that is not used for it.
    const bool energy = dynamic_cast<const Item_XingJunWan*>(item) != nullptr;
    ItemKind kind = ItemKind::Active;
    if (!energy && !KindOf(item, kind)) {
        Log::Warning("道具 " + item->itemName + " 不是主动道具或被动道具，无法放入道具栏。", this);
        return false;
    }
    if (!energy) {
        if (IsOwnedItemStorageFull(kind)) {
            const engine::Ref<UIMystericalShop> self = this;
            // The operation stays held while the player chooses what to give up. The choice goes
            // on to TryPurchaseReplacingOwnedItem, and cancelling ends the operation.
            dialogHoldsOperation_ = true;
            ShowReplacementSelection(
                item, kind,
                [self, offer, kind](const ItemBase* oldItem) {
                    if (!self) return;
                    self->dialogHoldsOperation_ = false;
                    self->TryPurchaseReplacingOwnedItem(offer.item, oldItem, kind, offer.price, offer.button.get(),
                                                        offer.buying.get(), offer.soldOut.get());
                },
                [self] {
                    if (self) self->EndShopOperation();
                });
            return true;
        }
        // The item appears in its slot before the service has answered; OnPurchaseFailed puts the
        // display back if a request fails.
        if (!TryShowOwnedItem(item, kind)) {
            Log::Warning(std::string(kind == ItemKind::Active ? "主动" : "被动") + "道具栏没有可用位置。", this);
            return false;
        }
    }
    // The service is sent the new balance, not the price: 250 gold and a price of 80 send 170. Two
    // purchases at once would both start from 250 and one price would be lost, which is why only
    // one operation may run.
    const int remaining = bag->GoldNum() - offer.price;
    if (offer.button) offer.button->SetInteractable(false);
    if (energy) {
        SendEnergyPurchase(offer, remaining);
    } else {
        SendPurchase(offer, kind, remaining);
    }
    return true;
}

void UIMystericalShop::ShowNotEnoughCoins() {
    if (GameManager* manager = GameManager::Instance()) {
        engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
        manager->ShowBattleTip("金币不足", canvas != nullptr ? canvas->transform() : nullptr);
        return;
    }
    PlayFailTip("金币不足");
}

void UIMystericalShop::SendPurchase(const Offer& offer, ItemKind kind, int remainingCoins) {
    // The item list is written first and the coins second; the loadout and the page change only
    // after both have succeeded. Both requests share one failure handler.
    std::vector<std::string> ids = GetValidOwnedItemIds(kind);
    ids.push_back(offer.item->itemId);
    const std::string key = LoginKey();
    const engine::Ref<UIMystericalShop> self = this;
    auto failed = [self, offer](const std::string& error) {
        if (self) self->OnPurchaseFailed(offer, error, "购买道具失败：", nullptr);
    };
    // The chain goes on without the page: the service must not keep a prop without its price.
    auto written = [self, offer, kind, key, remainingCoins, failed](const std::string&) {
        NetManager* net = NetManager::Instance();
        if (net == nullptr) return;
        net->PostUpdateCoins(
            key, remainingCoins,
            [self, offer, kind](int coins) {
                // The loadout gets the item before CompletePurchase, which ends by reloading the
                // match props.
                if (PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance()) {
                    if (kind == ItemKind::Active) {
                        loadout->AddActiveItemId(offer.item->itemId);
                    } else {
                        loadout->AddPassiveItemId(offer.item->itemId);
                    }
                }
                if (self) {
                    // Without the page there is no offer to mark as sold, but the bag must still
                    // show the new balance.
                    self->CompletePurchase(offer, coins);
                } else if (PlayerBag* bag = PlayerBag::Instance()) {
                    bag->SetGoldNum(coins);
                }
            },
            failed);
    };
    PostOwnedItemIds(kind, key, ids, written, failed);
}

void UIMystericalShop::SendEnergyPurchase(const Offer& offer, int remainingCoins) {
    // The cast relies on ContinuePurchase, which sends an item here only after its dynamic_cast to
    // this type has succeeded.
    const auto* pill = static_cast<const Item_XingJunWan*>(offer.item);
    const int amount = pill->energyrestorenum;
    const std::string key = LoginKey();
    const engine::Ref<UIMystericalShop> self = this;
    auto failed = [self, offer](const std::string& error) {
        if (self) self->OnPurchaseFailed(offer, error, "购买道具失败：", nullptr);
    };
    // Energy is granted first and the coins are written only when that succeeds, so a refused
    // energy request costs the player nothing.
    NetManager::Instance()->PostGainEnergy(
        key, amount,
        [self, offer, key, amount, remainingCoins, failed] {
            Log::Info(engine::Format("体力请求接收成功，道具: {0}，恢复体力: {1}", offer.item->itemName, amount));
            NetManager* net = NetManager::Instance();
            if (net == nullptr) return;
            net->PostUpdateCoins(
                key, remainingCoins,
                [self, offer](int coins) {
                    if (self) {
                        self->CompletePurchase(offer, coins);
                    } else if (PlayerBag* bag = PlayerBag::Instance()) {
                        bag->SetGoldNum(coins);
                    }
                },
                failed);
        },
        failed);
}

void UIMystericalShop::CompletePurchase(const Offer& offer, int coins) {
    // The balance comes from the service's answer, not from the local subtraction, and goes to
    // both places that keep it.
    if (PlayerBag* bag = PlayerBag::Instance()) bag->SetGoldNum(coins);
    if (NetManager* net = NetManager::Instance(); net != nullptr && net->NetWorkInfo() != nullptr) {
        net->NetWorkInfo()->coins = coins;
    }
    purchasedItemIds.insert(offer.item->itemId);
    SetShown(offer.buying.get(), false);
    // Must come before EndShopOperation, which unlocks each button whose SoldOut object is not
    // active. In the other order the offer just bought could be pressed again.
    SetShown(offer.soldOut.get(), true);
    EndShopOperation();
    Log::Info(engine::Format("道具获取成功: {0}，ItemId: {1}，剩余金币: {2}", offer.item->itemName, offer.item->itemId, coins),
              this);
    ReloadMatchProps();
}

// The slot a failed purchase filled goes back to what the loadout holds.
void UIMystericalShop::OnPurchaseFailed(const Offer& offer, const std::string& error, const char* logPrefix,
                                        const char* toast) {
    // A null toast means the failure is only logged. The display is refreshed before the operation
    // ends, so the slots are right again when the page unlocks.
    if (offer.button) offer.button->SetInteractable(true);
    if (toast != nullptr) PlayFailTip(toast);
    Log::Error(logPrefix + error, this);
    RefreshOwnedItemDisplay();
    EndShopOperation();
}

void UIMystericalShop::TryPurchaseReplacingOwnedItem(const ItemBase* item, const ItemBase* oldItem, ItemKind kind,
                                                     int price, engine::Button* button, engine::GameObject* buying,
                                                     engine::GameObject* soldOut) {
    // Usually the operation is still the one the dialog held, so it is begun only if none is
    // running.
    if (!operationRunning_) BeginShopOperation();
    PlayerBag* bag = PlayerBag::Instance();
    const std::string key = LoginKey();
    if (item == nullptr || oldItem == nullptr || bag == nullptr || PlayerGameInDataSO::Instance() == nullptr || key.empty()) {
        PlayFailTip("替换失败：网络登录尚未完成");
        EndShopOperation();
        return;
    }
    // Compared again, since the balance may have changed while the dialog was open.
    if (bag->GoldNum() < price) {
        PlayFailTip("金币不足");
        EndShopOperation();
        return;
    }
    std::vector<std::string> ids = GetValidOwnedItemIds(kind);
    // The new id takes the old one's place, so the list keeps its length and order. If the old
    // item is no longer in it, the purchase stops before any request and the display is refreshed.
    const auto old = std::find(ids.begin(), ids.end(), oldItem->itemId);
    if (old == ids.end()) {
        RefreshOwnedItemDisplay();
        EndShopOperation();
        return;
    }
    *old = item->itemId;
    const int remaining = bag->GoldNum() - price;
    if (button != nullptr) button->SetInteractable(false);
    const Offer offer{item, price, button, buying, soldOut, itemLibrary};
    const engine::Ref<UIMystericalShop> self = this;
    // Serves both the list request and the coin request; unlike a plain purchase, this one also
    // shows the player a toast.
    auto failed = [self, offer](const std::string& error) {
        if (self) self->OnPurchaseFailed(offer, error, "购买替换道具失败：", "替换道具失败");
    };
    auto written = [self, offer, oldItem, kind, key, remaining, failed](const std::string&) {
        NetManager* net = NetManager::Instance();
        if (net == nullptr) return;
        net->PostUpdateCoins(
            key, remaining,
            [self, offer, oldItem, kind](int coins) {
                // The balance is stored before the page is tested, so it is right even when the
                // page is gone.
                if (PlayerBag* bag = PlayerBag::Instance()) bag->SetGoldNum(coins);
                if (NetManager* n = NetManager::Instance(); n != nullptr && n->NetWorkInfo() != nullptr) {
                    n->NetWorkInfo()->coins = coins;
                }
                if (!self) {
                    // With no page, only the loadout is left to change; the marks on the offer
                    // have nothing to show on.
                    ReplaceInLoadout(oldItem, offer.item, kind);
                    return;
                }
                self->purchasedItemIds.insert(offer.item->itemId);
                SetShown(offer.buying.get(), false);
                // Set before EndShopOperation, for the same reason as in CompletePurchase: the
                // unlock reads this object to skip sold offers.
                SetShown(offer.soldOut.get(), true);
                self->ApplyLocalItemReplacement(oldItem, offer.item, kind);
                self->EndShopOperation();
                Log::Info("购买并替换道具成功：" + oldItem->itemName + " -> " + offer.item->itemName, self.get());
            },
            failed);
    };
    // Starts the chain with the list that holds the swap; the coins follow from the written
    // callback only if this succeeds.
    PostOwnedItemIds(kind, key, ids, written, failed);
}

}  // namespace game
