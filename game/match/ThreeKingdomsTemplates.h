#pragma once
// The eighteen name-piece templates ("NamePieces/<pinyin>") and the twelve Three-Kingdoms hero
// templates ("ThreeKingdoms/<Class>"). A piece is a tile showing its character large, surnames
// and given names in different colours, with a hit box, a level badge and the shipped recipe
// list. A hero reads its tunables from "Config/ThreeKingdoms/<Class>" and wears a placeholder
// figure labelled with its name; it has no hit box, so presses reach the pieces under it.

#include "game/match/HeChengCharacter.h"

#include <string>

namespace game::ThreeKingdomsTemplates {

inline constexpr const char* NamePieceFolder = "NamePieces/";
inline constexpr const char* HeroFolder = "ThreeKingdoms/";
inline constexpr const char* HeroConfigFolder = "Config/ThreeKingdoms/";

// "NamePieces/Guan"; empty for None.
std::string NamePiecePath(FirstName name);
std::string NamePiecePath(SecondName name);
// "ThreeKingdoms/GuanYu".
std::string HeroPath(const std::string& className);

// Registers the templates in the current world.
void Register();

}  // namespace game::ThreeKingdomsTemplates
