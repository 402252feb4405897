/*
 * Carries a component's enabled state through its lifecycle hooks and keeps the flag that tells
 * the world whether to update it. The state flags are set before the matching hook runs, so a hook
 * that changes the component again sees the new state. RefreshCanUpdate has to follow a change to
 * one of its inputs. Routines are handed to the current world's scheduler, and the table behind
 * ComponentCast is filled here.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace detail {

constinit CastTable g_componentCasts;

namespace {
std::atomic<uint32_t> g_nextClassId{1};
// A row is made, or widened, for every class numbered so far and this many more, so the classes a
// match first meets in play (a weapon, a projectile) seldom widen it again.
constexpr size_t CAST_ROW_SLACK = 64;
}  // namespace

uint32_t NextClassId() { return g_nextClassId.fetch_add(1); }

// With 10 classes numbered the next id is 11, so wide is 75: the table grows to 75 rows, and a row
// gets its columns when first written. New cells hold CAST_UNKNOWN because 0 is a valid offset.
void RememberCast(uint32_t made, uint32_t asked, int32_t offset) {
    auto& rows = g_componentCasts.rows;
    const size_t wide = g_nextClassId.load() + CAST_ROW_SLACK;
    if (made >= rows.size()) rows.resize(std::max<size_t>(made + 1, wide));
    RecycledVector<int32_t>& row = rows[made];
    if (asked >= row.size()) row.resize(std::max<size_t>(asked + 1, wide), CAST_UNKNOWN);
    row[asked] = offset;
}

}  // namespace detail

Component::Component() = default;
Component::~Component() {
    // Gone without being stopped (destroyed along with a refused teardown): never resume on it.
    if (routineCount_ == 0) return;
    if (World* world = World::Current()) {
        if (auto* routines = world->FindService<RoutineScheduler>()) routines->ForgetOwner(this);
    }
}

const std::string& Component::name() const {
    // Static because the caller gets a reference, which must outlive the call.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::SetName(std::string_view name) {
    if (gameObject_) gameObject_->SetName(name);
}

void Component::TakeName(std::string&& name) {
    if (gameObject_) gameObject_->TakeName(std::move(name));
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Raised before the hooks, so a cache that compares the stamp inside them already finds itself
    // stale.
    ++stateStamp_;
    RefreshCanUpdate();
    if (gameObject_ == nullptr || !gameObject_->activeInHierarchy() || !awoken_ || IsPendingDestroy()) return;
    // onEnableCalled_ keeps the hooks paired: OnDisable runs here only after an OnEnable, and
    // neither runs twice in a row.
    if (enabled && !onEnableCalled_) {
        CallOnEnable();
    } else if (!enabled && onEnableCalled_) {
        CallOnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy() && IsAlive();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World* world = World::Current();
    if (world == nullptr || !IsAlive()) return {};
    return world->Service<RoutineScheduler>().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (World* world = World::Current()) world->Service<RoutineScheduler>().Stop(handle);
}

void Component::StopAllRoutines() {
    if (routineCount_ == 0) return;
    if (World* world = World::Current()) world->Service<RoutineScheduler>().StopAll(this);
}

void Component::CallAwake() {
    awoken_ = true;
    Awake();
}

void Component::CallOnEnable() {
    onEnableCalled_ = true;
    OnEnable();
    // OnEnable may have destroyed the component, hence the check after it.
    if (!started_ && IsAlive()) {
        if (World* world = World::Current()) world->QueueStart(this);
    }
}

void Component::CallOnDisable() {
    onEnableCalled_ = false;
    OnDisable();
}

void Component::CallStart() {
    started_ = true;
    RefreshCanUpdate();
    Start();
}

void Component::RefreshCanUpdate() {
    const bool now = started_ && enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy() &&
                     !IsPendingDestroy();
    // The world hears only of flips, so a call that changes nothing leaves its update lists alone.
    if (now == canUpdate_) return;
    canUpdate_ = now;
    if (world_ != nullptr) world_->SetCanUpdate(this, now);
}

}  // namespace engine
