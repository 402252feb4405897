#pragma once
// The avatar page's templates: the page (a card over a shade with the chosen avatar at the top,
// the carousel, the lock text, confirm and close) and the carousel's entry.

#include "game/ui/UIManager.h"

#include <vector>

namespace game::AvatarPageTemplates {

inline constexpr const char* AvatarSelect = "UI/UIAvatarSelect";
inline constexpr const char* Entry = "UI/AvatarItem";
// The confirm button's two pictures (made by art-gen).
inline constexpr const char* ConfirmIcon = "Art/UI/AvatarConfirm";
inline constexpr const char* LockedConfirmIcon = "Art/UI/AvatarConfirmLocked";

// Registers the templates above in the current world.
void Register();
// The pages as the page manager lists them.
std::vector<PageTemplate> Pages();

}  // namespace game::AvatarPageTemplates
