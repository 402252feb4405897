#pragma once
// The attack routine a weapon gives its hero: a piercing spear, homing throws at up to three
// targets, a sword (or staff) strike on the three nearest, a whip strike on every monster in range.

#include <cstdint>

namespace game {

enum class WeaponType : int32_t {
    枪 = 0,     // spear
    投掷 = 1,   // throwing; the hero counts as a ranged unit
    剑 = 2,     // sword or staff
    鞭 = 3,     // whip
};

}  // namespace game
