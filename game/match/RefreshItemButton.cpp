/*
 * Sells bag refreshes at a rising price and keeps the price label current. Awake takes the label's
 * text as the template and connects the click. Update then compares price and coin every frame and
 * rewrites the label when something it shows has changed. A click pays first, then refreshes the
 * bag and raises the count that sets the next price.
 */
#include "game/match/RefreshItemButton.h"

#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerItemGridParent.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <memory>

namespace game {

namespace {

constexpr const char* COIN_PLACEHOLDER = "{coin}";
constexpr const char* AFFORDABLE_COLOR = "#FFFF00";
constexpr const char* UNAFFORDABLE_COLOR = "#FF0000";

void PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    if (MusicController* music = MusicController::Instance()) music->PlayEffectByFrame(clip, true);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement containing the placeholder is
    // not expanded again. An empty from would match forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

void RefreshItemButton::Awake() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick.Add(this, &RefreshItemButton::OnRefreshClicked);
    // Must come before the first UpdateButtonText, which overwrites the label and its placeholder.
    if (coinText) colorTextStr = coinText->text();
    UpdateButtonText();
}

void RefreshItemButton::Update() { UpdateButtonText(); }

int RefreshItemButton::GetCurrentCost() const { return baseCost + refreshCount * costPerRefresh; }

void RefreshItemButton::UpdateButtonText() {
    const int cost = GetCurrentCost();
    const GameManager* manager = GameManager::Instance();
    // Without a manager the price counts as unaffordable and shows red.
    const bool canAfford = manager != nullptr && manager->Coin() >= cost;
    // Runs ahead of the returns below, so the sound does not depend on having a label.
    RefreshAffordableSoundState(canAfford);
    if (!coinText) return;
    // The label's actual text is compared too, so text set from elsewhere is replaced on the next
    // update.
    if (coinText == shownOn_ && cost == shownCost_ && canAfford == shownAffordable_ && colorTextStr == shownTemplate_ &&
        coinText->text() == shownText_) {
        return;
    }
    const std::string price =
        engine::Format("<color={0}>{1}</color>", canAfford ? AFFORDABLE_COLOR : UNAFFORDABLE_COLOR, cost);
    shownText_ = ReplaceAll(colorTextStr, COIN_PLACEHOLDER, price);
    coinText->SetText(shownText_);
    shownOn_ = coinText;
    shownTemplate_ = colorTextStr;
    shownCost_ = cost;
    shownAffordable_ = canAfford;
}

void RefreshItemButton::RefreshAffordableSoundState(bool canAfford) {
    if (!affordabilityInitialized) {
        affordabilityInitialized = true;
    } else if (const GameManager* manager = GameManager::Instance();
               manager != nullptr && manager->IsBattleStarted() && !wasAffordable && canAfford) {
        if (AudioManager* clips = AudioManager::Instance()) PlayClip(clips->InGameCurrencyFull);
    }
    // Recorded outside battle as well, so coin that was already enough when the battle starts
    // plays no sound.
    wasAffordable = canAfford;
}

void RefreshItemButton::OnRefreshClicked() {
    const int cost = GetCurrentCost();
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !manager->playerItemGridParent) {
        engine::Log::Warning("GameManaer.Instance 或其 playerItemGridParent 为空。", this);
        return;
    }
    if (manager->UseCoin(cost)) {
        manager->playerItemGridParent->RefreshItems();
        // Raised after cost was taken: with the defaults the first click pays 10 and the label
        // moves on to 12.
        ++refreshCount;
        UpdateButtonText();
        PlayEquipmentPopupSound();
        return;
    }
    manager->ShowRefreshInsufficientTip();
    engine::Log::Warning(engine::Format("金币不足，刷新需要 {0} 金币。", cost), this);
}

void RefreshItemButton::PlayEquipmentPopupSound() {
    if (AudioManager* clips = AudioManager::Instance()) PlayClip(clips->EquipmentPopup1);
}

}  // namespace game
