#pragma once
// The weapon component of an attacking unit, on its own object under the unit. Its flat values
// add to the unit's level damage, speed and radius; its multipliers scale them; its hit and kill
// hooks hear the unit's blows. Weapon kinds derive from it and override the virtual operations.

#include "engine/core/Component.h"

#include <cstdint>
#include <string>

namespace game {

class Monster;

enum class WeaponGrade : int32_t { 白色 = 0, 绿色 = 1, 蓝色 = 2, 紫色 = 3, 金色 = 4 };

class WeaponBase : public engine::Component {
public:
    std::string weaponId;                  // compared after WeaponIdUtility::Normalize
    WeaponGrade grade = WeaponGrade::白色;
    // Flat values added to the owner's level values.
    int attackDamage = 1;
    float attackSpeed = 1.0f;    // attacks per second
    float attackRadius = 1.0f;   // world units

    const std::string& WeaponId() const { return weaponId; }
    WeaponGrade Grade() const { return grade; }
    int AttackDamage() const { return attackDamage; }
    virtual float AttackSpeed() const { return attackSpeed; }
    float AttackRadius() const { return attackRadius; }

    // Runs once, right after the weapon is mounted on a unit.
    virtual void OnInit() {}
    virtual float GetAttackDamageMultiplier() const { return 1.0f; }
    virtual float GetAttackDamageMultiplierAgainst(Monster* target) const { return 1.0f; }
    virtual float GetAttackSpeedMultiplier() const { return 1.0f; }
    virtual void OnHitMonster(Monster* monster) {}
    // Defaults to the one-argument form.
    virtual void OnHitMonster(Monster* monster, bool attackHitEffectState) { OnHitMonster(monster); }
    virtual void OnKillMonster(Monster* monster) {}
};

}  // namespace game
