/*
 * Replaces a legacy id by scanning a small fixed table for an exact, case-sensitive match. The
 * Chinese ids are not keys themselves, so normalizing twice gives the same result.
 */
#include "game/heroes/WeaponIdUtility.h"

#include <utility>

namespace game {

std::string WeaponIdUtility::Normalize(const std::string& weaponId) {
    static const std::pair<const char*, const char*> legacy[] = {
        {"god_whip", "打神鞭"},          {"open_heaven_pearl", "开天珠"}, {"flame_halberd", "烈焰戟"},
        {"qing_yun_sword", "青云剑"},    {"fire_tip_spear", "火尖枪"},    {"chase_wind_sword", "追风剑"},
    };
    for (const auto& [from, to] : legacy) {
        if (weaponId == from) return to;
    }
    return weaponId;
}

}  // namespace game
