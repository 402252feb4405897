#pragma once
// Owner of every pooled effect instance: a component on the persistent object "Spine Effect
// Pool". Idle instances are inactive children of that object, queued per type, oldest first.
// Queues have no upper bound: a play that finds its queue empty creates one more instance, and a
// scene that knows its peak can prewarm them. Reach it through SpineEffectPool, which creates it.

#include "game/match/PooledSpineEffectHandle.h"
#include "game/match/PooledSpineEffectType.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class PooledSpineEffect;

class SpineEffectPoolRunner : public engine::Component {
public:
    // An inactive instance of the type, from its queue or newly made; nullptr (with an error line)
    // when the template is missing or has no PooledSpineEffect.
    PooledSpineEffect* Acquire(PooledSpineEffectType type);
    // A one-shot that follows the target (or sits at offset without one), or is made its child.
    // Returns the duration, 0 when nothing plays.
    float PlayOneShot(PooledSpineEffectType type, engine::Transform* target, const engine::Vector3& offset,
                      bool parentToTarget);
    float PlayOneShotAtPosition(PooledSpineEffectType type, const engine::Vector3& position);
    // A looped play that follows the target until stopped or until the target goes away; an
    // empty handle when nothing plays.
    PooledSpineEffectHandle PlayLoop(PooledSpineEffectType type, engine::Transform* target, const engine::Vector3& offset);
    // Puts an instance this runner made back under it, inactive, at the end of its type's queue.
    void Release(PooledSpineEffect* effect);
    // Makes idle instances of the type until this runner has made `count` of it; nothing (and no
    // error line) without its template.
    void Prewarm(PooledSpineEffectType type, int count);

    // Idle instances waiting in a type's queue (destroyed ones included until they are dropped).
    int IdleCount(PooledSpineEffectType type) const;
    // Instances this runner has made, of every type.
    int CreatedCount() const { return static_cast<int>(effectTypes_.size()); }

private:
    // A new inactive instance under the runner; nullptr (with an error line) as for Acquire.
    PooledSpineEffect* Create(PooledSpineEffectType type);
    int32_t NextVersion() { return ++nextPlayVersion_; }

    // First in, first out; the front is an index, so taking and giving back reuse one list.
    struct IdleQueue {
        std::vector<engine::Ref<PooledSpineEffect>> items;
        size_t front = 0;
        size_t made = 0;   // instances of the type the runner has made
        bool empty() const { return front == items.size(); }
        size_t size() const { return items.size() - front; }
        PooledSpineEffect* PopFront();
        void PushBack(PooledSpineEffect* effect);
    };

    std::map<PooledSpineEffectType, IdleQueue> pools_;
    // Keyed by instance id: an id is never reused, so a destroyed instance cannot be mistaken for a new one.
    std::map<uint64_t, PooledSpineEffectType> effectTypes_;
    int32_t nextPlayVersion_ = 0;
};

}  // namespace game
