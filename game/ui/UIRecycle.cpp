/*
 * Sells weapon stacks chosen by grade. A grade button adds its matching cards to allrecycleweapons
 * or takes them out, and moves the expected price in CurRecycleGoldNum by their worth.
 * RecycleWeapons then removes the chosen stacks from PlayerBag, credits the coins locally at once,
 * and sends the inventory first and the coin total second. When either request fails, bag and
 * coins return to the values copied before the sale. recycleRequestPending stays set from the
 * local change until success or rollback, so one sale runs at a time.
 */
#include "game/ui/UIRecycle.h"

#include "game/heroes/WeaponItemBase.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/RecycleGradeButtonView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWeapon.h"
#include "game/ui/UIWeaponItem.h"
#include "game/heroes/WeaponBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <climits>
#include <set>

namespace game {

using engine::Log;

// Indexed by grade, 0 to 4, the same numbers Awake gives the five buttons.
const std::array<const char*, 5> UIRecycle::GradeLabels = {"白", "绿", "蓝", "紫", "橙"};

namespace {

constexpr const char* NOT_LOGGED_IN_TIP = "出售失败：网络登录尚未完成";
constexpr const char* ROLLED_BACK_TIP = "出售失败，武器和金币已恢复";

// Coin sums are worked out in 64 bits and brought back here: -5 becomes 0, and a sum above INT_MAX
// becomes INT_MAX instead of wrapping.
int SaturateToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX)); }

void ShowTip(const std::string& text) {
    if (UIManager* pages = UIManager::Instance()) pages->PlayFailTip(text);
}

}  // namespace

void UIRecycle::Awake() {
    uiweapoon = gameObject()->GetComponentInParent<UIWeapon>(true);
    const engine::Ref<engine::GameObject> buttons[] = {recyclebn1, recyclebn2, recyclebn3, recyclebn4, recyclebn5};
    for (int grade = 0; grade < 5; ++grade) {
        if (buttons[grade]) RegisterRecycleButton(buttons[grade].get(), grade);
    }
    if (sellButton) sellButton->onClick.Add(this, &UIRecycle::RecycleWeapons);
    Renew(0);
}

void UIRecycle::RegisterRecycleButton(engine::GameObject* button, int grade) {
    if (button == nullptr) return;
    // The map holds the selected state per button object; registering a button starts it
    // unselected, with its marker hidden to match.
    recyclebn[button] = false;
    SetSelectedDisplay(button, false);
    if (const auto* view = button->GetComponent<RecycleGradeButtonView>(); view != nullptr && view->Button() != nullptr) {
        // The click handler keeps Refs and tests them on each click, so it does nothing once the
        // page or the button is gone.
        const engine::Ref<UIRecycle> self = this;
        const engine::Ref<engine::GameObject> target = button;
        view->Button()->onClick.Add([self, grade, target] {
            if (self && target) self->SelectWeapons(grade, target.get());
        });
    }
    // A button already in the list is not added twice; a second entry would shift the positions
    // that are read as grades.
    const bool known = std::any_of(recycleGradeButtons.begin(), recycleGradeButtons.end(),
                                   [button](const engine::Ref<engine::GameObject>& b) { return b == button; });
    if (!known) recycleGradeButtons.emplace_back(button);
}

void UIRecycle::Update() {
    Renew(CurRecycleGoldNum);
    // The cards change only when the page rebuilds them; count again then.
    const uint64_t version = uiweapoon ? uiweapoon->gameObject()->subtreeVersion() : 0;
    // The flag forces the first count, when the stored version does not yet describe any count.
    // After that, an unchanged version skips the walk over all cards.
    if (!countedOnce_ || version != countedSubtreeVersion_) RefreshGradeCounts();
}

std::vector<UIWeaponItem*> UIRecycle::AllCards() const {
    if (!uiweapoon) return {};
    std::vector<UIWeaponItem*> cards;
    for (UIWeaponItem* card : uiweapoon->gameObject()->GetComponentsInChildren<UIWeaponItem>(true)) {
        // A destroyed card stays among the children until the frame ends. Leaving it out keeps a
        // card that is on its way out from being counted or selected just after a rebuild.
        if (!card->gameObject()->IsPendingDestroy()) cards.push_back(card);
    }
    return cards;
}

bool UIRecycle::IsGradeMatched(const UIWeaponItem* card, int grade) {
    // A card without a stack or item info belongs to no grade, so it can be neither counted nor
    // selected.
    if (card == nullptr || !card->ItemData() || card->ItemInfo() == nullptr) return false;
    const WeaponBase* weapon = card->Weapon();
    return weapon != nullptr && static_cast<int>(weapon->grade) == grade;
}

bool UIRecycle::IsGradeSelected(int grade) const {
    if (grade < 0 || grade >= static_cast<int>(recycleGradeButtons.size())) return false;
    const auto it = recyclebn.find(recycleGradeButtons[static_cast<size_t>(grade)].get());
    return it != recyclebn.end() && it->second;
}

void UIRecycle::RefreshGradeCounts() {
    countedOnce_ = true;
    // The version is stored along with the count, so a call from SelectWeapons also spares Update
    // from counting the same cards again.
    countedSubtreeVersion_ = uiweapoon ? uiweapoon->gameObject()->subtreeVersion() : 0;
    const std::vector<UIWeaponItem*> cards = AllCards();
    for (size_t i = 0; i < recycleGradeButtons.size(); ++i) {
        engine::GameObject* button = recycleGradeButtons[i].get();
        if (button == nullptr) continue;
        const int grade = static_cast<int>(i);
        const bool any = std::any_of(cards.begin(), cards.end(), [grade](const UIWeaponItem* c) { return IsGradeMatched(c, grade); });
        const auto* view = button->GetComponent<RecycleGradeButtonView>();
        if (view == nullptr) continue;
        if (view->GradeText() != nullptr && i < GradeLabels.size()) view->GradeText()->SetText(GradeLabels[i]);
        // A selected grade stays clickable even when no card matches it any more; otherwise the
        // player could not switch it off.
        if (view->Button() != nullptr) view->Button()->SetInteractable(any || IsGradeSelected(grade));
    }
}

void UIRecycle::SelectWeapons(int grade) {
    if (grade < 0 || grade >= static_cast<int>(recycleGradeButtons.size())) return;
    SelectWeapons(grade, recycleGradeButtons[static_cast<size_t>(grade)].get());
}

void UIRecycle::SelectWeapons(int grade, engine::GameObject* button) {
    if (button == nullptr || !uiweapoon) return;
    const auto found = recyclebn.find(button);
    // The click toggles: a button that is missing from the map counts as unselected, so its first
    // click selects.
    const bool selecting = found == recyclebn.end() || !found->second;
    std::vector<const HasItemData*> stacks;
    for (UIWeaponItem* card : AllCards()) {
        if (!IsGradeMatched(card, grade)) continue;
        // Looking the card up first keeps it from entering the selection twice, and gives the
        // position to erase when the grade is switched off.
        const auto at = std::find_if(allrecycleweapons.begin(), allrecycleweapons.end(),
                                     [card](const engine::Ref<UIWeaponItem>& c) { return c == card; });
        if (selecting && at == allrecycleweapons.end()) allrecycleweapons.emplace_back(card);
        if (!selecting && at != allrecycleweapons.end()) allrecycleweapons.erase(at);
        stacks.push_back(card->ItemData().get());
    }
    const long long worth = CalculateRecycleGold(stacks);
    // The worth of this grade is added or taken away, leaving other grades' shares in the sum:
    // with 300 shown, switching off a grade worth 120 leaves 180. The casts keep the sum from
    // overflowing int before it is clamped.
    CurRecycleGoldNum = SaturateToInt(selecting ? static_cast<long long>(CurRecycleGoldNum) + worth
                                                : static_cast<long long>(CurRecycleGoldNum) - worth);
    recyclebn[button] = selecting;
    RefreshGradeCounts();
    Renew(CurRecycleGoldNum);
    SetSelectedDisplay(button, selecting);
}

// Prices each distinct stack once, skipping null pointers, repeats and stacks the bag has no info
// for. SelectWeapons uses it for the displayed sum and RecycleWeapons for the actual payment, so
// both follow the same rules.
int UIRecycle::CalculateRecycleGold(const std::vector<const HasItemData*>& stacks) {
    const PlayerBag* bag = PlayerBag::Instance();
    if (bag == nullptr) return 0;
    std::set<const HasItemData*> seen;
    long long total = 0;
    for (const HasItemData* stack : stacks) {
        if (stack == nullptr || !seen.insert(stack).second) continue;
        const WeaponItemBase* info = bag->GetWeaponItemInfo(stack);
        if (info == nullptr) continue;
        const long long n = std::max(0, stack->itemCount);
        const long long price = info->sellPrice;
        // Fragments that make up whole weapons are paid at the whole weapon's price, the rest
        // singly. With 23 fragments at 5, compoundNum 10 and a complete weapon at 100, this gives
        // 3 * 5 + 2 * 100 = 215. When no complete weapon is found, all 23 are paid singly, 115.
        // Each stack is split on its own, so leftovers of two stacks do not combine. The test for
        // compoundNum above 0 also prevents a division by zero.
        if (info->isFragment && info->compoundNum > 0) {
            const long long c = info->compoundNum;
            total += price * (n % c);
            if (const WeaponItemBase* complete = PlayerBag::FindCompleteWeaponInfo(info->weaponId)) {
                total += (n / c) * static_cast<long long>(complete->sellPrice);
            } else {
                total += (n / c) * c * price;
            }
        } else {
            total += price * n;
        }
        total = std::min<long long>(total, INT_MAX);   // each term is below 2^62, so the sum cannot wrap
    }
    return SaturateToInt(total);
}

// Clears cards, button states and sum together, since SelectWeapons decides from the button state
// whether to add or subtract; a state left behind would make the next click subtract from 0.
void UIRecycle::ResetRecycleSelection() {
    allrecycleweapons.clear();
    for (const auto& button : recycleGradeButtons) {
        if (!button) continue;
        recyclebn[button.get()] = false;
        SetSelectedDisplay(button.get(), false);
    }
    CurRecycleGoldNum = 0;
    Renew(0);
}

void UIRecycle::SetSelectedDisplay(engine::GameObject* button, bool shown) {
    const auto* view = button != nullptr ? button->GetComponent<RecycleGradeButtonView>() : nullptr;
    if (view != nullptr && view->SelectedDisplay() != nullptr) view->SelectedDisplay()->SetActive(shown);
}

void UIRecycle::Renew(int number) {
    if (GainCoinNum) GainCoinNum->SetText(std::to_string(number));
}

// Makes new stack objects instead of sharing pointers, so later changes to the bag's stacks cannot
// reach the copy. Null entries are dropped.
std::vector<HasItemDataPtr> UIRecycle::CloneWeaponItems(const std::vector<HasItemDataPtr>& stacks) {
    std::vector<HasItemDataPtr> copy;
    copy.reserve(stacks.size());
    for (const HasItemDataPtr& stack : stacks) {
        if (stack) copy.push_back(std::make_shared<HasItemData>(stack->itemID, stack->itemCount));
    }
    return copy;
}

void UIRecycle::RecycleWeapons() {
    PlayerBag* bag = PlayerBag::Instance();
    // A second click while a sale is still being sent is ignored; it would otherwise take its
    // backup from a bag whose own sale may yet be rolled back.
    if (recycleRequestPending || bag == nullptr || allrecycleweapons.empty()) return;
    NetManager* net = NetManager::Instance();
    const std::string key = net != nullptr ? net->PlayerKey() : std::string();
    if (net == nullptr || net->NetWorkInfo() == nullptr || key.empty()) {
        ShowTip(NOT_LOGGED_IN_TIP);
        return;
    }
    // Only cards that still exist and stacks still in the bag are sold.
    std::set<const HasItemData*> sold;
    std::vector<const HasItemData*> soldList;
    for (const auto& card : allrecycleweapons) {
        if (!card || card->gameObject()->IsPendingDestroy() || !card->ItemData()) continue;
        const HasItemData* stack = card->ItemData().get();
        const bool inBag = std::any_of(bag->Weapons.begin(), bag->Weapons.end(),
                                       [stack](const HasItemDataPtr& s) { return s.get() == stack; });
        // The set lets each stack through once, even if two cards point at it, and later serves as
        // the lookup for the removal; the list feeds the price calculation.
        if (inBag && sold.insert(stack).second) soldList.push_back(stack);
    }
    // The whole selection has gone stale, so it is cleared and no request is sent.
    if (sold.empty()) {
        ResetRecycleSelection();
        return;
    }
    // Stacks and coins are saved before anything changes, as the rollback restores exactly these.
    std::vector<HasItemDataPtr> copy = CloneWeaponItems(bag->Weapons);
    const int coinsBefore = bag->GoldNum();
    // The sale pays for what it removes.
    const int worth = CalculateRecycleGold(soldList);
    const int newCoins = SaturateToInt(static_cast<long long>(coinsBefore) + worth);
    recycleRequestPending = true;

    bag->Weapons.erase(std::remove_if(bag->Weapons.begin(), bag->Weapons.end(),
                                      [&sold](const HasItemDataPtr& s) { return sold.count(s.get()) > 0; }),
                       bag->Weapons.end());
    // The bag's dictionary is rebuilt after the removal and before LoadWeapons, so the page does
    // not reload against entries for sold stacks.
    bag->InitializeItemDictionary();
    bag->SetGoldNum(newCoins);
    ResetRecycleSelection();
    if (uiweapoon) uiweapoon->LoadWeapons();

    const engine::Ref<UIRecycle> self = this;
    // Everything is captured by value because the replies arrive after this method may have
    // returned. The flag tells whether the reduced inventory had already been accepted when the
    // failure came.
    auto rollback = [self, copy, coinsBefore](bool inventorySaved, const std::string& error) {
        if (self) {
            self->RollbackRecycle(PlayerBag::Instance(), copy, coinsBefore, inventorySaved, error);
        } else if (PlayerBag* current = PlayerBag::Instance()) {
            // The page is gone; bag and coins still go back.
            current->ReplaceWeapons(UIRecycle::CloneWeaponItems(copy));
            current->SetGoldNum(coinsBefore);
        }
    };
    // Coins are sent only from the inventory's success callback, so a refused inventory never
    // leads to a payment. A failure here passes false, as there is no saved inventory to undo; a
    // failure in the coin step passes true.
    net->PostSetItemInventory(
        key,
        [self, key, worth, newCoins, rollback] {
            NetManager* current = NetManager::Instance();
            if (current == nullptr) {
                rollback(true, "NetManager 不可用");
                return;
            }
            current->PostUpdateCoins(
                key, newCoins,
                [self, worth](int coins) {
                    // The total from the reply replaces the one computed locally, in both the bag
                    // and the profile, so the two agree.
                    if (PlayerBag* bag = PlayerBag::Instance()) bag->SetGoldNum(coins);
                    if (NetManager* n = NetManager::Instance(); n != nullptr && n->NetWorkInfo() != nullptr) {
                        n->NetWorkInfo()->coins = coins;
                    }
                    if (self) self->recycleRequestPending = false;
                    Log::Info("武器出售成功：获得 " + std::to_string(worth) + " 金币，当前金币 " + std::to_string(coins) + "。");
                },
                [rollback](const std::string& error) { rollback(true, error); });
        },
        [rollback](const std::string& error) { rollback(false, error); });
}

void UIRecycle::RollbackRecycle(PlayerBag* bag, std::vector<HasItemDataPtr> copy, int coinsBefore, bool inventorySaved,
                                const std::string& errorText) {
    if (bag != nullptr) {
        // The bag now holds new stack objects, and RecycleWeapons compares stacks by pointer.
        // Cards still tied to the old ones would no longer count as in the bag, which is why
        // LoadWeapons has to follow.
        bag->ReplaceWeapons(std::move(copy));
        bag->SetGoldNum(coinsBefore);
    }
    recycleRequestPending = false;
    if (uiweapoon) uiweapoon->LoadWeapons();
    ShowTip(ROLLED_BACK_TIP);
    Log::Error("武器出售同步失败：" + errorText, this);
    NetManager* net = NetManager::Instance();
    const std::string key = net != nullptr ? net->PlayerKey() : std::string();
    // The inventory is posted again only if the reduced one had been saved, and only after the bag
    // is restored above. If this post fails too, the error is logged and not retried.
    if (!inventorySaved || net == nullptr || key.empty()) return;
    net->PostSetItemInventory(
        key, [] { Log::Info("出售失败后的武器背包已恢复。"); },
        [](const std::string& error) { Log::Error("出售失败，且恢复武器背包失败：" + error); });
}

}  // namespace game
