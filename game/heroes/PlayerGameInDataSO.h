#pragma once
// The player's match loadout: which weapon each hero carries and the carried prop ids. One runtime
// copy per process of the asset "Config/PlayerGameInDataSO"; every profile reply refills it, and
// nothing here is saved or sent.

#include "game/heroes/WeaponEquipEntry.h"

#include "engine/core/Assets.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class WeaponBase;

class PlayerGameInDataSO : public engine::ConfigAssetBase<PlayerGameInDataSO> {
public:
    static constexpr const char* ResourcePath = "Config/PlayerGameInDataSO";

    // The runtime copy, made on first use; an empty loadout (with an error line) when the asset is
    // missing. Never nullptr while a world exists.
    static PlayerGameInDataSO* Instance();
    // Forgets the runtime copy, so the next Instance loads a fresh one.
    static void ResetRuntimeInstance();

    void Read(const nlohmann::json& j) override;

    // The first entry's weapon id for the hero, normalized (and written back); empty when none.
    std::string GetWeaponId(const std::string& characterId);
    // The weapon template of the hero's entry from the match manager's weapon library; nullptr
    // without an entry, a template, a manager or a library (the last two with a warning).
    const WeaponBase* GetWeapon(const std::string& characterId);
    // Keeps one entry per hero: the last one takes the weapon, earlier ones go. An empty weapon id
    // removes the hero's entries; an empty hero id is refused with a warning.
    void SetWeaponId(const std::string& characterId, const std::string& weaponId);
    void RemoveWeaponId(const std::string& characterId);

    std::vector<std::string> GetAllActiveItemIds() const { return activeItemIds; }
    std::vector<std::string> GetAllPassiveItemIds() const { return passiveItemIds; }
    // Appends unless empty or already there.
    void AddActiveItemId(const std::string& itemId);
    void AddPassiveItemId(const std::string& itemId);
    // Removes the first equal id; true when one was removed.
    bool RemoveActiveItemId(const std::string& itemId);
    bool RemovePassiveItemId(const std::string& itemId);

    std::vector<WeaponEquipEntry> equipList;
    std::vector<std::string> activeItemIds;
    std::vector<std::string> passiveItemIds;
};

}  // namespace game
