#pragma once
// Registers the passive props' item classes under their "type" names and the mud's template.

namespace game::PassivePropContent {

// 淤泥's mud: a puddle picture one road cell across, drawn under the monsters, with a MudZone,
// a trigger box over the cell and a still body.
inline constexpr const char* YuNiMud = "Effects/Props/YuNiMud";
// Skeletal data of 陨石's strike effect (not a template: the strikes make objects from it).
inline constexpr const char* YunShiRain = "Effects/Props/YunShiRain";

// Registers the item types and the template in the current world.
void Register();

}  // namespace game::PassivePropContent
