#pragma once
// The templates of the weapon page: the page itself (top bar, hero grid, paged bag, detail panel,
// sell panel), the two card kinds and the hero slot. Drawn with our own art.

#include "game/ui/UIManager.h"

#include <vector>

namespace game::WeaponPageTemplates {

inline constexpr const char* WeaponPage = "UI/UIWeapon";
inline constexpr const char* WeaponCard = "UI/WeaponItem";
inline constexpr const char* FragmentCard = "UI/WeaponFragmentItem";
inline constexpr const char* SoliderSlot = "UI/SoliderItem";

// Registers the templates above in the current world.
void Register();
// The pages as the page manager lists them.
std::vector<PageTemplate> Pages();

}  // namespace game::WeaponPageTemplates
