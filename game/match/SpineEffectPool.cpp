/*
 * Forwards each effect request to the world's one runner, adding the effect type that belongs to
 * the call. The runner is looked up on every call and created on demand, so callers need no set-up
 * step. Its reference lives in a world service, so each world gets its own runner and its own
 * instances. Without a world nothing is created: one-shots give 0 and loops an empty handle.
 */
#include "game/match/SpineEffectPool.h"

#include "game/match/SpineEffectPoolRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

namespace {

// The world's one runner.
struct EffectPoolState : engine::WorldService {
    // The runner belongs to its game object; this reference can outlast it, so GetRunner tests it
    // before every use.
    engine::Ref<SpineEffectPoolRunner> runner;
};

}  // namespace

SpineEffectPoolRunner* SpineEffectPool::GetRunner() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    auto& state = world->Service<EffectPoolState>();
    // A runner marked for destruction can still be reached through the reference. Passing it over
    // keeps new effects from being created under an object that is about to go.
    if (SpineEffectPoolRunner* runner = state.runner.get(); runner != nullptr && !runner->IsPendingDestroy()) {
        return runner;
    }
    engine::GameObject* object = engine::GameObject::Create("Spine Effect Pool");
    // Idle instances are children of this object, so a scene load that removed it would take them
    // along.
    engine::Object::DontDestroyOnLoad(object);
    auto* runner = object->AddComponent<SpineEffectPoolRunner>();
    // A replacement starts with empty queues and counts, so earlier prewarming does not carry over
    // to it.
    state.runner = runner;
    return runner;
}

void SpineEffectPool::Prewarm(PooledSpineEffectType type, int count) {
    if (SpineEffectPoolRunner* runner = GetRunner()) runner->Prewarm(type, count);
}

float SpineEffectPool::PlayEnemyHurt(engine::Transform* target, const engine::Vector3& worldOffset) {
    SpineEffectPoolRunner* runner = GetRunner();
    return runner != nullptr ? runner->PlayOneShot(PooledSpineEffectType::EnemyHurt, target, worldOffset, false) : 0.0f;
}

PooledSpineEffectHandle SpineEffectPool::PlayEnemyStun(engine::Transform* target, const engine::Vector3& worldOffset) {
    SpineEffectPoolRunner* runner = GetRunner();
    return runner != nullptr ? runner->PlayLoop(PooledSpineEffectType::EnemyStun, target, worldOffset)
                             : PooledSpineEffectHandle();
}

PooledSpineEffectHandle SpineEffectPool::PlayAllyStun(engine::Transform* target, const engine::Vector3& worldOffset) {
    SpineEffectPoolRunner* runner = GetRunner();
    return runner != nullptr ? runner->PlayLoop(PooledSpineEffectType::AllyStun, target, worldOffset)
                             : PooledSpineEffectHandle();
}

PooledSpineEffectHandle SpineEffectPool::PlayEnemyBurn(engine::Transform* target, const engine::Vector3& worldOffset) {
    SpineEffectPoolRunner* runner = GetRunner();
    return runner != nullptr ? runner->PlayLoop(PooledSpineEffectType::EnemyBurn, target, worldOffset)
                             : PooledSpineEffectHandle();
}

float SpineEffectPool::PlayKongXuanHeal(engine::Transform* target, const engine::Vector3& worldOffset) {
    SpineEffectPoolRunner* runner = GetRunner();
    // The final true makes the effect a child of the target, where the hurt flash passes false and
    // only follows it. Release later moves it back under the runner.
    return runner != nullptr ? runner->PlayOneShot(PooledSpineEffectType::KongXuanHeal, target, worldOffset, true) : 0.0f;
}

float SpineEffectPool::PlayCharacterPlacement(const engine::Vector3& worldPosition) {
    SpineEffectPoolRunner* runner = GetRunner();
    return runner != nullptr ? runner->PlayOneShotAtPosition(PooledSpineEffectType::CharacterPlacement, worldPosition)
                             : 0.0f;
}

float SpineEffectPool::PlayCharacterMerge(const engine::Vector3& worldPosition) {
    SpineEffectPoolRunner* runner = GetRunner();
    return runner != nullptr ? runner->PlayOneShotAtPosition(PooledSpineEffectType::CharacterMerge, worldPosition) : 0.0f;
}

}  // namespace game
