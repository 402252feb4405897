#pragma once
// The weapon component of an attacking unit, on its own object under the unit. Its flat values
// add to the unit's level damage, speed and radius; its multipliers scale them; its hooks wrap
// every attack of a mythological hero and hear the hits and kills. Weapon kinds derive from it and
// override the virtual operations; a kind that replaces Awake calls WeaponBase::Awake first.
//
// Hook order of one hero attack (YingLing::AttackWithType): OnAttackStarted, then
// TryPerformReplacementAttack (true skips the attack type's routine), then OnAttackFinished.
// Sword and whip hits arrive between the last two, projectile hits after OnAttackFinished. A blow
// that kills calls OnKillMonster from inside the damage, before the hit hook of that blow.

#include "game/heroes/WeaponType.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/tween/Sequence.h"

#include <cstdint>
#include <string>

namespace engine {
class Transform;
}

namespace game {

class CommonAndHeChengBase;
class Monster;
class YingLing;

enum class WeaponGrade : int32_t { 白色 = 0, 绿色 = 1, 蓝色 = 2, 紫色 = 3, 金色 = 4 };

// The element tag of a weapon; nothing in the game reads it.
enum class WeaponElement : int32_t { 无 = 0, 火 = 1, 雷电 = 2, 风 = 3 };

class WeaponBase : public engine::Component {
public:
    // -- template values --
    std::string weaponId;                  // compared after WeaponIdUtility::Normalize
    std::string weaponName;
    engine::RecycledString weaponDescription;   // in recycled memory: weapons are mounted in play
    WeaponGrade grade = WeaponGrade::白色;
    WeaponElement element = WeaponElement::无;
    WeaponType type = WeaponType::剑;       // the hero's attack routine
    // Flat values added to the owner's level values.
    int attackDamage = 1;
    float attackSpeed = 1.0f;    // attacks per second
    float attackRadius = 1.0f;   // world units
    // The part the melee swing turns; the weapon's own transform when unset at creation.
    engine::Ref<engine::Transform> meleeVisualTransform;
    float meleeSwingAngle = 180.0f;          // degrees about the local z axis
    float meleeSwingOutDuration = 0.12f;     // seconds
    float meleeSwingBackDuration = 0.12f;    // seconds

    const std::string& WeaponId() const { return weaponId; }
    const std::string& WeaponName() const { return weaponName; }
    const engine::RecycledString& WeaponDescription() const { return weaponDescription; }
    WeaponGrade Grade() const { return grade; }
    WeaponElement Element() const { return element; }
    WeaponType Type() const { return type; }
    int AttackDamage() const { return attackDamage; }
    virtual float AttackSpeed() const { return attackSpeed; }
    float AttackRadius() const { return attackRadius; }
    // The unit that carries the weapon; nullptr when creation found none or it is gone.
    CommonAndHeChengBase* Owner() const { return owner_.get(); }
    // Local rotation of the swing part at creation.
    const engine::Quaternion& MeleeVisualHomeRotation() const { return meleeVisualHomeRotation_; }
    // The running swing (empty or inactive when none runs).
    const engine::Sequence& MeleeSwingTween() const { return meleeSwingTween_; }

    // -- hooks, in slot order after creation and the first frame --
    // Runs once, right after the weapon is mounted on a unit.
    virtual void OnInit() {}
    // Runs each frame while its hero stands on the board.
    virtual void WeaponUpdate() {}
    virtual float GetAttackDamageMultiplier() const { return 1.0f; }
    virtual float GetAttackDamageMultiplierAgainst(Monster* target) const { return 1.0f; }
    virtual float GetAttackSpeedMultiplier() const { return 1.0f; }
    virtual bool ShouldPlayMeleeSwing() const { return true; }
    virtual void OnAttackStarted() {}
    // True when the weapon did the attack itself: the attack type's routine is skipped.
    virtual bool TryPerformReplacementAttack(YingLing* attacker) { return false; }
    virtual void OnAttackFinished() {}
    // Read once when a spear attack launches; carried to every hit of that spear.
    virtual bool GetAttackHitEffectState() const { return false; }
    virtual void OnHitMonster(Monster* monster) {}
    // Defaults to the one-argument form.
    virtual void OnHitMonster(Monster* monster, bool attackHitEffectState) { OnHitMonster(monster); }
    virtual void OnKillMonster(Monster* monster) {}

    // Turns the swing part out by meleeSwingAngle and back as one sequence that dies with the
    // weapon; a swing still running is stopped first and the part restarts from home.
    void PlayMeleeSwing();

protected:
    // Finds the owner (a warning without one) and the swing part, and records its home rotation.
    void Awake() override;
    // Stops a running swing.
    void OnDestroy() override;

    engine::Ref<CommonAndHeChengBase> owner_;
    engine::Quaternion meleeVisualHomeRotation_ = engine::Quaternion::identity();
    engine::Sequence meleeSwingTween_;
};

}  // namespace game
