#include "game/heroes/AoBingDragon.h"

#include "game/enemies/Monster.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "game/match/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float MIN_TOTAL_DURATION = 0.01f;
constexpr float MIN_DASH_DURATION = 0.01f;
// A dash whose path is shorter than this has nothing to travel.
constexpr float MIN_PATH_LENGTH = 0.0001f;
// Moves shorter than this (squared) leave the dragon's heading as it was.
constexpr float MIN_TURNING_MOVE_SQR = 0.0001f;
constexpr float MIN_DAMAGE = 0.01f;
constexpr float DEGREES_PER_RADIAN = 57.29578f;

bool Contains(const std::vector<engine::Ref<Monster>>& monsters, const Monster* monster) {
    return std::any_of(monsters.begin(), monsters.end(),
                       [monster](const engine::Ref<Monster>& listed) { return listed.get() == monster; });
}

float PathLength(const std::vector<engine::Vector3>& path) {
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) length += (path[i] - path[i - 1]).Magnitude();
    return length;
}

}  // namespace

void AoBingDragon::Play(YingLing* attackOwner, std::vector<engine::Vector3> dashPath, int dashCount,
                        float totalDuration, float headHitRadius, std::function<void()> finished) {
    owner_ = attackOwner;
    hitRadius_ = headHitRadius;
    onFinished_ = std::move(finished);
    if (dashPath.size() < 2) {
        Finish();
        return;
    }
    transform()->SetPosition(dashPath.front());
    dashes_ = StartRoutine(Dashes(std::move(dashPath), dashCount, totalDuration));
}

// Even dashes run first point to last, odd ones back: with four, the dragon ends where it began.
engine::Routine AoBingDragon::Dashes(std::vector<engine::Vector3> dashPath, int dashCount, float totalDuration) {
    const int dashes = std::max(dashCount, 1);
    const float dashDuration = std::max(totalDuration, MIN_TOTAL_DURATION) / static_cast<float>(dashes);
    const float length = PathLength(dashPath);
    const size_t points = dashPath.size();
    for (int dash = 0; dash < dashes; ++dash) {
        hitThisDash_.clear();
        if (length <= MIN_PATH_LENGTH) continue;
        const float speed = length / std::max(dashDuration, MIN_DASH_DURATION);
        const bool forward = dash % 2 == 0;
        // The dragon stands on the first point of the travel order; it heads for the second.
        for (size_t step = 1; step < points; ++step) {
            const engine::Vector3 destination = dashPath[forward ? step : points - 1 - step];
            while (!YingLingWeaponProjectile::HasArrived(transform()->position(), destination)) {
                const engine::Vector3 from = transform()->position();
                const engine::Vector3 to =
                    YingLingWeaponProjectile::MoveTowardsStep(from, destination, speed, engine::Time::deltaTime());
                transform()->SetPosition(to);
                if ((to - from).SqrMagnitude() > MIN_TURNING_MOVE_SQR) FaceAlong(to - from);
                Sweep(from, to);
                co_await engine::NextFrame();
            }
        }
    }
    Finish();
}

void AoBingDragon::FaceAlong(const engine::Vector3& move) {
    const float degrees = std::atan2(move.y, move.x) * DEGREES_PER_RADIAN;
    transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
}

// A hit can kill a monster and take it out of the live list, so the sweep walks a copy.
void AoBingDragon::Sweep(const engine::Vector3& p, const engine::Vector3& q) {
    YingLing* hero = owner_.get();
    const GameManager* manager = GameManager::Instance();
    if (hero == nullptr || manager == nullptr) return;
    sweepSnapshot_.assign(manager->currentWaveMonsters.begin(), manager->currentWaveMonsters.end());
    const engine::Ref<YingLing> ownerRef(hero);
    for (const engine::Ref<Monster>& entry : sweepSnapshot_) {
        Monster* monster = entry.get();
        if (monster == nullptr || !ownerRef || monster->Faction != hero->Faction) continue;
        if (Contains(hitThisDash_, monster)) continue;
        if (!YingLingWeaponProjectile::SegmentHitTest(p, q, monster->transform()->position(), hitRadius_)) continue;
        hitThisDash_.emplace_back(monster);
        monster->TakeDamage(std::max(MIN_DAMAGE, hero->GetAttackDamage()), hero);
    }
    sweepSnapshot_.clear();
}

// The callback may let the hero release the next dragon at once; this one is gone by the
// frame's end.
void AoBingDragon::Finish() {
    std::function<void()> finished = std::move(onFinished_);
    onFinished_ = nullptr;
    if (finished) finished();
    engine::Object::Destroy(gameObject());
}

}  // namespace game
