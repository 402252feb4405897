// The mysterious shop's lottery: the quality weights, the pool, the ad request, the drawn cell,
// the spin in real time and the prize.
#include "game/ui/UIMystericalShop.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/online/GameAdService.h"
#include "game/online/NetManager.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/MysteriousShopReplacementPanel.h"
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>

namespace game {

using engine::Log;

namespace {

// Upper limit for the light-up tween, since a step passes the smaller of its interval and this
// value. At an interval of 0.05 the tween takes 0.05 s. At 0.4 it takes 0.12 s and the cell stays
// lit for the other 0.28 s.
constexpr float HIGHLIGHT_MAX_SECONDS = 0.12f;
constexpr float STEP_RESTORE_SECONDS = 0.05f;
constexpr float FINAL_RESTORE_SECONDS = 0.08f;
// Share of the way from the frame's colour to white, applied per channel: 0.2 becomes 0.2 + 0.8 *
// 0.65 = 0.72, and 1.0 stays 1.0.
constexpr float HIGHLIGHT_WHITENING = 0.65f;
const engine::Vector3 PUNCH{0.18f, 0.18f, 0.18f};
constexpr float PUNCH_SECONDS = 0.45f;
constexpr int PUNCH_VIBRATO = 7;
constexpr float PUNCH_ELASTICITY = 0.7f;

// The qualities that get a weight row, in the order in which the weighted draw walks them. A cell
// of another quality can win only through the equal-chance fallback.
constexpr ItemQuality DRAWN_QUALITIES[] = {ItemQuality::稀有, ItemQuality::史诗, ItemQuality::传说, ItemQuality::卓越};

}  // namespace

// The scale is the one the cell had when the pool was built, so each restore returns to that size
// and not to one left by a half-finished tween.
LotteryItemView::LotteryItemView(engine::RectTransform* cell, engine::Image* background, const ItemBase* item,
                                 const engine::Vector3& originalScale)
    : cellRect_(cell), background_(background), item_(item), originalScale_(originalScale) {}

// Null when the cell's transform is not a RectTransform, which is why the users of a view test the
// result before they scale it.
engine::RectTransform* MysteriousShopLotteryItemView::CellRect() const {
    return dynamic_cast<engine::RectTransform*>(transform());
}

// ---- weights and pool ----

void UIMystericalShop::EnsureLotteryQualityWeightTable() {
    // The table is rebuilt with one row per drawn quality. The first matching row wins, later
    // duplicates are dropped, a missing quality gets 1 and a negative weight becomes 0. Rows of 稀有
    // 5, 稀有 9 and 传说 -2 turn into 稀有 5, 史诗 1, 传说 0, 卓越 1.
    std::vector<LotteryQualityWeight> table;
    for (ItemQuality quality : DRAWN_QUALITIES) {
        float weight = 1.0f;
        const auto row = std::find_if(lotteryQualityWeights.begin(), lotteryQualityWeights.end(),
                                      [quality](const LotteryQualityWeight& w) { return w.quality == quality; });
        if (row != lotteryQualityWeights.end()) weight = std::max(0.0f, row->weight);
        table.emplace_back(quality, weight);
    }
    // Replaced only after the loop, because the loop still looks up the old rows.
    lotteryQualityWeights = std::move(table);
}

void UIMystericalShop::InitializeLottery() {
    // Winner and current index count in this list, not in lotteryItems: a null cell gets no view,
    // so the two can differ. If the pool cannot be built the list stays empty, and StartLottery
    // then refuses to draw.
    lotteryItemViews.clear();
    const std::vector<const ItemBase*> candidates = GatherCandidates();
    if (lotteryItems.empty() || candidates.empty()) {
        Log::Warning("抽奖池没有抽奖道具对象，或道具配置表没有有效数据。", this);
        return;
    }
    for (size_t i = 0; i < lotteryItems.size(); ++i) {
        MysteriousShopLotteryItemView* cell = lotteryItems[i].get();
        if (cell == nullptr) continue;
        // Candidates repeat when there are more cells than items. With 3 candidates, cells 0, 3
        // and 6 all show candidate 0.
        const ItemBase* item = candidates[i % candidates.size()];
        if (engine::Text* name = cell->ItemNameText()) name->SetText(item->itemName);
        if (engine::Image* icon = cell->IconImage()) {
            icon->SetSprite(item->icon.empty() ? nullptr : engine::Sprites::Load(item->icon));
            icon->SetEnabled(icon->sprite() != nullptr);
        }
        AddItemTipEvents(cell->gameObject(), item);
        engine::Image* frame = cell->QualityBackground();
        if (frame != nullptr) {
            // An item without a quality sprite leaves the frame with the sprite it already has.
            if (std::shared_ptr<engine::Sprite> sprite = GetItemQualitySprite(item)) frame->SetSprite(std::move(sprite));
            frame->SetColor(engine::Color::white());
        }
        lotteryItemViews.emplace_back(cell->CellRect(), frame, item, cell->transform()->localScale());
    }
    if (!lotteryButton) {
        Log::Warning("抽奖池中心名为“抽奖”的对象不存在。", this);
        return;
    }
    // Removing the handler first keeps a repeated call from registering it twice, which would run
    // StartLottery twice for one press.
    lotteryButton->onClick.Remove(this, &UIMystericalShop::StartLottery);
    lotteryButton->onClick.Add(this, &UIMystericalShop::StartLottery);
}

// ---- the draw ----

void UIMystericalShop::StartLottery() {
    // A won prize that is not saved yet is saved again; it never starts a second draw.
    if (pendingPrize_ != nullptr) {
        RetryPendingPrize();
        return;
    }
    if (hasDrawnLottery || lotteryAdPending || spinRunning_ || lotteryItemViews.empty()) return;
    // The flag and the version are set before the ad is requested, so a callback that comes at
    // once already finds them in place. The version ties each callback to its own request.
    lotteryAdPending = true;
    const int version = ++lotteryAdRequestVersion;
    const engine::Ref<UIMystericalShop> self = this;
    GameAdService::ShowRewardedAd(
        [self, version] {
            // The page may be gone by the time the ad ends, so the callback tests the reference
            // before using it.
            if (self) self->StartLotteryAfterAd(version);
        },
        [self, version] {
            if (self) self->HandleLotteryAdFailed(version);
        });
}

void UIMystericalShop::StartLotteryAfterAd(int requestVersion) {
    // An outdated answer must leave before the next line, because lotteryAdPending then belongs to
    // a newer request.
    if (requestVersion != lotteryAdRequestVersion) return;
    lotteryAdPending = false;
    // Tested again because the page can be hidden or the pool changed while the ad runs.
    if (!isActiveAndEnabled() || hasDrawnLottery || spinRunning_ || lotteryItemViews.empty()) return;
    // The winner is fixed before the animation starts; the spin only travels to it. It is also
    // stored in spinWinner_, so that FinishSpinAtOnce can end on the same cell.
    const int winner = GetWeightedLotteryWinnerIndex();
    spinRunning_ = true;
    spinWinner_ = winner;
    spin_ = StartRoutine(SpinLottery(winner));
}

void UIMystericalShop::HandleLotteryAdFailed(int requestVersion) {
    if (requestVersion != lotteryAdRequestVersion) return;
    lotteryAdPending = false;
    if (lotteryButton && isActiveAndEnabled() && !hasDrawnLottery) lotteryButton->SetInteractable(true);
}

int UIMystericalShop::GetWeightedLotteryWinnerIndex() const {
    // The draw has two stages: a quality by weight, then a cell of that quality with equal chance.
    // The number of cells therefore does not change a quality's share. With 稀有 at 6 on two cells
    // and 传说 at 2 on one, each 稀有 cell wins 3 in 8 times and the 传说 cell 2 in 8. An empty pool
    // gives -1.
    const int cells = static_cast<int>(lotteryItemViews.size());
    if (cells == 0) return -1;
    const auto hasCell = [this](ItemQuality quality) {
        return std::any_of(lotteryItemViews.begin(), lotteryItemViews.end(), [quality](const LotteryItemView& view) {
            return view.Item() != nullptr && view.Item()->quality == quality;
        });
    };
    std::vector<LotteryQualityWeight> eligible;
    float total = 0.0f;
    for (const LotteryQualityWeight& row : lotteryQualityWeights) {
        // A quality with no cell stays out of the total, so its weight is shared among those on
        // the board in proportion to their own.
        if (row.weight > 0.0f && hasCell(row.quality)) {
            eligible.push_back(row);
            total += row.weight;
        }
    }
    // Reached when every weight on the board is 0, and also when the cells hold only qualities
    // without a row.
    if (total <= 0.0f) {
        Log::Warning("抽奖品质权重总和为 0，已临时改为从抽奖池等概率抽取。", this);
        return engine::Random::Range(0, cells);
    }
    // The roll is walked down row by row until it reaches zero. With weights 5, 3, 2 and a random
    // value of 0.7, r starts at 7, drops to 2, then to -1, so the second row wins.
    float r = total * engine::Random::value();
    // The last row is the default in case float rounding leaves r slightly above zero after the
    // final subtraction. The list has at least one row here, because the total is positive.
    ItemQuality drawn = eligible.back().quality;
    for (const LotteryQualityWeight& row : eligible) {
        r -= row.weight;
        if (r <= 0.0f) {
            drawn = row.quality;
            break;
        }
    }
    std::vector<int> matching;
    for (int i = 0; i < cells; ++i) {
        const ItemBase* item = lotteryItemViews[static_cast<size_t>(i)].Item();
        if (item != nullptr && item->quality == drawn) matching.push_back(i);
    }
    // Each eligible quality has at least one cell, so this is only a guard for the index below.
    if (matching.empty()) return engine::Random::Range(0, cells);
    return matching[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(matching.size())))];
}

int UIMystericalShop::LotteryStepCount(int start, int winner) const {
    const int n = static_cast<int>(lotteryItemViews.size());
    if (n == 0) return 0;
    // Distance to the winner, plus the full laps (at least one), plus one for the starting cell.
    // With 8 cells, start 3, winner 1 and 2 laps: 6 + 16 + 1 = 23 steps, and the last one, k = 22,
    // lands on (3 + 22) % 8 = 1. Adding n before the remainder keeps it from being negative when
    // the winner lies before the start.
    return ((winner - start + n) % n) + n * std::max(1, lotteryCycleCount) + 1;
}

float UIMystericalShop::LotteryStepInterval(int step, int stepCount) const {
    // The squared progress keeps the early steps fast and puts most of the slowing near the end.
    // From 0.05 to 0.35 over 11 steps, step 5 waits 0.05 + 0.25 * 0.3 = 0.125 s and step 10 the
    // full 0.35 s. A single step uses the slow interval.
    const float t = stepCount < 2 ? 1.0f : static_cast<float>(step) / static_cast<float>(stepCount - 1);
    return lotteryFastInterval + std::min(1.0f, t * t) * (lotterySlowInterval - lotteryFastInterval);
}

// ---- the spin ----

engine::Routine UIMystericalShop::SpinLottery(int winner) {
    SetLotteryButtonInteractable(false);
    const int n = static_cast<int>(lotteryItemViews.size());
    // Starts on the cell after the last winner, wrapping from the last cell to 0, or on cell 0
    // when the index is negative.
    const int start = currentLotteryIndex >= 0 ? (currentLotteryIndex + 1) % n : 0;
    const int steps = LotteryStepCount(start, winner);
    int previous = currentLotteryIndex;
    for (int k = 0; k < steps; ++k) {
        const int cell = (start + k) % n;
        // In a pool with one cell, previous equals cell on each later step, so the cell stays lit
        // and is not restored.
        if (previous >= 0 && previous != cell) RestoreCell(previous, STEP_RESTORE_SECONDS);
        const float interval = LotteryStepInterval(k, steps);
        HighlightCell(cell, std::min(interval, HIGHLIGHT_MAX_SECONDS));
        previous = cell;
        // The wait runs in real time, like the tweens, so a stopped game clock does not hold up
        // the spin.
        co_await engine::WaitRealtime(interval);
    }
    currentLotteryIndex = winner;
    RestoreCell(winner, FINAL_RESTORE_SECONDS);
    if (engine::RectTransform* rect = lotteryItemViews[static_cast<size_t>(winner)].CellRect()) {
        // RestoreCell has just started a scale tween on this rect. It must end before the punch,
        // or both would drive the scale, and the scale is set outright so that the punch starts
        // from the true size. The frame's colour tween goes on.
        engine::Tween::KillTweensOf(rect);
        rect->SetLocalScale(lotteryItemViews[static_cast<size_t>(winner)].OriginalScale());
        engine::Tween punch = engine::Tween::PunchScale(rect, PUNCH, PUNCH_SECONDS, PUNCH_VIBRATO, PUNCH_ELASTICITY);
        punch.SetUpdate(true).SetLink(rect->gameObject());
        co_await engine::WaitForCompletion(punch);
    }
    FinishDraw();
}

void UIMystericalShop::HighlightCell(int index, float duration) {
    if (index < 0 || index >= static_cast<int>(lotteryItemViews.size())) return;
    const LotteryItemView& view = lotteryItemViews[static_cast<size_t>(index)];
    if (engine::RectTransform* rect = view.CellRect()) {
        // A tween from an earlier step may still run on this cell, so it is ended before a new one
        // takes over the same value.
        engine::Tween::KillTweensOf(rect);
        engine::Tween::Scale(rect, view.OriginalScale() * lotteryHighlightScale, duration)
            .SetEase(engine::Ease::OutQuad)
            .SetUpdate(true)
            .SetLink(rect->gameObject());
    }
    if (engine::Image* frame = view.Background()) {
        engine::Tween::KillTweensOf(frame);
        const engine::Color& base = view.QualityColor();
        const engine::Color lit(base.r + (1.0f - base.r) * HIGHLIGHT_WHITENING, base.g + (1.0f - base.g) * HIGHLIGHT_WHITENING,
                                base.b + (1.0f - base.b) * HIGHLIGHT_WHITENING, base.a + (1.0f - base.a) * HIGHLIGHT_WHITENING);
        engine::UiTweens::ColorTo(frame, lit, duration).SetUpdate(true).SetLink(frame->gameObject());
    }
}

void UIMystericalShop::RestoreCell(int index, float duration) {
    if (index < 0 || index >= static_cast<int>(lotteryItemViews.size())) return;
    const LotteryItemView& view = lotteryItemViews[static_cast<size_t>(index)];
    if (engine::RectTransform* rect = view.CellRect()) {
        engine::Tween::KillTweensOf(rect);
        engine::Tween::Scale(rect, view.OriginalScale(), duration).SetUpdate(true).SetLink(rect->gameObject());
    }
    if (engine::Image* frame = view.Background()) {
        engine::Tween::KillTweensOf(frame);
        engine::UiTweens::ColorTo(frame, view.QualityColor(), duration).SetUpdate(true).SetLink(frame->gameObject());
    }
}

// Hidden mid-spin: the draw ends on the drawn cell at once and the prize is granted.
void UIMystericalShop::FinishSpinAtOnce() {
    // Stopped first, because a routine left running would reach FinishDraw itself and grant the
    // prize a second time. The method does not test spinRunning_, so it must be called only during
    // a spin.
    if (spin_) StopRoutine(spin_);
    // Goes over all cells, since cells passed earlier may still be in their restore tweens.
    for (const LotteryItemView& view : lotteryItemViews) {
        if (engine::RectTransform* rect = view.CellRect()) {
            engine::Tween::KillTweensOf(rect);
            rect->SetLocalScale(view.OriginalScale());
        }
        if (engine::Image* frame = view.Background()) {
            engine::Tween::KillTweensOf(frame);
            frame->SetColor(view.QualityColor());
        }
    }
    currentLotteryIndex = spinWinner_;
    FinishDraw();
}

void UIMystericalShop::FinishDraw() {
    // Both endings of a spin meet here. The state is settled and the button locked before the
    // reward is handled, because AddLotteryReward may unlock the button again for a retry.
    spinRunning_ = false;
    spin_ = engine::RoutineHandle();
    hasDrawnLottery = true;
    SetLotteryButtonInteractable(false);
    if (spinWinner_ >= 0 && spinWinner_ < static_cast<int>(lotteryItemViews.size())) {
        AddLotteryReward(lotteryItemViews[static_cast<size_t>(spinWinner_)].Item());
    }
}

void UIMystericalShop::SetLotteryButtonInteractable(bool on) {
    if (lotteryButton) lotteryButton->SetInteractable(on);
}

// ---- the prize ----

void UIMystericalShop::AddLotteryReward(const ItemBase* item) {
    // Also called again for the same prize by RetryPendingPrize and EndShopOperation. The prize
    // stays in pendingPrize_ until it is saved, given up or found to have no place.
    if (item == nullptr) return;
    ItemKind kind = ItemKind::Active;
    if (!KindOf(item, kind)) {
        Log::Warning("抽中的道具 " + item->itemName + " 不是主动或被动道具，无法放入道具存放栏。", this);
        pendingPrize_ = nullptr;
        return;
    }
    if (PlayerGameInDataSO::Instance() == nullptr) return;
    pendingPrize_ = item;
    if (operationRunning_) {
        // A purchase is using the item list, so the prize is parked; EndShopOperation calls this
        // method again when that purchase is done.
        prizeWaitsForOperation_ = true;
        return;
    }
    const std::vector<std::string> owned = GetValidOwnedItemIds(kind);
    // An item that is already carried needs no free slot, so full storage does not lead to the
    // replacement dialog for it.
    const bool carried = std::find(owned.begin(), owned.end(), item->itemId) != owned.end();
    if (carried || !IsOwnedItemStorageFull(kind)) {
        if (!TryShowOwnedItem(item, kind)) {
            Log::Warning(std::string(kind == ItemKind::Active ? "主动" : "被动") + "道具栏没有可用位置，无法显示抽中的 " +
                             item->itemName + "。",
                         this);
            pendingPrize_ = nullptr;
            return;
        }
        if (LoginKey().empty()) {
            // The prize stays pending and the shown slot is put back. With the button unlocked,
            // the next press goes through StartLottery to RetryPendingPrize and not to a new ad.
            Log::Error("抽奖道具保存失败：网络登录尚未完成。", this);
            RefreshOwnedItemDisplay();
            SetLotteryButtonInteractable(true);
            return;
        }
        SavePrize(item, kind, carried);
        return;
    }
    // The dialog waits for the page to be shown again.
    if (!shown_) return;
    const engine::Ref<UIMystericalShop> self = this;
    // The operation is held while the dialog is open, so no purchase can change the item list
    // under the player's choice. Picking an item hands it on to ReplaceLotteryReward; cancelling
    // ends it.
    BeginShopOperation();
    dialogHoldsOperation_ = true;
    ShowReplacementSelection(
        item, kind,
        [self, item, kind](const ItemBase* oldItem) {
            if (!self) return;
            self->dialogHoldsOperation_ = false;
            self->ReplaceLotteryReward(item, oldItem, kind);
        },
        [self] {
            if (!self) return;
            self->pendingPrize_ = nullptr;   // the player gave the prize up
            self->SetLotteryButtonInteractable(false);
            self->EndShopOperation();
        });
}

void UIMystericalShop::SavePrize(const ItemBase* item, ItemKind kind, bool alreadyCarried) {
    // The request carries the whole list of this kind, not only the new item. The local loadout
    // changes only once the save has succeeded.
    std::vector<std::string> ids = GetValidOwnedItemIds(kind);
    if (!alreadyCarried) ids.push_back(item->itemId);
    BeginShopOperation();
    pendingPrizeSaving_ = true;
    const engine::Ref<UIMystericalShop> self = this;
    // The callback uses the raw item pointer even when the page is gone, so it holds the library
    // until the answer arrives.
    const std::shared_ptr<const ItemLibrarySO> library = itemLibrary;
    auto saved = [self, item, kind, alreadyCarried, library](const std::string&) {
        if (!alreadyCarried) {
            if (PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance()) {
                if (kind == ItemKind::Active) {
                    loadout->AddActiveItemId(item->itemId);
                } else {
                    loadout->AddPassiveItemId(item->itemId);
                }
            }
        }
        Log::Info("抽奖道具保存成功: " + item->itemName + "，ItemId: " + item->itemId);
        ReloadMatchProps();
        // The loadout and the match props are updated before this test, so a saved prize counts
        // even if the page no longer exists.
        if (!self) return;
        self->pendingPrizeSaving_ = false;
        // Cleared before EndShopOperation, which looks at the pending prize to decide whether to
        // grant it.
        self->pendingPrize_ = nullptr;
        self->SetLotteryButtonInteractable(false);
        self->EndShopOperation();
    };
    auto failed = [self](const std::string& error) {
        Log::Error("抽奖道具保存失败: " + error);
        if (!self) return;
        // pendingPrize_ is kept on purpose: the unlocked button lets the player try the save
        // again.
        self->pendingPrizeSaving_ = false;
        self->RefreshOwnedItemDisplay();
        self->EndShopOperation();
        self->SetLotteryButtonInteractable(true);
    };
    PostOwnedItemIds(kind, LoginKey(), ids, saved, failed);
}

void UIMystericalShop::ReplaceLotteryReward(const ItemBase* newItem, const ItemBase* oldItem, ItemKind kind) {
    // The dialog normally still holds the operation at this point; it is begun here only if it
    // does not.
    if (!operationRunning_) BeginShopOperation();
    const std::string key = LoginKey();
    if (newItem == nullptr || oldItem == nullptr || PlayerGameInDataSO::Instance() == nullptr || key.empty()) {
        if (UIManager* pages = UIManager::Instance()) pages->PlayFailTip("替换失败：网络登录尚未完成");
        EndShopOperation();
        SetLotteryButtonInteractable(pendingPrize_ != nullptr);
        return;
    }
    std::vector<std::string> ids = GetValidOwnedItemIds(kind);
    // The new id takes the old one's position, so the others keep theirs: a, b, c with b replaced
    // by x gives a, x, c. If the old item has left the list in the meantime, nothing is sent and
    // the prize stays pending.
    const auto old = std::find(ids.begin(), ids.end(), oldItem->itemId);
    if (old == ids.end()) {
        RefreshOwnedItemDisplay();
        EndShopOperation();
        SetLotteryButtonInteractable(pendingPrize_ != nullptr);
        return;
    }
    *old = newItem->itemId;
    pendingPrizeSaving_ = true;
    const engine::Ref<UIMystericalShop> self = this;
    const std::shared_ptr<const ItemLibrarySO> library = itemLibrary;
    auto saved = [self, newItem, oldItem, kind, library](const std::string&) {
        Log::Info("抽奖道具替换成功：" + oldItem->itemName + " -> " + newItem->itemName);
        // With no page left to apply the change, the loadout is updated directly.
        if (!self) {
            ReplaceInLoadout(oldItem, newItem, kind);
            ReloadMatchProps();
            return;
        }
        self->pendingPrizeSaving_ = false;
        self->pendingPrize_ = nullptr;
        self->SetLotteryButtonInteractable(false);
        self->ApplyLocalItemReplacement(oldItem, newItem, kind);
        self->EndShopOperation();
    };
    auto failed = [self](const std::string& error) {
        Log::Error("抽奖道具替换失败：" + error);
        if (!self) return;
        if (UIManager* pages = UIManager::Instance()) pages->PlayFailTip("替换道具失败");
        self->pendingPrizeSaving_ = false;
        self->RefreshOwnedItemDisplay();
        self->EndShopOperation();
        self->SetLotteryButtonInteractable(true);
    };
    PostOwnedItemIds(kind, key, ids, saved, failed);
}

// On each show and on a press of the lottery button while a prize waits.
void UIMystericalShop::RetryPendingPrize() {
    if (pendingPrize_ == nullptr || pendingPrizeSaving_ || operationRunning_) return;
    // An open dialog is already waiting for a choice, so a second one must not be started.
    if (replacementPanel && replacementPanel->IsShowing()) return;
    AddLotteryReward(pendingPrize_);
}

}  // namespace game
