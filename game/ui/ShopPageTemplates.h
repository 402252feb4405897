#pragma once
// The templates of the mysterious shop: the page (backdrop, tabs, the shop panel, the hover tip,
// the owned strip and the lottery ring) and its offer card. Drawn with our own art. There is no
// replacement dialog template: the dialog's built-in layout serves.

#include "game/ui/UIManager.h"

#include <vector>

namespace game::ShopPageTemplates {

inline constexpr const char* MystericalShop = "UI/UIMystericalShop";
inline constexpr const char* ShopItem = "UI/MysteriousShopItem";

// Generated frames and icons.
inline constexpr const char* PropFrameRare = "Art/Shop/PropFrameRare";
inline constexpr const char* PropFrameEpic = "Art/Shop/PropFrameEpic";
inline constexpr const char* PropFrameLegendary = "Art/Shop/PropFrameLegendary";
inline constexpr const char* PropFrameExcellent = "Art/Shop/PropFrameExcellent";
inline constexpr const char* WeaponFrameWhite = "Art/Shop/WeaponFrameWhite";
inline constexpr const char* WeaponFrameGreen = "Art/Shop/WeaponFrameGreen";
inline constexpr const char* WeaponFrameBlue = "Art/Shop/WeaponFrameBlue";
inline constexpr const char* WeaponFramePurple = "Art/Shop/WeaponFramePurple";
inline constexpr const char* WeaponFrameGold = "Art/Shop/WeaponFrameGold";
inline constexpr const char* ShopTabNormal = "Art/Shop/ShopTabNormal";
inline constexpr const char* ShopTabSelected = "Art/Shop/ShopTabSelected";
inline constexpr const char* LotteryTabNormal = "Art/Shop/LotteryTabNormal";
inline constexpr const char* LotteryTabSelected = "Art/Shop/LotteryTabSelected";
inline constexpr const char* Coin = "Art/UI/Coin";

// Registers the templates above in the current world.
void Register();
// The pages as the page manager lists them.
std::vector<PageTemplate> Pages();

}  // namespace game::ShopPageTemplates
