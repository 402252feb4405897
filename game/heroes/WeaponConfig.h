#pragma once
// The tunables of one weapon template ("Config/Weapons/<Kind>"): the WeaponBase values (identity,
// texts, grade, element, type, flat values, swing) and the kind's own tunables. Every member is
// optional: what the file leaves out keeps the weapon class's own default.

#include "game/heroes/WeaponBase.h"

#include "engine/core/Assets.h"
#include "engine/core/RecycledBlocks.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class WeaponConfig : public engine::ConfigAssetBase<WeaponConfig> {
public:
    void Read(const nlohmann::json& j) override;

    // Copies every WeaponBase member the file has onto the weapon.
    void ApplyTo(WeaponBase& weapon) const;

    // A kind's own tunable: replaces value when the file has the member; a member of the wrong
    // kind is reported and value kept.
    void ReadTunable(std::string_view key, int& value) const;
    void ReadTunable(std::string_view key, float& value) const;
    void ReadTunable(std::string_view key, std::string& value) const;
    void ReadTunable(std::string_view key, engine::RecycledString& value) const;
    bool HasTunable(std::string_view key) const;

    std::optional<std::string> weaponId;
    std::optional<std::string> weaponName;
    std::optional<std::string> weaponDescription;
    std::optional<WeaponGrade> grade;
    std::optional<WeaponElement> element;
    std::optional<WeaponType> type;
    std::optional<int> attackDamage;
    std::optional<float> attackSpeed;
    std::optional<float> attackRadius;
    std::optional<float> meleeSwingAngle;
    std::optional<float> meleeSwingOutDuration;
    std::optional<float> meleeSwingBackDuration;

private:
    template <class T>
    void ReadTunableValue(std::string_view key, T& value) const;

    std::shared_ptr<const nlohmann::json> members_;   // the whole file, for the kind's tunables
};

}  // namespace game
