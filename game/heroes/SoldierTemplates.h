#pragma once
// The four basic soldier templates and the bow's arrow. Each soldier reads its tunables from
// "Config/Soldiers/<kind>" and wears a placeholder skeletal body with a level badge.

namespace game::SoldierTemplates {

inline constexpr const char* DaoSoldier = "Characters/Dao";
inline constexpr const char* QiSoldier = "Characters/Qi";
inline constexpr const char* GongSoldier = "Characters/Gong";
inline constexpr const char* QiangSoldier = "Characters/Qiang";
inline constexpr const char* ArrowProjectile = "Projectiles/Arrow";

inline constexpr const char* DaoConfig = "Config/Soldiers/Dao";
inline constexpr const char* QiConfig = "Config/Soldiers/Qi";
inline constexpr const char* GongConfig = "Config/Soldiers/Gong";
inline constexpr const char* QiangConfig = "Config/Soldiers/Qiang";

// Registers the templates in the current world.
void Register();

}  // namespace game::SoldierTemplates
