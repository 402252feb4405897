#include "game/enemies/BossDartProjectile.h"

#include "game/enemies/BossProjectileFlight.h"
#include "game/heroes/CommonCharacter.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

constexpr float MIN_SPEED = 0.01f;

}  // namespace

BossDartProjectile* BossDartProjectile::Launch(const engine::Vector3& start, CommonCharacter* target,
                                               float projectileSpeed, std::function<void()> onHit) {
    if (target == nullptr) return nullptr;
    if (!engine::Templates::Exists(TemplatePath)) {
        engine::Log::Error(std::string("[陈桐] 找不到飞镖预制体：Resources/") + TemplatePath);
        return nullptr;
    }
    engine::GameObject* instance = engine::Templates::Instantiate(TemplatePath, start, engine::Quaternion::identity());
    if (instance == nullptr) return nullptr;
    auto* dart = instance->GetComponent<BossDartProjectile>();
    if (dart == nullptr) {
        engine::Log::Error("[陈桐] 飞镖预制体缺少 BossDartProjectile。");
        engine::Object::Destroy(instance);
        return nullptr;
    }
    dart->target = target->transform();
    dart->speed = std::max(MIN_SPEED, projectileSpeed);
    dart->onHit = std::move(onHit);
    dart->PlayFlightAnimation();
    return dart;
}

void BossDartProjectile::PlayFlightAnimation() {
    if (!skeletonAnimation) skeletonAnimation = GetComponentInChildren<engine::SkeletonAnimation>(true);
    engine::SkeletonAnimation* animation = skeletonAnimation.get();
    if (animation == nullptr) return;
    animation->Initialize(false);
    if (animation->valid() && animation->HasAnimation(flightAnimationName)) {
        animation->animationState()->SetAnimation(0, flightAnimationName, true);
    }
}

void BossDartProjectile::Update() {
    if (arrived_) return;
    const engine::Transform* aimAt = target.get();
    // A soldier destroyed, sold or merged away takes the hit with it.
    if (aimAt == nullptr || aimAt->gameObject()->IsPendingDestroy()) {
        arrived_ = true;
        engine::Object::Destroy(gameObject());
        return;
    }
    engine::Transform& self = *transform();
    const engine::Vector3 aim = BossProjectileFlight::AimPoint(self, aimAt->position());
    BossProjectileFlight::Face(self, aim);
    if (!BossProjectileFlight::Advance(self, aim, speed)) return;
    arrived_ = true;
    const std::function<void()> hit = std::move(onHit);
    onHit = nullptr;
    if (hit) hit();
    engine::Object::Destroy(gameObject());
}

}  // namespace game
