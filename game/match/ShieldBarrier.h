#pragma once
// The shield barrier: a wall on the player's road, one road vertex before the escorted hero. It
// waits until a Player-side monster touches it, then walks back toward the road's start (to vertex
// min(spawn, count / 2 − 2) on a road of 4 or more vertices, else to vertex 0), pushing back every
// monster it meets, and stays there as a wall until 15 s after it set out. Contacts come from a
// per-frame overlap query (a fixed buffer of 32), trigger enter and stay, and a sweep along each
// step of its walk; a guard pushes back any monster that got past it. Pushes go through
// Monster::PushBackAlongPath, with a per-monster cooldown and, while it walks, a stagger between
// successive pushes. Everything runs in scaled time.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/time/Routine.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Collider2D;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Monster;

class ShieldBarrier : public engine::Component, public engine::TriggerHandler2D {
public:
    static constexpr int OverlapBufferSize = 32;

    // Pictures by push direction: toward the viewer, away from it, sideways (drawn facing left).
    std::shared_ptr<engine::Sprite> frontSprite;
    std::shared_ptr<engine::Sprite> backSprite;
    std::shared_ptr<engine::Sprite> sideSprite;
    float movingPushBackCells = 1.0f;         // road cells a contact push covers while walking
    float stoppedPushBackCells = 0.1f;        // the same once stopped
    float knockbackMoveSpeed = 6.0f;          // units per second of every push
    float moveSpeed = 2.0f;                   // the shield's own walk, units per second
    float sweepHitRadius = 0.6f;              // reach of the sweep along each step
    float lifetimeAfterMoving = 15.0f;        // seconds of life from the first contact
    float repeatPushCooldown = 1.0f;          // seconds between two contact pushes of one monster
    float movingPushStaggerInterval = 0.2f;   // seconds between successive pushes while walking

    // Places the shield on vertex spawnPathIndex (clamped) of the route and fixes where it stops;
    // an empty route destroys the shield.
    void Initialize(const std::vector<engine::Vector3>& route, int spawnPathIndex);

    // The picture for a push direction: the side picture (mirrored for a push to the right) when
    // it is mostly horizontal, else the back picture for a push up and the front one for a push down.
    void ApplyDirectionPicture(const engine::Vector3& direction);

    const std::vector<engine::Vector3>& Path() const { return path_; }
    int CurrentPathIndex() const { return currentPathIndex_; }
    int StopPathIndex() const { return stopPathIndex_; }
    bool IsMoving() const { return isMoving_; }
    bool HasStoppedAtDestination() const { return hasStoppedAtDestination_; }
    // Scaled time before which the monster gets no contact push; 0 when it never had one.
    float NextPushTime(const Monster* monster) const;

protected:
    void Awake() override;
    // The overlap query, then the pass-through guard.
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;

private:
    void QueryOverlaps();
    // A contact of any kind: a push request for a Player-side monster, and the first one sets the
    // shield going.
    void HandleContact(Monster* monster);
    void RequestPush(Monster* monster);
    // The push itself, sized by whether the shield has stopped by now.
    void PushNow(Monster* monster);
    engine::Routine DelayedPush(engine::Ref<Monster> monster, float delaySeconds);
    void RunPassThroughGuard();
    // Every Player-side monster of the live list within sweepHitRadius of the step is a contact.
    void Sweep(const engine::Vector3& from, const engine::Vector3& to);
    engine::Routine MovementRoutine();
    engine::Routine LifeRoutine();

    engine::Ref<engine::Collider2D> shieldCollider_;
    engine::Ref<engine::SpriteRenderer> shieldRenderer_;
    std::vector<engine::Vector3> path_;
    int currentPathIndex_ = 0;
    int stopPathIndex_ = 0;
    bool isMoving_ = false;
    bool hasStoppedAtDestination_ = false;
    float nextMovingPushTime_ = 0.0f;
    std::array<engine::Collider2D*, OverlapBufferSize> overlapResults_{};
    std::unordered_map<engine::Ref<Monster>, float> nextPushTimeByMonster_;
};

}  // namespace game
