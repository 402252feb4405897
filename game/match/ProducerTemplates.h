#pragma once
// The coin producer templates: the farmer "Characters/NongFu" and the alchemy furnace
// "Characters/LianDanLu". Each reads its tunables from "Config/Producers/<kind>" and wears a
// placeholder skeletal body with a level badge; the farmer carries a "CoinPos" point above its
// head for its coin text, the furnace a glowing hearth under its body.

namespace game::ProducerTemplates {

inline constexpr const char* NongFu = "Characters/NongFu";
inline constexpr const char* LianDanLu = "Characters/LianDanLu";

inline constexpr const char* NongFuConfig = "Config/Producers/NongFu";
inline constexpr const char* LianDanLuConfig = "Config/Producers/LianDanLu";

// Registers the templates in the current world.
void Register();

}  // namespace game::ProducerTemplates
