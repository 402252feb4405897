#pragma once
// The start page's energy display and its refill panel. It shows the player's energy as a number
// and a bar, with one of two indicators for plenty or little energy, always the value GameData
// holds (the service's). The panel offers two refills limited per local day: a rewarded ad for 10
// energy (5 a day) and 50 coins for 5 energy (4 a day); the day's uses are kept per user in the
// key-value store. A refill asks the service for the energy; the coin refill then sends the new
// coin total. Local changes (the recovery clock, ConsumeEnergy, AddEnergy) only signal through
// GameData. Lives on the start page, which holds it but does not drive it; the page manager never
// opens it.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class UIEnergy : public PageBase {
public:
    static constexpr int AdEnergyAmount = 10;
    static constexpr int AdDailyLimit = 5;
    static constexpr int CoinEnergyAmount = 5;
    static constexpr int CoinCost = 50;
    static constexpr int CoinDailyLimit = 4;

    // The stored counters of the current user ("Local" before a login with a user name).
    static std::string DateKey();
    static std::string AdUsesKey();
    static std::string CoinUsesKey();

    // Reads GameData's energy; a write hands the difference to GameData, which only signals it.
    int CurrentEnergy() const;
    void SetCurrentEnergy(int value);

    // Sets up the energy (clamped to 0..maxEnergy) and the recovery clock (now when not above 0),
    // then recovers and refreshes the view.
    void Init(int energy, long long recoveryStartUnixSeconds);
    // Rewrites the text, the bar and the indicators from GameData.
    void RefreshView();
    // The remaining uses of each refill and whether its button can be pressed.
    void RefreshPurchaseButtons();
    void OpenEnergyPanel();
    void CloseEnergyPanel();
    // Whole recovery steps since the clock, capped at maxEnergy.
    void RecoverByElapsedTime(double nowUnixSeconds);
    // Asks the service for energy with the login key; a failure toasts and calls onFailed.
    void RequestEnergy(int amount, std::function<void()> onSuccess, std::function<void()> onFailed);
    // Today's counters from the store; another day starts them again at 0 (and stores that).
    void LoadDailyUsage();
    void SaveDailyUsage();
    // Local energy changes; nothing in the game calls them.
    bool ConsumeEnergy(int amount);
    void AddEnergy(int amount);

    // The two refills (the buttons' actions).
    void OnAdRefillClicked();
    void OnCoinRefillClicked();

    bool IsInitialized() const { return initialized; }
    int AdUsesToday() const { return adUsesToday; }
    int CoinUsesToday() const { return coinUsesToday; }
    bool IsAdRequestPending() const { return adRequestPending; }
    bool IsCoinRequestPending() const { return coinRequestPending; }
    double LastRecoveryUnixSeconds() const { return lastRecoveryUnixSeconds; }
    void SetLastRecoveryUnixSeconds(double seconds) { lastRecoveryUnixSeconds = seconds; }

    int maxEnergy = 30;                        // from GameData's maximum at creation, at least 1
    int recoveryAmount = 0;                    // energy per recovery step
    float recoveryIntervalSeconds = 0.0f;      // not positive: no recovery
    bool initializeWithFullEnergy = true;
    engine::Ref<engine::Text> energyText;      // optional
    engine::Ref<engine::Slider> energySlider;  // optional
    engine::Ref<engine::GameObject> EnergyUi;  // the refill panel
    engine::Ref<engine::GameObject> abundantEnergyDisplay;
    engine::Ref<engine::GameObject> insufficientEnergyDisplay;
    int abundantEnergyThreshold = 20;
    engine::Ref<engine::Button> openergyui;
    engine::Ref<engine::Button> closeEnergyUi;   // the refill panel's close button
    engine::Ref<engine::Button> leftbn;          // the ad refill
    engine::Ref<engine::Button> rightbn;         // the coin refill
    engine::Ref<engine::Text> leftRemainingText;
    engine::Ref<engine::Text> rightRemainingText;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnApplicationFocus(bool hasFocus);
    void OnApplicationPause(bool paused);
    // Refreshes the view only when the energy or the maximum changed since the last refresh.
    void RefreshViewIfChanged();
    void ReloadMaxEnergy();
    void Toast(const std::string& text) const;
    void SendCoinsAfterRefill();
    void EndCoinRefill();

    double lastRecoveryUnixSeconds = 0.0;
    bool initialized = false;
    int adUsesToday = 0;
    int coinUsesToday = 0;
    bool adRequestPending = false;
    bool coinRequestPending = false;
    bool listeningToApplication_ = false;
    // What the view shows now; the per-frame refresh writes only when one of them changed.
    int shownEnergy_ = -1;
    int shownMaxEnergy_ = -1;
};

}  // namespace game
