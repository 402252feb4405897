/*
 * Places a visual at its start, turns it towards a fixed destination and moves it there frame by
 * frame before destroying its object. Launch is the entry point: it sets the pose, starts the
 * animation and hands the movement to the FlyTo routine. A missing skeleton or animation does not
 * stop the flight.
 */
#include "game/heroes/QingYunSwordQiEffect.h"

#include "game/heroes/HeroEffects.h"
#include "game/heroes/YingLingWeaponProjectile.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

constexpr int ANIMATION_TRACK = 0;
constexpr float MIN_SPEED = 0.01f;
constexpr float MIN_FLIGHT_SQR = 0.0001f;

}  // namespace

void QingYunSwordQiEffect::Launch(const engine::Vector3& start, const engine::Vector3& destination, float moveSpeed) {
    transform()->SetPosition(start);
    engine::Vector3 direction = destination - start;
    // Depth is left out of the heading and the distance test, though FlyTo still heads for the
    // full destination.
    direction.z = 0.0f;
    if (direction.SqrMagnitude() <= MIN_FLIGHT_SQR) {
        engine::Object::Destroy(gameObject());
        return;
    }
    transform()->SetRotation(HeroEffects::FlightRotation(direction));
    PlayAnimation();
    // A second Launch must end the earlier flight, or two routines would pull the object to
    // different points.
    StopAllRoutines();
    // The floor on the speed keeps a zero or negative value from leaving the visual hanging short
    // of its destination.
    StartRoutine(FlyTo(destination, std::max(MIN_SPEED, moveSpeed)));
}

void QingYunSwordQiEffect::PlayAnimation() {
    if (!swordQiAnimation) swordQiAnimation = GetComponentInChildren<engine::SkeletonAnimation>(true);
    engine::SkeletonAnimation* visual = swordQiAnimation.get();
    if (visual == nullptr) return;
    HeroEffects::SetVisualShown(*visual, *this, true);
    visual->Initialize(false);
    engine::AnimationState* state = visual->animationState();
    if (state == nullptr || !visual->HasAnimation(animationName)) {
        engine::Log::Warning("[青云剑剑气] 特效中找不到动画：" + animationName, this);
        return;
    }
    state->ClearTrack(ANIMATION_TRACK);
    state->SetAnimation(ANIMATION_TRACK, animationName, true);
}

// The destination is taken by value because the routine outlives the Launch call that supplied it.
engine::Routine QingYunSwordQiEffect::FlyTo(engine::Vector3 destination, float moveSpeed) {
    while (!YingLingWeaponProjectile::HasArrived(transform()->position(), destination)) {
        transform()->SetPosition(YingLingWeaponProjectile::MoveTowardsStep(transform()->position(), destination, moveSpeed,
                                                                           engine::Time::deltaTime()));
        co_await engine::NextFrame();
    }
    engine::Object::Destroy(gameObject());
}

}  // namespace game
