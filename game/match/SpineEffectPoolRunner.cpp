/*
 * Lends effect instances out and takes them back, with one queue per type. A play call takes an
 * idle instance, or creates one when none is left, and starts it under a fresh version number.
 * Release is the way back into the queue. The id map filled on creation tells Release which queue
 * an instance belongs to and lets it ignore instances made elsewhere.
 */
#include "game/match/SpineEffectPoolRunner.h"

#include "game/match/PooledSpineEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <cstddef>
#include <string>

namespace game {

// The queue must not be empty; Acquire checks that first. Only the index moves, so nothing is
// shifted, and taking the last entry resets the list. The result is null when the instance was
// destroyed while it waited.
PooledSpineEffect* SpineEffectPoolRunner::IdleQueue::PopFront() {
    PooledSpineEffect* effect = items[front].get();
    items[front].Reset();
    if (++front == items.size()) {
        items.clear();
        front = 0;
    }
    return effect;
}

// With 8 entries and front at 4, 4 * 2 reaches 8, so the four spent slots are erased and the new
// entry lands at index 4. With front at 3 the gap stays and the list grows to 9.
void SpineEffectPoolRunner::IdleQueue::PushBack(PooledSpineEffect* effect) {
    // Close the gap at the front once it is half the list, keeping the capacity.
    if (front > 0 && front * 2 >= items.size()) {
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(front));
        front = 0;
    }
    items.emplace_back(effect);
}

PooledSpineEffect* SpineEffectPoolRunner::Acquire(PooledSpineEffectType type) {
    auto& queue = pools_[type];
    // Null results are instances destroyed while idle; they are dropped until a live one turns up
    // or the queue runs out.
    while (!queue.empty()) {
        if (PooledSpineEffect* effect = queue.PopFront()) return effect;
    }
    return Create(type);
}

PooledSpineEffect* SpineEffectPoolRunner::Create(PooledSpineEffectType type) {
    const std::string path = PooledSpineEffectPath(type);
    engine::GameObject* copy = engine::Templates::Exists(path) ? engine::Templates::Instantiate(path, transform()) : nullptr;
    if (copy == nullptr) {
        engine::Log::Error("特效对象池找不到预制体：Resources/" + path, this);
        return nullptr;
    }
    auto* effect = copy->GetComponent<PooledSpineEffect>();
    if (effect == nullptr) {
        engine::Log::Error("特效预制体缺少 PooledSpineEffect：Resources/" + path, this);
        engine::Object::Destroy(copy);
        return nullptr;
    }
    copy->SetActive(false);
    // The new instance is registered but not queued: Acquire hands it straight out, while Prewarm
    // queues it itself.
    effectTypes_[effect->GetInstanceID()] = type;
    // The list holds at most twice the type's instances (the gap at its front stays under half of
    // it): room for that, taken as they are made, lets them come and go in play without growing it.
    IdleQueue& queue = pools_[type];
    ++queue.made;
    // If reserve gives exactly what is asked, the first instance makes room for 4, the second
    // fits, and the third needs 6 and makes room for 12.
    if (queue.items.capacity() < 2 * queue.made) queue.items.reserve(4 * queue.made);
    return effect;
}

float SpineEffectPoolRunner::PlayOneShot(PooledSpineEffectType type, engine::Transform* target,
                                         const engine::Vector3& offset, bool parentToTarget) {
    PooledSpineEffect* effect = Acquire(type);
    if (effect == nullptr) return 0.0f;
    return effect->Play(this, target, offset, NextVersion(), parentToTarget);
}

float SpineEffectPoolRunner::PlayOneShotAtPosition(PooledSpineEffectType type, const engine::Vector3& position) {
    PooledSpineEffect* effect = Acquire(type);
    if (effect == nullptr) return 0.0f;
    return effect->Play(this, nullptr, position, NextVersion(), false);
}

PooledSpineEffectHandle SpineEffectPoolRunner::PlayLoop(PooledSpineEffectType type, engine::Transform* target,
                                                        const engine::Vector3& offset) {
    PooledSpineEffect* effect = Acquire(type);
    if (effect == nullptr) return {};
    // Play and the handle must carry the same number, so it is taken once and kept.
    const int32_t version = NextVersion();
    effect->Play(this, target, offset, version, false);
    return PooledSpineEffectHandle(effect, version);
}

// Call it once per play: nothing here checks whether the instance is already queued, and a second
// entry would hand it to two plays.
void SpineEffectPoolRunner::Release(PooledSpineEffect* effect) {
    if (effect == nullptr) return;
    const auto known = effectTypes_.find(effect->GetInstanceID());
    if (known == effectTypes_.end()) return;
    effect->transform()->SetParent(transform(), false);
    effect->gameObject()->SetActive(false);
    pools_[known->second].PushBack(effect);
}

void SpineEffectPoolRunner::Prewarm(PooledSpineEffectType type, int count) {
    if (!engine::Templates::Exists(PooledSpineEffectPath(type))) return;
    int made = 0;
    // Instances in use or since destroyed count too, so with 3 made and a count of 5 only two are
    // added, however many are idle.
    for (const auto& [id, madeType] : effectTypes_) made += madeType == type ? 1 : 0;
    auto& queue = pools_[type];
    for (; made < count; ++made) {
        PooledSpineEffect* effect = Create(type);
        // Create has already logged the failure; going on would repeat the same error for each
        // remaining instance.
        if (effect == nullptr) return;
        queue.PushBack(effect);
    }
}

int SpineEffectPoolRunner::IdleCount(PooledSpineEffectType type) const {
    const auto it = pools_.find(type);
    return it == pools_.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace game
