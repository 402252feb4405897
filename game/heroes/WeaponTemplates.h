#pragma once
// The seventeen weapon templates and the effect objects they make. A weapon kind's template
// "Weapons/<Kind>" is built from "Config/Weapons/<Kind>" (what the file leaves out keeps the class's
// defaults) and carries a small sprite of the weapon ("Art/Weapons/<Kind>") on a pivot at its
// grip, which the sword routine swings, plus the kind's effect children. Effect templates live
// under "WeaponEffects/", each drawn by the skeleton of the same path.

#include "engine/core/GameObject.h"

#include <functional>
#include <string>

namespace game {
class WeaponBase;
class WeaponConfig;
}  // namespace game

namespace game::WeaponTemplates {

// Effect templates.
inline constexpr const char* DoubleMacesProjectile = "WeaponEffects/DoubleMacesProjectile";
inline constexpr const char* ExquisitePagodaStunZone = "WeaponEffects/ExquisitePagodaStunZone";
inline constexpr const char* FangTianDragon = "WeaponEffects/FangTianDragon";
inline constexpr const char* QingYunSwordQi = "WeaponEffects/QingYunSwordQi";
inline constexpr const char* ThreePointedBurn = "WeaponEffects/ThreePointedBurn";
inline constexpr const char* WindThunderShockwave = "WeaponEffects/WindThunderShockwave";
// Skeletons of the effects a weapon carries on itself.
inline constexpr const char* ChaseWindSwordSlash = "WeaponEffects/ChaseWindSwordSlash";
inline constexpr const char* FireTipSpearThrust = "WeaponEffects/FireTipSpearThrust";
inline constexpr const char* GodWhipStrike = "WeaponEffects/GodWhipStrike";
inline constexpr const char* FlameHalberdFlame = "WeaponEffects/FlameHalberdFlame";

// "Weapons/<kind>", "Config/Weapons/<kind>", "Art/Weapons/<kind>".
std::string TemplatePath(const std::string& kind);
std::string ConfigPath(const std::string& kind);
std::string IconPath(const std::string& kind);

// Reads a kind's own tunables from its config onto the weapon.
using KindTunables = std::function<void(WeaponBase& weapon, const WeaponConfig& config)>;

// Builds a weapon on root from its kind's config and icon; readKind (may be empty) reads the
// kind's own tunables. A missing config is reported and leaves the class's defaults; a missing
// icon leaves the pivot without a picture.
void BuildWeapon(engine::GameObject& root, WeaponBase& weapon, const std::string& kind, const KindTunables& readKind);

// Registers the seventeen weapon templates and the effect templates in the current world.
void Register();

}  // namespace game::WeaponTemplates
