/*
 * Keeps focus and pause listeners in a service of the current world, so subscriptions belong to
 * that world; without one the list getters return nullptr and raising does nothing.
 */
#include "engine/app/ApplicationEvents.h"

namespace engine {

namespace {
ApplicationEventsState* State() {
    World* world = World::Current();
    return world != nullptr ? &world->Service<ApplicationEventsState>() : nullptr;
}
}  // namespace

CallbackList<bool>* ApplicationEvents::FocusChanged() {
    ApplicationEventsState* state = State();
    return state != nullptr ? &state->focusChanged : nullptr;
}

CallbackList<bool>* ApplicationEvents::PauseChanged() {
    ApplicationEventsState* state = State();
    return state != nullptr ? &state->pauseChanged : nullptr;
}

void ApplicationEvents::RaiseFocus(bool hasFocus) {
    ApplicationEventsState* state = State();
    if (state == nullptr) return;
    // Stored before the listeners run, so one that asks HasFocus gets the new value.
    state->hasFocus = hasFocus;
    state->focusChanged.Invoke(hasFocus);
}

void ApplicationEvents::RaisePause(bool paused) {
    if (ApplicationEventsState* state = State()) state->pauseChanged.Invoke(paused);
}

bool ApplicationEvents::HasFocus() {
    const ApplicationEventsState* state = State();
    return state == nullptr || state->hasFocus;
}

}  // namespace engine
