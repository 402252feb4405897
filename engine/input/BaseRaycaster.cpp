/*
 * Keeps the current world's shared raycaster list in step with which raycasters are enabled;
 * without a world, both methods do nothing.
 */
#include "engine/input/BaseRaycaster.h"

#include "engine/input/EventSystem.h"

#include <algorithm>

namespace engine {

void BaseRaycaster::OnEnable() {
    World* w = World::Current();
    if (w == nullptr) return;
    auto& state = w->Service<EventSystemState>();
    // Taken anew on each enable, so switching a raycaster off and on changes its index.
    registrationIndex_ = ++state.nextRaycasterIndex;
    if (std::find(state.raycasters.begin(), state.raycasters.end(), this) == state.raycasters.end()) state.raycasters.push_back(this);
}

void BaseRaycaster::OnDisable() {
    World* w = World::Current();
    if (w == nullptr) return;
    auto& list = w->Service<EventSystemState>().raycasters;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace engine
