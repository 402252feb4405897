#include "game/match/ShieldBarrier.h"

#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace game {

namespace {

using engine::Vector3;

// A direction this short turns nothing.
constexpr float MIN_DIRECTION_SQR = 0.0001f;
// Closer than 0.01 to a vertex counts as on it.
constexpr float ARRIVED_SQR = 0.0001f;
// A step shorter than this sweeps from its start point only.
constexpr float MIN_SWEEP_SEGMENT = 0.01f;
// Roads shorter than this make the shield walk to the road's start.
constexpr int MIN_ROAD_FOR_MIDWAY_STOP = 4;
// While walking, one monster is pushed by contacts at most this often.
constexpr float MOVING_PUSH_COOLDOWN_CAP = 0.25f;
// After a stopped push the monster waits this long before walking on.
constexpr float STOPPED_RESUME_DELAY = 0.35f;
// A monster the guard pushed is left alone by contacts this long.
constexpr float GUARD_PUSH_COOLDOWN = 0.25f;

float DistanceToSegment(const Vector3& point, const Vector3& from, const Vector3& to) {
    const Vector3 segment = to - from;
    const float lengthSqr = segment.SqrMagnitude();
    if (lengthSqr < MIN_SWEEP_SEGMENT * MIN_SWEEP_SEGMENT) return Vector3::Distance(point, from);
    const float t = std::clamp(Vector3::Dot(point - from, segment) / lengthSqr, 0.0f, 1.0f);
    return Vector3::Distance(point, from + segment * t);
}

bool IsLivePlayerMonster(const Monster* monster) {
    return monster != nullptr && !monster->IsPendingDestroy() && monster->Faction == GridFaction::Player;
}

}  // namespace

// -- set-up --

void ShieldBarrier::Awake() {
    shieldCollider_ = GetComponentInChildren<engine::Collider2D>(true);
    shieldRenderer_ = GetComponentInChildren<engine::SpriteRenderer>(true);
    if (auto* body = GetComponentInChildren<engine::Rigidbody2D>(true)) {
        body->SetGravityScale(0.0f);
        body->SetIsKinematic(true);
    }
}

void ShieldBarrier::Initialize(const std::vector<Vector3>& route, int spawnPathIndex) {
    if (route.empty()) {
        engine::Object::Destroy(gameObject());
        return;
    }
    path_ = route;
    const int count = static_cast<int>(path_.size());
    const int spawn = std::clamp(spawnPathIndex, 0, count - 1);
    currentPathIndex_ = spawn;
    stopPathIndex_ = count < MIN_ROAD_FOR_MIDWAY_STOP ? 0 : std::min(spawn, count / 2 - 2);
    transform()->SetPosition(path_[static_cast<size_t>(spawn)]);
    // It pushes toward the road's start; at the start itself there is nothing to face.
    if (spawn > 0) ApplyDirectionPicture(path_[static_cast<size_t>(spawn - 1)] - path_[static_cast<size_t>(spawn)]);
}

void ShieldBarrier::ApplyDirectionPicture(const Vector3& direction) {
    engine::SpriteRenderer* renderer = shieldRenderer_.get();
    if (renderer == nullptr || direction.SqrMagnitude() <= MIN_DIRECTION_SQR) return;
    if (std::fabs(direction.x) > std::fabs(direction.y)) {
        if (!sideSprite) return;
        renderer->SetSprite(sideSprite);
        renderer->SetFlipX(direction.x > 0.0f);
        return;
    }
    renderer->SetFlipX(false);
    const std::shared_ptr<engine::Sprite>& picture = direction.y > 0.0f ? backSprite : frontSprite;
    if (picture) renderer->SetSprite(picture);
}

float ShieldBarrier::NextPushTime(const Monster* monster) const {
    for (const auto& [listed, time] : nextPushTimeByMonster_) {
        if (monster != nullptr && listed.get() == monster) return time;
    }
    return 0.0f;
}

// -- contacts --

void ShieldBarrier::Update() {
    QueryOverlaps();
    RunPassThroughGuard();
}

void ShieldBarrier::OnTriggerEnter2D(engine::Collider2D* other) {
    if (other != nullptr) HandleContact(other->GetComponentInParent<Monster>());
}

void ShieldBarrier::OnTriggerStay2D(engine::Collider2D* other) {
    if (other != nullptr) HandleContact(other->GetComponentInParent<Monster>());
}

void ShieldBarrier::QueryOverlaps() {
    const engine::Collider2D* collider = shieldCollider_.get();
    if (collider == nullptr || !collider->isActiveAndEnabled()) return;
    const int found = engine::Physics2D::OverlapCollider(collider, std::span<engine::Collider2D*>(overlapResults_));
    for (int i = 0; i < found; ++i) {
        if (engine::Collider2D* other = overlapResults_[static_cast<size_t>(i)]) {
            HandleContact(other->GetComponentInParent<Monster>());
        }
    }
}

void ShieldBarrier::HandleContact(Monster* monster) {
    if (!IsLivePlayerMonster(monster)) return;
    RequestPush(monster);
    if (!isMoving_) StartRoutine(MovementRoutine());
}

void ShieldBarrier::RequestPush(Monster* monster) {
    const float now = engine::Time::time();
    const engine::Ref<Monster> key(monster);
    if (const auto stored = nextPushTimeByMonster_.find(key); stored != nextPushTimeByMonster_.end() && stored->second > now) {
        return;
    }
    float delay = 0.0f;
    float cooldown = repeatPushCooldown;
    if (isMoving_ && !hasStoppedAtDestination_) {
        // Monsters met while walking are pushed one after another, not all in one frame.
        delay = std::max(0.0f, nextMovingPushTime_ - now);
        nextMovingPushTime_ = now + delay + movingPushStaggerInterval;
        cooldown = std::min(repeatPushCooldown, MOVING_PUSH_COOLDOWN_CAP);
    }
    // Forget monsters that are gone before the map grows.
    std::erase_if(nextPushTimeByMonster_, [](const auto& entry) { return !entry.first; });
    nextPushTimeByMonster_[key] = now + delay + cooldown;
    if (delay > 0.0f) {
        StartRoutine(DelayedPush(key, delay));
    } else {
        PushNow(monster);
    }
}

void ShieldBarrier::PushNow(Monster* monster) {
    if (monster == nullptr) return;
    if (hasStoppedAtDestination_) {
        monster->PushBackAlongPath(stoppedPushBackCells, true, knockbackMoveSpeed, STOPPED_RESUME_DELAY);
    } else {
        monster->PushBackAlongPath(movingPushBackCells, true, knockbackMoveSpeed, 0.0f);
    }
}

engine::Routine ShieldBarrier::DelayedPush(engine::Ref<Monster> monster, float delaySeconds) {
    co_await engine::WaitSeconds(delaySeconds);
    PushNow(monster.get());
}

// A monster whose nearest road vertex is the shield's or one past it has slipped through: it goes
// back at once, to one vertex behind the shield while the shield walks.
void ShieldBarrier::RunPassThroughGuard() {
    GameManager* manager = GameManager::Instance();
    if (!isMoving_ || path_.empty() || manager == nullptr) return;
    const int shieldVertex = Monster::FindNearestPathIndex(path_, transform()->position());
    const float now = engine::Time::time();
    const auto& monsters = manager->currentWaveMonsters;
    for (size_t i = 0; i < monsters.size(); ++i) {
        Monster* monster = monsters[i].get();
        if (!IsLivePlayerMonster(monster) || monster->IsBeingPushedBack()) continue;
        const int monsterVertex = Monster::FindNearestPathIndex(path_, monster->transform()->position());
        if (monsterVertex < shieldVertex) continue;
        if (hasStoppedAtDestination_) {
            monster->PushBackAlongPath(stoppedPushBackCells, true, knockbackMoveSpeed, STOPPED_RESUME_DELAY);
        } else {
            monster->PushBackAlongPath(static_cast<float>(monsterVertex - shieldVertex + 1), true, knockbackMoveSpeed, 0.0f);
        }
        std::erase_if(nextPushTimeByMonster_, [](const auto& entry) { return !entry.first; });
        nextPushTimeByMonster_[engine::Ref<Monster>(monster)] = now + GUARD_PUSH_COOLDOWN;
    }
}

void ShieldBarrier::Sweep(const Vector3& from, const Vector3& to) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    const auto& monsters = manager->currentWaveMonsters;
    for (size_t i = 0; i < monsters.size(); ++i) {
        Monster* monster = monsters[i].get();
        if (!IsLivePlayerMonster(monster)) continue;
        if (DistanceToSegment(monster->transform()->position(), from, to) <= sweepHitRadius) HandleContact(monster);
    }
}

// -- movement and life --

engine::Routine ShieldBarrier::MovementRoutine() {
    isMoving_ = true;
    StartRoutine(LifeRoutine());
    while (stopPathIndex_ < currentPathIndex_) {
        const Vector3 destination = path_[static_cast<size_t>(currentPathIndex_ - 1)];
        ApplyDirectionPicture(destination - transform()->position());
        while ((destination - transform()->position()).SqrMagnitude() > ARRIVED_SQR) {
            const Vector3 from = transform()->position();
            const Vector3 to = Vector3::MoveTowards(from, destination, moveSpeed * engine::Time::deltaTime());
            transform()->SetPosition(to);
            Sweep(from, to);
            RunPassThroughGuard();
            co_await engine::NextFrame();
        }
        --currentPathIndex_;
    }
    // It stays where it is as a wall until its life ends.
    hasStoppedAtDestination_ = true;
}

engine::Routine ShieldBarrier::LifeRoutine() {
    co_await engine::WaitSeconds(lifetimeAfterMoving);
    engine::Object::Destroy(gameObject());
}

}  // namespace game
