#pragma once
// The weapon-fragment roll made at every monster death, at the death point for the monster's
// side. The fragment drops install it per world; until then a death rolls nothing.

#include "game/match/GridFaction.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <functional>

namespace game {

class FragmentRollHook : public engine::WorldService {
public:
    using Roller = std::function<void(const engine::Vector3& position, GridFaction faction)>;

    // Replaces the roll of the current world (an empty roller removes it).
    static void Set(Roller roller);
    // Runs the roll of the current world, when one is set.
    static void Roll(const engine::Vector3& position, GridFaction faction);

private:
    Roller roller_;
};

}  // namespace game
