/*
 * Flies a thrown bracelet to a monster and turns its arrival into a hit effect plus area damage.
 * LaunchTargeted places the object and starts the Flight coroutine, which moves it frame by frame
 * and refreshes the destination while the target reference holds. On arrival with the target still
 * there, the effect starts first, then the splash, and the object is destroyed last. The effect is
 * a separate object with its own timed destruction, so it can outlast the bracelet.
 */
#include "game/heroes/DiamondBracelet.h"

#include "game/enemies/Monster.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "game/match/GameManager.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

constexpr int ANIMATION_TRACK = 0;
constexpr float MIN_SPEED = 0.01f;
constexpr float MIN_DAMAGE = 0.01f;
// Floor for the divisor in PlayHitEffect: a skeleton paused at time scale 0 gives a long but
// finite lifetime instead of a division by zero. A 0.5 s clip would then last 0.5 / 0.01 + 0.1 =
// 50.1 s.
constexpr float MIN_TIME_SCALE = 0.01f;
// The hit effect stays a little longer than its animation, and never less than this.
constexpr float HIT_EFFECT_EXTRA_SECONDS = 0.1f;
constexpr float MIN_HIT_EFFECT_SECONDS = 0.1f;

}  // namespace

void DiamondBracelet::LaunchTargeted(YingLing* owner, const engine::Vector3& startPosition, Monster* target,
                                     float speed, float damage, float splashRadius) {
    transform()->SetPosition(startPosition);
    PlayFlightAnimation();
    // A relaunch replaces the running flight; two at once would both move this object and could
    // both land a splash.
    if (flight_.IsRunning()) StopRoutine(flight_);
    flight_ = StartRoutine(Flight(engine::Ref<YingLing>(owner), engine::Ref<Monster>(target), std::max(speed, MIN_SPEED),
                                  std::max(damage, MIN_DAMAGE), std::max(splashRadius, 0.0f)));
}

engine::Routine DiamondBracelet::Flight(engine::Ref<YingLing> owner, engine::Ref<Monster> target, float speed,
                                        float damage, float splashRadius) {
    engine::Vector3 destination = target ? target->transform()->position() : transform()->position();
    while (true) {
        // Arrival is tested against the destination of the previous pass, before it is refreshed,
        // so a target that moved on in the last frame is still struck. The splash is then centred
        // on where the target stands now, not on the bracelet.
        if (YingLingWeaponProjectile::HasArrived(transform()->position(), destination)) {
            if (Monster* struck = target.get()) {
                const engine::Vector3 centre = struck->transform()->position();
                PlayHitEffect(centre);
                DamageSplash(owner.get(), centre, damage, splashRadius);
            }
            engine::Object::Destroy(gameObject());
            co_return;
        }
        if (target) destination = target->transform()->position();
        transform()->SetPosition(YingLingWeaponProjectile::MoveTowardsStep(transform()->position(), destination, speed,
                                                                           engine::Time::deltaTime()));
        co_await engine::NextFrame();
    }
}

// A hit can kill a monster and take it out of the live list, so the splash walks a copy.
void DiamondBracelet::DamageSplash(YingLing* owner, const engine::Vector3& centre, float damage, float splashRadius) {
    const GameManager* manager = GameManager::Instance();
    if (owner == nullptr || manager == nullptr) return;
    // A hit may also end the owner, so the raw pointer is used inside the loop only after this
    // reference has been checked again.
    const engine::Ref<YingLing> ownerRef(owner);
    const float radiusSqr = splashRadius * splashRadius;
    const std::vector<engine::Ref<Monster>> snapshot = manager->currentWaveMonsters;
    for (const engine::Ref<Monster>& entry : snapshot) {
        Monster* monster = entry.get();
        if (monster == nullptr || !ownerRef || monster->Faction != owner->Faction) continue;
        const engine::Vector3 position = monster->transform()->position();
        const float dx = position.x - centre.x;
        const float dy = position.y - centre.y;
        // Squares are compared, which spares the root and keeps the edge inside: with radius 5, an
        // offset of (3, 4) gives 25 > 25, which is false, so the monster is hit.
        if (dx * dx + dy * dy > radiusSqr) continue;
        monster->TakeDamage(damage, owner);
        if (ownerRef) owner->NotifyMonsterHit(monster);
    }
}

void DiamondBracelet::PlayFlightAnimation() {
    engine::SkeletonAnimation* animation = spineAnimation ? spineAnimation.get() : GetComponent<engine::SkeletonAnimation>();
    if (animation == nullptr) return;
    animation->gameObject()->SetActive(true);
    animation->SetEnabled(true);
    animation->Initialize(false);
    const std::string& name = flightAnimationName.empty() ? animation->AnimationName() : flightAnimationName;
    engine::AnimationState* state = animation->animationState();
    // A missing state or clip costs just the animation: LaunchTargeted goes on to start the flight
    // after this return.
    if (state == nullptr || !animation->HasAnimation(name)) {
        engine::Log::Warning("金刚镯特效中找不到动画：" + name, this);
        return;
    }
    state->ClearTrack(ANIMATION_TRACK);
    state->SetAnimation(ANIMATION_TRACK, name, true);
}

void DiamondBracelet::PlayHitEffect(const engine::Vector3& position) {
    if (hitEffectPrefab.empty()) return;
    engine::GameObject* effect = engine::Templates::Instantiate(hitEffectPrefab, position, engine::Quaternion::identity());
    if (effect == nullptr) {
        engine::Log::Warning("金刚镯命中特效模板不存在：" + std::string(hitEffectPrefab), this);
        return;
    }
    auto* animation = effect->GetComponentInChildren<engine::SkeletonAnimation>(true);
    // Without a skeleton there is no clip length to time the removal by, so the effect is
    // destroyed at once rather than left in the scene.
    if (animation == nullptr) {
        engine::Object::Destroy(effect);
        return;
    }
    if (!animation->HasAnimation(hitAnimationName)) {
        engine::Log::Warning("金刚镯命中特效中找不到动画：" + hitAnimationName, this);
        engine::Object::Destroy(effect);
        return;
    }
    animation->gameObject()->SetActive(true);
    animation->Initialize(false);
    float seconds = 0.0f;
    if (engine::AnimationState* state = animation->animationState()) {
        state->ClearTrack(ANIMATION_TRACK);
        if (const engine::TrackEntryPtr entry = state->SetAnimation(ANIMATION_TRACK, hitAnimationName, false)) {
            seconds = entry->animationDuration();
        }
    }
    // The clip length is converted to real time: 0.6 s at time scale 2 gives 0.6 / 2 + 0.1 = 0.4
    // s. Without a state or track entry seconds stays 0 and the effect goes after 0.1 s.
    const float lifetime = std::max(seconds / std::max(animation->timeScale(), MIN_TIME_SCALE) + HIT_EFFECT_EXTRA_SECONDS,
                                    MIN_HIT_EFFECT_SECONDS);
    engine::Object::Destroy(effect, lifetime);
}

}  // namespace game
