#include "game/heroes/WeaponEffectAnimation.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace game {

namespace {

constexpr int EFFECT_TRACK = 0;
// Closer than this in the plane the direction to the target is noise.
constexpr float MIN_FACING_SQR = 0.0001f;

}  // namespace

void WeaponEffectAnimation::FindAndHide(engine::Component& weapon, engine::Ref<engine::SkeletonAnimation>& effect) {
    if (!effect) effect = weapon.GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (engine::SkeletonAnimation* found = effect.get()) SetShown(weapon, *found, false);
}

void WeaponEffectAnimation::SetShown(engine::Component& weapon, engine::SkeletonAnimation& effect, bool shown) {
    // Hiding the weapon's own object would hide the weapon with it.
    if (effect.gameObject() == weapon.gameObject()) {
        effect.SetEnabled(shown);
    } else {
        effect.gameObject()->SetActive(shown);
    }
}

void WeaponEffectAnimation::FaceMirrored(engine::SkeletonAnimation& effect, const engine::Vector3& baseScale,
                                         const engine::Vector3& offset) {
    if (offset.x * offset.x + offset.y * offset.y <= MIN_FACING_SQR) return;
    const bool facesLeft = offset.x < 0.0f;
    engine::Vector3 scale = baseScale;
    scale.x = facesLeft ? -std::fabs(scale.x) : std::fabs(scale.x);
    effect.transform()->SetLocalScale(scale);
    const float angle = engine::Mathf::Atan2Deg(offset.y, offset.x) - (facesLeft ? 180.0f : 0.0f);
    effect.transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
}

void WeaponEffectAnimation::Play(engine::Component& weapon, engine::SkeletonAnimation* effect,
                                 std::string_view animationName, const std::string& tag) {
    if (effect == nullptr) return;
    SetShown(weapon, *effect, true);
    effect->Initialize(false);
    engine::AnimationState* state = effect->animationState();
    if (state == nullptr || !effect->HasAnimation(animationName)) {
        engine::Log::Warning(tag + " 特效中找不到动画：" + std::string(animationName), &weapon);
        SetShown(weapon, *effect, false);
        return;
    }
    Forget();
    state->ClearTrack(EFFECT_TRACK);
    entry_ = state->SetAnimation(EFFECT_TRACK, animationName, false);
    if (!entry_) return;
    weapon_ = &weapon;
    effect_ = effect;
    // The helper lives inside the weapon and takes the handler off the entry when it ends, so the
    // handler holds only the helper (small enough to be kept without a heap block).
    handler_ = entry_->Complete.Add([self = this](engine::TrackEntry* e) { self->HandleCompleted(e); });
}

void WeaponEffectAnimation::Forget() {
    if (entry_ && handler_) entry_->Complete.Remove(handler_);
    entry_.reset();
    handler_ = {};
}

void WeaponEffectAnimation::HandleCompleted(engine::TrackEntry* entry) {
    if (entry == nullptr || entry != entry_.get()) return;
    Forget();
    engine::Component* weapon = weapon_.get();
    engine::SkeletonAnimation* effect = effect_.get();
    if (weapon != nullptr && effect != nullptr) SetShown(*weapon, *effect, false);
}

}  // namespace game
