/*
 * Awake finds the owner and the swing part and records the part's rest rotation, which each later
 * swing starts from and returns to.
 */
#include "game/heroes/WeaponBase.h"

#include "game/heroes/CommonAndHeChengBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace game {

void WeaponBase::Awake() {
    owner_ = GetComponentInParent<CommonAndHeChengBase>(true);
    if (!owner_) {
        engine::Log::Warning("武器 " + gameObject()->name() + " 未在父物体上找到 CommonAndHeChengBase 脚本。", this);
    }
    if (!meleeVisualTransform) meleeVisualTransform = transform();
    // Recorded once, before any swing, so interrupted swings cannot shift the rest position.
    meleeVisualHomeRotation_ = meleeVisualTransform->localRotation();
}

void WeaponBase::OnDestroy() {
    if (meleeSwingTween_.IsActive()) meleeSwingTween_.Kill();
}

void WeaponBase::PlayMeleeSwing() {
    engine::Transform* part = meleeVisualTransform.get();
    if (part == nullptr) return;
    if (meleeSwingTween_.IsActive()) meleeSwingTween_.Kill();
    // A swing cut off midway would otherwise leave the part turned, and the new one would start
    // from there.
    part->SetLocalRotation(meleeVisualHomeRotation_);
    // Multiplying on the right turns about the part's own z axis at rest. The defaults swing 180
    // degrees out and back in 0.12 + 0.12 = 0.24 s.
    const engine::Quaternion swungOut = meleeVisualHomeRotation_ * engine::Quaternion::Euler(0.0f, 0.0f, meleeSwingAngle);
    meleeSwingTween_ = engine::Sequence::Create();
    meleeSwingTween_
        .Append(engine::Tween::LocalRotateQuaternion(part, swungOut, meleeSwingOutDuration).SetEase(engine::Ease::OutQuad))
        .Append(engine::Tween::LocalRotateQuaternion(part, meleeVisualHomeRotation_, meleeSwingBackDuration)
                    .SetEase(engine::Ease::InQuad))
        .SetLink(gameObject());
}

}  // namespace game
