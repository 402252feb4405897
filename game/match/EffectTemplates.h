#pragma once
// Templates of the pooled effects (one per PooledSpineEffectType, at its resource path, each a
// skeletal placeholder playing "animation" from assets/Effects/<name>.json) and of the floating
// texts: the damage/heal label and the coin popup, both sized for a world canvas whose one unit
// is 0.01 world units.

namespace game {
class DamageTextManager;
}

namespace game::EffectTemplates {

inline constexpr const char* DamageText = "Effects/DamageText";
inline constexpr const char* CoinPopup = "Effects/CoinPopup";

// Registers the effect and text templates in the current world.
void Register();
// Gives a manager the text templates above.
void ApplyTo(DamageTextManager& manager);

}  // namespace game::EffectTemplates
