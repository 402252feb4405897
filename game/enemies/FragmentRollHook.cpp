#include "game/enemies/FragmentRollHook.h"

namespace game {

void FragmentRollHook::Set(Roller roller) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    world->Service<FragmentRollHook>().roller_ = std::move(roller);
}

void FragmentRollHook::Roll(const engine::Vector3& position, GridFaction faction) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    const FragmentRollHook* hook = world->FindService<FragmentRollHook>();
    if (hook == nullptr || !hook->roller_) return;
    // A copy, so a roller that replaces itself finishes its own call.
    const Roller roller = hook->roller_;
    roller(position, faction);
}

}  // namespace game
