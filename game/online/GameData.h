#pragma once
// The player's data for the current login: energy (always the service's value as last sent), the
// energy one match costs, the current rank and the map to play. One per process, created on first
// use and never saved; every profile reply overwrites it through RefreshData.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class CurLevelInfo;
class PlayerNetworkInfo;

class GameData {
public:
    // The one instance, created on first use; nullptr only when no world exists.
    static GameData* Instance();

    GameData();
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // The stored energy as the service last sent it.
    int CurrentEnergy() const { return currentEnergy_; }
    // Stores the value (raised to 0 when negative, no upper bound) and always raises 体力变化.
    void SetCurrentEnergy(int value);
    // Signals the energy that current + delta (clamped to 0..MaxEnergy) would give: raises 体力变化
    // when that differs from the stored energy. Stores nothing.
    void ChangeCurrentEnergy(int delta);

    // The current rank; the default rank until a profile sets one (the same object on every read).
    CurLevelInfo& curLevelInfo();
    void SetCurLevelInfo(const CurLevelInfo& info);

    // The map to play, counted from 0.
    int CurrentMapId() const { return currentMapId_; }
    void SetCurrentMapId(int value) { currentMapId_ = value; }

    // Copies a profile into local state in this order: map number, energy, rank, coins, the
    // loadout's weapons and props, the weapon inventory, then the starter-weapon rule. Null does
    // nothing. While the starter weapons are on their way to the service, the local inventory stays.
    void RefreshData(const PlayerNetworkInfo* playerInfo);

    // The account of the starter-weapon flag: FNV-1a (32 bits) over the login key's UTF-16 units,
    // as 8 upper-case hex digits; empty without a profile or key.
    static std::string GetInitialWeaponGrantAccountId(const PlayerNetworkInfo* playerInfo);
    // Stores the flag 1 for the account and saves the store; an empty id does nothing.
    static void MarkInitialWeaponGrantHandled(const std::string& accountId);
    // The starter weapons' SetItemInventory has been sent and has not answered yet.
    bool IsInitialWeaponGrantInFlight() const { return initialWeaponGrantInFlight_; }

    // Asks the service for `amount` energy with the login key. The reply stores the service's
    // energy; success then signals the gain, failure is logged.
    void GainEnergy(int amount);

    // The value of the first key present with a non-empty value; empty when none is.
    static std::string GetItemValue(const std::map<std::string, std::string>& map,
                                    const std::vector<std::string>& keys);

    static constexpr const char* InitialWeaponGrantKeyPrefix = "InitialWhiteWeaponsGranted_";
    std::string initialWeaponGrantAccountId;
    bool initialWeaponGrantHandledThisLogin = false;
    const int MaxEnergy = 30;
    const int StartGameNeedNum = 5;

private:
    // A fresh account gets four random white weapons once (the last step of RefreshData).
    void ApplyInitialWeaponRule(const PlayerNetworkInfo& playerInfo, bool replyInventoryEmpty);
    void OnInitialWeaponsSent(const std::string& accountId);
    void OnInitialWeaponsFailed(const std::string& error);

    bool initialWeaponGrantInFlight_ = false;
    int currentEnergy_ = 0;
    std::unique_ptr<CurLevelInfo> curlevelinfo_;
    int currentMapId_ = 0;
};

}  // namespace game
