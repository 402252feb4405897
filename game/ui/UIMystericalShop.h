#pragma once
// The mysterious shop, opened above the start page after every match. Its shop tab offers up to
// three props not yet carried for coins; its lottery tab draws one prop after a rewarded ad; its
// strip of owned slots shows the carried props, each deletable, and a replacement dialog picks
// the carried prop a new one replaces when a kind is full. Every change is written to the game
// service first (the id list of the kind, then the coins) and mirrored in the loadout only after
// the service accepted it. Set up once per page object (the offers, the pool and the one draw
// belong to it); the page manager keeps it hidden between opens.
//
// One shop operation runs at a time: from a purchase's balance refresh (through its replacement
// dialog) to its last reply, and during a deletion or a prize save, no other purchase, deletion
// or save starts, so two chains never send lists read from the same state.
//
// UIMystericalShopPurchase.cpp holds the purchase, UIMystericalShopSlots.cpp the owned slots and the
// dialog, UIMystericalShopLottery.cpp the lottery.

#include "game/ui/MysteriousShopLotteryItemView.h"
#include "game/ui/PageBase.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ItemLibrarySO;
class MysteriousShopOwnedItemSlot;
class MysteriousShopReplacementPanel;

// One offer as created; read-only after creation.
struct ShopItemView {
    engine::Ref<engine::Button> SelectButton;
    engine::Ref<engine::GameObject> Buying;
    engine::Ref<engine::GameObject> SoldOut;
    bool IsActiveItem = false;
};

class UIMystericalShop : public PageBase {
public:
    enum class ItemKind { Active, Passive };

    static constexpr int ShopItemCount = 3;
    static constexpr int MaxActiveItemCount = 2;
    static constexpr const char* ReplacementPanelPath = "UI/神秘商店道具替换界面";

    // -- the shop tab --
    static bool IsShopItem(const ItemBase* item);
    static bool IsOwnedItem(const ItemBase* item);
    // Library entries, in order, that may be offered or drawn: shop items not carried.
    std::vector<const ItemBase*> GatherCandidates() const;
    float GetShopItemWeight(const ItemBase* item) const;
    // Removes nothing; the index of the picked candidate, -1 for none.
    int PickShopItem(const std::vector<const ItemBase*>& candidates) const;
    std::shared_ptr<engine::Sprite> GetItemQualitySprite(const ItemBase* item) const;
    static engine::Color QualityNameColor(ItemQuality quality);
    void SwitchTab(bool showShop);
    void AddItemTipEvents(engine::GameObject* target, const ItemBase* item);
    void ShowItemTip(engine::RectTransform* target, const ItemBase* item);
    void HideItemTip();
    void TryPurchaseItem(const ItemBase* item, int price, engine::Button* button, engine::GameObject* buying,
                         engine::GameObject* soldOut, bool balanceRefreshed);
    void TryPurchaseReplacingOwnedItem(const ItemBase* item, const ItemBase* oldItem, ItemKind kind, int price,
                                       engine::Button* button, engine::GameObject* buying, engine::GameObject* soldOut);
    void RefreshShopPurchaseStates();
    void CloseShop();

    // -- the owned slots and the dialog --
    void ResolveOwnedItemCells();
    std::vector<std::string> GetValidOwnedItemIds(ItemKind kind) const;
    bool IsOwnedItemStorageFull(ItemKind kind) const;
    bool TryShowOwnedItem(const ItemBase* item, ItemKind kind);
    void RefreshOwnedItemDisplay();
    void TryDeleteOwnedItem(const ItemBase* item, ItemKind kind, MysteriousShopOwnedItemSlot* slot);
    void ShowReplacementSelection(const ItemBase* incoming, ItemKind kind, std::function<void(const ItemBase*)> selected,
                                  std::function<void()> cancelled = {});
    void ApplyLocalItemReplacement(const ItemBase* oldItem, const ItemBase* newItem, ItemKind kind);
    MysteriousShopReplacementPanel* ReplacementPanel() const { return replacementPanel.get(); }

    // -- the lottery --
    void EnsureLotteryQualityWeightTable();
    void InitializeLottery();
    void StartLottery();
    void StartLotteryAfterAd(int requestVersion);
    void HandleLotteryAdFailed(int requestVersion);
    int GetWeightedLotteryWinnerIndex() const;
    // The spin's step count from cell `start` to the drawn cell, and the wait of step k of it.
    int LotteryStepCount(int start, int winner) const;
    float LotteryStepInterval(int step, int stepCount) const;
    void AddLotteryReward(const ItemBase* item);
    void ReplaceLotteryReward(const ItemBase* newItem, const ItemBase* oldItem, ItemKind kind);

    // -- state, for the page's tests and its neighbours --
    const std::vector<ShopItemView>& ShopItemViews() const { return shopItemViews; }
    const std::set<std::string>& PurchasedItemIds() const { return purchasedItemIds; }
    int CurrentInitShopIndex() const { return currentInitShopIndex; }
    const std::vector<LotteryItemView>& LotteryItemViews() const { return lotteryItemViews; }
    int CurrentLotteryIndex() const { return currentLotteryIndex; }
    bool HasDrawnLottery() const { return hasDrawnLottery; }
    bool IsLotteryAdPending() const { return lotteryAdPending; }
    int LotteryAdRequestVersion() const { return lotteryAdRequestVersion; }
    bool IsSpinning() const { return spinRunning_; }
    bool IsShopOperationRunning() const { return operationRunning_; }
    bool HasPendingPrize() const { return pendingPrize_ != nullptr; }
    bool IsSetUp() const { return setUp_; }
    const ItemLibrarySO* ItemLibrary() const { return itemLibrary.get(); }
    int NextActiveItemIndex() const { return nextActiveItemIndex; }
    int NextPassiveItemIndex() const { return nextPassiveItemIndex; }

    // -- settings, set on the page's object before it wakes --
    std::shared_ptr<const ItemLibrarySO> itemLibrary;
    std::string shopItemTemplate;                    // template path of an offer card (MysteriousShopItemView)
    engine::Ref<engine::Transform> shopItemParent;
    engine::Ref<engine::RectTransform> itemtip;
    engine::Ref<engine::Text> itemTipName;
    engine::Ref<engine::Text> itemTipDescription;
    float itemTipSpacing = 20.0f;
    engine::Ref<engine::Button> close;
    std::shared_ptr<engine::Sprite> coinPurchaseSprite;
    engine::Ref<engine::Button> shopTabButton;
    engine::Ref<engine::Button> lotteryTabButton;
    engine::Ref<engine::RectTransform> shopPanel;
    engine::Ref<engine::RectTransform> lotteryPanel;
    engine::Ref<engine::Image> shopTabIcon;
    engine::Ref<engine::Image> lotteryTabIcon;
    std::shared_ptr<engine::Sprite> shopTabNormalIcon;
    std::shared_ptr<engine::Sprite> shopTabSelectedIcon;
    std::shared_ptr<engine::Sprite> lotteryTabNormalIcon;
    std::shared_ptr<engine::Sprite> lotteryTabSelectedIcon;
    bool defaultShowShop = true;
    std::shared_ptr<engine::Sprite> lotteryRareQualitySprite;
    std::shared_ptr<engine::Sprite> lotteryEpicQualitySprite;
    std::shared_ptr<engine::Sprite> lotteryLegendaryQualitySprite;
    std::shared_ptr<engine::Sprite> lotteryExcellentQualitySprite;
    std::shared_ptr<engine::Sprite> weaponWhiteQualitySprite;
    std::shared_ptr<engine::Sprite> weaponGreenQualitySprite;
    std::shared_ptr<engine::Sprite> weaponBlueQualitySprite;
    std::shared_ptr<engine::Sprite> weaponPurpleQualitySprite;
    std::shared_ptr<engine::Sprite> weaponGoldQualitySprite;
    float lowEnergyXingJunWanWeight = 5.0f;

    std::vector<engine::Ref<MysteriousShopOwnedItemSlot>> activeItemCells;
    std::vector<engine::Ref<MysteriousShopOwnedItemSlot>> passiveItemCells;
    std::string replacementPanelTemplate;   // optional, tried before ReplacementPanelPath

    engine::Ref<engine::Button> lotteryButton;
    std::vector<engine::Ref<MysteriousShopLotteryItemView>> lotteryItems;
    int lotteryCycleCount = 3;
    float lotteryFastInterval = 0.06f;
    float lotterySlowInterval = 0.28f;
    float lotteryHighlightScale = 1.12f;
    std::vector<LotteryQualityWeight> lotteryQualityWeights;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Offer {
        const ItemBase* item = nullptr;
        int price = 0;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::GameObject> buying;
        engine::Ref<engine::GameObject> soldOut;
        // Keeps the prop alive for replies that come after the page is gone.
        std::shared_ptr<const ItemLibrarySO> library;
    };

    void SetUp();
    void PrepareTip();
    void CreateShopItems();
    void InitializeShopItem(engine::GameObject& card, const ItemBase* item);
    bool ContinuePurchase(const Offer& offer);
    void SendPurchase(const Offer& offer, ItemKind kind, int remainingCoins);
    void SendEnergyPurchase(const Offer& offer, int remainingCoins);
    void CompletePurchase(const Offer& offer, int coins);
    void OnPurchaseFailed(const Offer& offer, const std::string& error, const char* logPrefix, const char* toast);
    void ShowNotEnoughCoins();

    // The one shop operation: taken before its first request, given back after its last reply.
    void BeginShopOperation();
    void EndShopOperation();
    void SetDeleteButtonsInteractable(bool on);

    void CreateReplacementPanel();
    std::vector<MysteriousShopOwnedItemSlot*> SlotsOf(ItemKind kind) const;
    int Capacity(ItemKind kind) const;

    engine::Routine SpinLottery(int winner);
    void HighlightCell(int index, float duration);
    void RestoreCell(int index, float duration);
    void FinishSpinAtOnce();
    void FinishDraw();
    void GrantPrize(const ItemBase* item);
    void SavePrize(const ItemBase* item, ItemKind kind, bool alreadyCarried);
    void RetryPendingPrize();
    void SetLotteryButtonInteractable(bool on);

    static bool KindOf(const ItemBase* item, ItemKind& kind);
    static std::string LoginKey();
    static void ReloadMatchProps();
    // Sends the owned ids of the kind as the player's whole inventory of that kind.
    static void PostOwnedItemIds(ItemKind kind, const std::string& key, const std::vector<std::string>& ids,
                                 std::function<void(const std::string&)> onSuccess,
                                 std::function<void(const std::string&)> onError);
    // Swaps the old item's id for the new one's in the carried loadout (nothing without one).
    static void ReplaceInLoadout(const ItemBase* oldItem, const ItemBase* newItem, ItemKind kind);

    std::vector<ShopItemView> shopItemViews;
    std::set<std::string> purchasedItemIds;
    int currentInitShopIndex = 0;
    int nextActiveItemIndex = 0;
    int nextPassiveItemIndex = 0;
    engine::Ref<MysteriousShopReplacementPanel> replacementPanel;

    std::vector<LotteryItemView> lotteryItemViews;
    int currentLotteryIndex = -1;
    bool hasDrawnLottery = false;
    bool lotteryAdPending = false;
    int lotteryAdRequestVersion = 0;

    bool setUp_ = false;
    bool shown_ = false;   // between OnEnable and OnDisable
    bool operationRunning_ = false;
    bool dialogHoldsOperation_ = false;   // the running purchase waits for the player's choice
    bool spinRunning_ = false;
    int spinWinner_ = -1;
    engine::RoutineHandle spin_;
    // A won prize not yet saved: the save failed, could not be sent, waited for another operation,
    // or needs the dialog while the page was hidden.
    const ItemBase* pendingPrize_ = nullptr;
    bool pendingPrizeSaving_ = false;
    bool prizeWaitsForOperation_ = false;
};

}  // namespace game
