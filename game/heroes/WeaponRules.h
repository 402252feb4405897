#pragma once
// Small rules the weapon kinds share: chance rolls, the tests of who carries the weapon and the
// nearest enemy in reach.

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GridFaction.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <string>

namespace game {
class Monster;
}  // namespace game

namespace game::WeaponRules {

// A uniform value in [0, 1], both ends included, at most the chance.
inline bool Roll(float chance) { return engine::Random::value() <= chance; }
// The same with the chance clamped to [0, 1] first.
inline bool RollClamped(float chance) { return Roll(std::clamp(chance, 0.0f, 1.0f)); }

// The owner is of class THero or derives from it; false without an owner.
template <class THero>
bool OwnerIs(const CommonAndHeChengBase* owner) {
    return dynamic_cast<const THero*>(owner) != nullptr;
}

// The owner's Id is exactly this text; false without an owner.
inline bool OwnerIdIs(const CommonAndHeChengBase* owner, const std::string& id) {
    return owner != nullptr && owner->Id == id;
}

// The current wave's monster of `faction` nearest to `origin` in the board plane within `radius`
// (the first of equally near ones); none without a game manager or a monster in reach.
Monster* NearestWaveMonster(const engine::Vector3& origin, float radius, GridFaction faction);

}  // namespace game::WeaponRules
