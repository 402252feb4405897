#pragma once
// The effect objects the weapons make per use (their paths are in WeaponTemplates.h): the mace,
// the pagoda, the lightning dragon, the sword qi, the flames of a burn and the shockwave. Each
// is drawn by the skeleton of its own path.

namespace game::WeaponEffectTemplates {

// Registers the effect templates in the current world.
void Register();

}  // namespace game::WeaponEffectTemplates
