#pragma once
// The templates of the pages of the login scene: the start page (coins, energy, rank, avatar, the
// scrolling line, the main character, the round page buttons and "开始匹配", with the hidden
// refill panel and avatar panel), the avatar panel's entry, and the matching page (not a listed
// page: the start page makes one per match). Drawn with our own art.

#include "game/ui/UIManager.h"

#include <vector>

namespace game::StartPageTemplates {

inline constexpr const char* GameStart = "UI/UIGameStart";
inline constexpr const char* ProfileItem = "UI/ProfileItem";
inline constexpr const char* PiPei = "UI/UIPiPei";
// The main character's skeleton.
inline constexpr const char* MainCharacterSkeleton = "Anim/UI/MainCharacter";
// The scrolling line's authored text.
inline constexpr const char* CarouselBaseText = "欢迎来到 KORM";

// Registers the templates above in the current world.
void Register();
// The pages as the page manager lists them.
std::vector<PageTemplate> Pages();

}  // namespace game::StartPageTemplates
