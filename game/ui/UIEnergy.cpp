/*
 * Restores energy over time, draws it, and offers refills for an ad or for coins, each with a
 * daily limit. The energy itself lives in GameData; this component keeps the maximum, the recovery
 * clock and the day's counters. Update applies recovery and then redraws if the stored value or
 * the maximum differs from what was last drawn. Both refills go through RequestEnergy and count a
 * use only after the service grants the energy. Init has to run before Update, ConsumeEnergy or
 * AddEnergy do anything.
 */
#include "game/ui/UIEnergy.h"

#include "game/online/GameAdService.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/UIManager.h"

#include "engine/app/ApplicationEvents.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::KeyValueStore;
using engine::Log;

namespace {

constexpr const char* KEY_PREFIX = "UIEnergy.";
constexpr const char* LOCAL_USER = "Local";
constexpr const char* REMAINING_FORMAT = "剩余{0}/{1}";

// Without a profile or username the counters go under a shared local name, apart from those of a
// named player.
std::string CurrentUser() {
    const NetManager* net = NetManager::Instance();
    const PlayerNetworkInfo* info = net != nullptr ? net->NetWorkInfo() : nullptr;
    return info != nullptr && !info->username.empty() ? info->username : LOCAL_USER;
}

// For the local user and "Date" this gives "UIEnergy.Local.Date". The user is read on every call,
// so the keys follow a change of profile.
std::string UserKey(const char* suffix) { return KEY_PREFIX + CurrentUser() + "." + suffix; }

// The login key of the held profile; empty without a client, a profile or a key.
std::string LoginKey() {
    const NetManager* net = NetManager::Instance();
    const PlayerNetworkInfo* info = net != nullptr ? net->NetWorkInfo() : nullptr;
    return info != nullptr ? info->key : std::string();
}

int StoredEnergy() {
    const GameData* data = GameData::Instance();
    return data != nullptr ? data->CurrentEnergy() : 0;
}

}  // namespace

std::string UIEnergy::DateKey() { return UserKey("Date"); }
std::string UIEnergy::AdUsesKey() { return UserKey("AdUses"); }
std::string UIEnergy::CoinUsesKey() { return UserKey("CoinUses"); }

// ---- creation and lifecycle ----

void UIEnergy::Awake() {
    ReloadMaxEnergy();
    if (openergyui) openergyui->onClick.Add(this, &UIEnergy::OpenEnergyPanel);
    if (closeEnergyUi) closeEnergyUi->onClick.Add(this, &UIEnergy::CloseEnergyPanel);
    if (leftbn) {
        // Existing listeners are dropped first, so a click starts this refill and nothing else.
        leftbn->onClick.Clear();
        leftbn->onClick.Add(this, &UIEnergy::OnAdRefillClicked);
    }
    if (rightbn) {
        rightbn->onClick.Clear();
        rightbn->onClick.Add(this, &UIEnergy::OnCoinRefillClicked);
    }
    LoadDailyUsage();
    const auto now = static_cast<long long>(engine::WallClock::UnixSeconds());
    // Either branch writes GameData's energy, to the maximum or to zero, and starts the recovery
    // clock now.
    if (initializeWithFullEnergy) {
        Init(maxEnergy, now);
    } else {
        Init(0, now);
        RefreshView();
    }
    RefreshPurchaseButtons();
}

void UIEnergy::OnEnable() {
    engine::CallbackList<bool>* focus = engine::ApplicationEvents::FocusChanged();
    engine::CallbackList<bool>* pause = engine::ApplicationEvents::PauseChanged();
    // Subscribes to both events or to neither. The flag stops a second enable from registering the
    // callbacks twice and tells OnDisable whether there is anything to remove.
    if (focus == nullptr || pause == nullptr || listeningToApplication_) return;
    focus->Add(this, &UIEnergy::OnApplicationFocus);
    pause->Add(this, &UIEnergy::OnApplicationPause);
    listeningToApplication_ = true;
}

void UIEnergy::OnDisable() {
    if (!listeningToApplication_) return;
    listeningToApplication_ = false;
    if (engine::CallbackList<bool>* focus = engine::ApplicationEvents::FocusChanged()) {
        focus->Remove(this, &UIEnergy::OnApplicationFocus);
    }
    if (engine::CallbackList<bool>* pause = engine::ApplicationEvents::PauseChanged()) {
        pause->Remove(this, &UIEnergy::OnApplicationPause);
    }
}

void UIEnergy::Update() {
    if (!initialized) return;
    RecoverByElapsedTime(engine::WallClock::UnixSeconds());
    // Comparing with the drawn values also catches energy that other code changed in GameData,
    // without setting the text every frame.
    RefreshViewIfChanged();
}

void UIEnergy::OnApplicationPause(bool paused) {
    if (paused || !initialized) return;
    RecoverByElapsedTime(engine::WallClock::UnixSeconds());
    RefreshView();
}

void UIEnergy::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus || !initialized) return;
    // The date may have changed while the application was in the background, so the counters are
    // reloaded before the buttons are redrawn.
    LoadDailyUsage();
    RecoverByElapsedTime(engine::WallClock::UnixSeconds());
    RefreshView();
    RefreshPurchaseButtons();
}

void UIEnergy::ReloadMaxEnergy() {
    // At least 1, which keeps the slider's range from being empty and the clamps to 0..maxEnergy
    // valid. Without GameData the earlier maximum stays.
    if (const GameData* data = GameData::Instance()) maxEnergy = std::max(1, data->MaxEnergy);
}

// ---- energy ----

int UIEnergy::CurrentEnergy() const { return StoredEnergy(); }

void UIEnergy::SetCurrentEnergy(int value) {
    // GameData takes a change and not a total: going from 12 to 30 passes 18. Without GameData the
    // call does nothing.
    if (GameData* data = GameData::Instance()) data->ChangeCurrentEnergy(value - data->CurrentEnergy());
}

// Clamps the energy to 0..maxEnergy. A start time of zero or less means now; one in the past
// grants the recovery earned since then at once.
void UIEnergy::Init(int energy, long long recoveryStartUnixSeconds) {
    ReloadMaxEnergy();
    SetCurrentEnergy(std::clamp(energy, 0, maxEnergy));
    lastRecoveryUnixSeconds =
        recoveryStartUnixSeconds > 0 ? static_cast<double>(recoveryStartUnixSeconds) : engine::WallClock::UnixSeconds();
    initialized = true;
    RecoverByElapsedTime(engine::WallClock::UnixSeconds());
    RefreshView();
}

void UIEnergy::RecoverByElapsedTime(double nowUnixSeconds) {
    const int energy = CurrentEnergy();
    if (energy >= maxEnergy) {
        // While energy is full the clock follows the present, so time spent full does not turn
        // into recovery later.
        lastRecoveryUnixSeconds = nowUnixSeconds;
        return;
    }
    if (recoveryIntervalSeconds <= 0.0f) return;
    const double interval = static_cast<double>(recoveryIntervalSeconds);
    // Only whole intervals count. With an interval of 300 s and 750 s elapsed, 2 steps are
    // granted. A clock that was set back gives zero steps.
    const auto steps = static_cast<long long>(std::floor(std::max(0.0, nowUnixSeconds - lastRecoveryUnixSeconds) / interval));
    if (steps <= 0) return;
    // Worked out in 64 bits, since a long absence can make many steps; the clamp then brings the
    // sum back into int range.
    const long long recovered = static_cast<long long>(energy) + steps * static_cast<long long>(recoveryAmount);
    SetCurrentEnergy(static_cast<int>(std::clamp<long long>(recovered, 0, maxEnergy)));
    if (CurrentEnergy() < maxEnergy) {
        // Advances by the granted steps and not to the present, so the rest still counts: after
        // 750 s at 300 s a step, the clock moves 600 s and 150 s remain towards the next step.
        lastRecoveryUnixSeconds += static_cast<double>(steps) * interval;
    } else {
        lastRecoveryUnixSeconds = nowUnixSeconds;
    }
}

// Takes the whole amount or nothing. It returns false for an amount of zero or less, before Init,
// or when the energy is too low.
bool UIEnergy::ConsumeEnergy(int amount) {
    const int energy = CurrentEnergy();
    if (amount <= 0 || !initialized || energy < amount) return false;
    const bool wasFull = energy >= maxEnergy;
    SetCurrentEnergy(energy - amount);
    // Recovery starts counting when the energy leaves full. If it was already below, the clock is
    // left alone so the part of an interval already waited is kept.
    if (wasFull) lastRecoveryUnixSeconds = engine::WallClock::UnixSeconds();
    RefreshView();
    return true;
}

void UIEnergy::AddEnergy(int amount) {
    const int energy = CurrentEnergy();
    if (amount <= 0 || !initialized || energy >= maxEnergy) return;
    // Anything above the maximum is lost: 28 plus 5 with a maximum of 30 gives 30. The 64-bit sum
    // keeps a large amount from overflowing.
    const int raised = static_cast<int>(std::min<long long>(maxEnergy, static_cast<long long>(energy) + amount));
    SetCurrentEnergy(raised);
    if (raised >= maxEnergy) lastRecoveryUnixSeconds = engine::WallClock::UnixSeconds();
    RefreshView();
}

// ---- the view ----

void UIEnergy::RefreshViewIfChanged() {
    if (StoredEnergy() == shownEnergy_ && maxEnergy == shownMaxEnergy_) return;
    RefreshView();
}

void UIEnergy::RefreshView() {
    const int energy = StoredEnergy();
    shownEnergy_ = energy;
    shownMaxEnergy_ = maxEnergy;
    if (energyText) energyText->SetText(engine::Format("<color=#FFCC67>{0}</color>/{1}", energy, maxEnergy));
    if (energySlider) {
        // The range is set before the value, so the value is placed in the current range. Setting
        // it without notifying keeps a redraw from looking like player input.
        energySlider->SetMinValue(0.0f);
        energySlider->SetMaxValue(static_cast<float>(maxEnergy));
        energySlider->SetValueWithoutNotify(static_cast<float>(energy));
    }
    const bool abundant = energy >= abundantEnergyThreshold;
    if (abundantEnergyDisplay) abundantEnergyDisplay->SetActive(abundant);
    if (insufficientEnergyDisplay) insufficientEnergyDisplay->SetActive(!abundant);
}

void UIEnergy::RefreshPurchaseButtons() {
    if (leftRemainingText) {
        leftRemainingText->SetText(engine::Format(REMAINING_FORMAT, std::max(0, AdDailyLimit - adUsesToday), AdDailyLimit));
    }
    if (rightRemainingText) {
        rightRemainingText->SetText(
            engine::Format(REMAINING_FORMAT, std::max(0, CoinDailyLimit - coinUsesToday), CoinDailyLimit));
    }
    // A pending request disables its own button only; the other refill stays available.
    if (leftbn) leftbn->SetInteractable(!adRequestPending && adUsesToday < AdDailyLimit);
    if (rightbn) rightbn->SetInteractable(!coinRequestPending && coinUsesToday < CoinDailyLimit);
}

void UIEnergy::OpenEnergyPanel() {
    LoadDailyUsage();
    RefreshPurchaseButtons();
    if (EnergyUi) EnergyUi->SetActive(true);
}

void UIEnergy::CloseEnergyPanel() {
    if (EnergyUi) EnergyUi->SetActive(false);
}

void UIEnergy::Toast(const std::string& text) const {
    if (UIManager* pages = UIManager::Instance()) pages->PlayFailTip(text);
}

// ---- the day's counters ----

void UIEnergy::LoadDailyUsage() {
    const std::string today = engine::WallClock::LocalDate();
    // A saved date other than today resets both counters and saves them under today's date, so the
    // next load takes the branch below.
    if (KeyValueStore::GetString(DateKey(), "") != today) {
        adUsesToday = 0;
        coinUsesToday = 0;
        SaveDailyUsage();
        return;
    }
    // Saved counts are forced into 0..limit, so a value outside that range cannot give a negative
    // remainder.
    adUsesToday = std::clamp(KeyValueStore::GetInt(AdUsesKey(), 0), 0, AdDailyLimit);
    coinUsesToday = std::clamp(KeyValueStore::GetInt(CoinUsesKey(), 0), 0, CoinDailyLimit);
}

void UIEnergy::SaveDailyUsage() {
    KeyValueStore::SetString(DateKey(), engine::WallClock::LocalDate());
    KeyValueStore::SetInt(AdUsesKey(), adUsesToday);
    KeyValueStore::SetInt(CoinUsesKey(), coinUsesToday);
    KeyValueStore::Save();
}

// ---- refills ----

void UIEnergy::RequestEnergy(int amount, std::function<void()> onSuccess, std::function<void()> onFailed) {
    // Without a client or login key this fails at once, running onFailed before it returns.
    // Otherwise one of the callbacks runs with the reply. They run even if this component is gone
    // by then, so callers must check their own reference.
    NetManager* net = NetManager::Instance();
    const std::string key = LoginKey();
    if (net == nullptr || key.empty()) {
        Toast("网络登录尚未完成");
        if (onFailed) onFailed();
        return;
    }
    const engine::Ref<UIEnergy> self = this;
    net->PostGainEnergy(
        key, amount,
        [self, onSuccess] {
            if (self) self->RefreshView();
            if (onSuccess) onSuccess();
        },
        [self, onFailed](const std::string& error) {
            if (self) self->Toast("体力恢复失败");
            Log::Error("体力恢复失败：" + error);
            if (onFailed) onFailed();
        });
}

void UIEnergy::OnAdRefillClicked() {
    // Reloaded first, so a click after midnight is judged by the new day's counts.
    LoadDailyUsage();
    if (adRequestPending || adUsesToday >= AdDailyLimit) {
        Toast("今日广告恢复体力次数已用完");
        return;
    }
    if (StoredEnergy() >= maxEnergy) {
        Toast("体力已满");
        return;
    }
    // Set before the ad starts, so a second click is refused. It stays set through the ad and the
    // energy request, and each way out has to call endRequest or the button stays disabled.
    adRequestPending = true;
    RefreshPurchaseButtons();
    const engine::Ref<UIEnergy> self = this;
    const auto endRequest = [self] {
        if (!self) return;
        self->adRequestPending = false;
        self->RefreshPurchaseButtons();
    };
    GameAdService::ShowRewardedAd(
        [self, endRequest] {
            if (!self) return;
            // On failure only endRequest is passed, because RequestEnergy already shows its own
            // message.
            self->RequestEnergy(
                AdEnergyAmount,
                [self, endRequest] {
                    if (!self) return;
                    // Counted only once the service granted the energy.
                    ++self->adUsesToday;
                    self->SaveDailyUsage();
                    endRequest();
                    self->CloseEnergyPanel();
                },
                endRequest);
        },
        [self, endRequest] {
            endRequest();
            if (self) self->Toast("广告暂未准备好，请稍后再试");
        });
}

void UIEnergy::OnCoinRefillClicked() {
    LoadDailyUsage();
    if (coinRequestPending || coinUsesToday >= CoinDailyLimit) {
        Toast("今日金币恢复体力次数已用完");
        return;
    }
    if (StoredEnergy() >= maxEnergy) {
        Toast("体力已满");
        return;
    }
    const PlayerBag* bag = PlayerBag::Instance();
    // Checked before any energy is requested, because the coins are charged only after the grant.
    if (bag == nullptr || bag->GoldNum() < CoinCost) {
        Toast("金币不够");
        return;
    }
    coinRequestPending = true;
    RefreshPurchaseButtons();
    const engine::Ref<UIEnergy> self = this;
    RequestEnergy(
        CoinEnergyAmount,
        [self] {
            if (!self) return;
            // The use is saved before the coins are charged. The request stays pending into
            // SendCoinsAfterRefill, which keeps the button disabled until the coin total is
            // settled too.
            ++self->coinUsesToday;
            self->SaveDailyUsage();
            self->SendCoinsAfterRefill();
        },
        [self] {
            if (self) self->EndCoinRefill();
        });
}

// The total is taken from a fresh profile when it is sent, so coins that changed meanwhile (a
// released daily reward, say) are not overwritten by a total worked out at the click. The energy
// stays granted and the use counted when this fails.
void UIEnergy::SendCoinsAfterRefill() {
    const engine::Ref<UIEnergy> self = this;
    // Shared by every failing step below. The error is logged even when the component no longer
    // exists.
    const auto failed = [self](const std::string& error) {
        if (self) {
            self->EndCoinRefill();
            self->Toast("金币同步失败");
        }
        Log::Error("金币购买体力同步失败：" + error);
    };
    NetManager* net = NetManager::Instance();
    const std::string key = LoginKey();
    if (net == nullptr || key.empty()) {
        failed("网络登录尚未完成");
        return;
    }
    net->GetUpdateUserData(
        key,
        [self, failed] {
            // Client and profile are looked up again, since either may have changed while the
            // request was under way.
            NetManager* client = NetManager::Instance();
            const PlayerNetworkInfo* info = client != nullptr ? client->NetWorkInfo() : nullptr;
            if (info == nullptr || info->key.empty()) {
                failed("网络登录尚未完成");
                return;
            }
            // The service receives a total and not a difference: a profile holding CoinCost plus
            // 50 sends 50. A profile that has dropped below the cost sends 0.
            const int remaining = std::max(0, info->coins - CoinCost);
            client->PostUpdateCoins(
                info->key, remaining,
                [self](int total) {
                    // The bag is updated before the check on self, so the shown coins are right
                    // even if this component was destroyed meanwhile.
                    if (PlayerBag* playerBag = PlayerBag::Instance()) playerBag->SetGoldNum(total);
                    if (!self) return;
                    self->EndCoinRefill();
                    self->CloseEnergyPanel();
                },
                failed);
        },
        failed);
}

// Ends the coin refill on each outcome: energy refused, coin update failed, or both done.
void UIEnergy::EndCoinRefill() {
    coinRequestPending = false;
    RefreshPurchaseButtons();
}

}  // namespace game
