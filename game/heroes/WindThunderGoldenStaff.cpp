/*
 * Turns a hit reported during the staff's own attack into a chance of a shockwave. The flag set by
 * the attack callbacks gates the roll, and the spawned object receives the owner and a damage
 * figure fixed at that moment.
 */
#include "game/heroes/WindThunderGoldenStaff.h"

#include "game/enemies/Monster.h"
#include "game/heroes/WeaponRules.h"
#include "game/heroes/WindThunderShockwaveExplosion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

WindThunderGoldenStaff::WindThunderGoldenStaff() {
    weaponId = "风雷黄金棍";
    weaponName = weaponId;
    weaponDescription = "每次攻击有15%概率造成范围伤害，一圈环形冲击波炸开。专属：雷震子使用黄金棍时得心应手。";
    grade = WeaponGrade::金色;
    element = WeaponElement::雷电;
    type = WeaponType::剑;
    attackDamage = 1;
    attackSpeed = 0.0f;
    attackRadius = 0.0f;
}

void WindThunderGoldenStaff::OnHitMonster(Monster* monster) {
    CommonAndHeChengBase* owner = Owner();
    if (!isResolvingNormalAttack_ || owner == nullptr || monster == nullptr) return;
    const float chance = WeaponRules::OwnerIdIs(owner, "雷震子") ? leiZhenZiTriggerChance : triggerChance;
    if (!WeaponRules::RollClamped(chance)) return;
    // 40 attack damage at multiplier 1 gives a wave of 40; a negative product becomes 0, and then
    // nothing is spawned.
    const float damage = std::max(0.0f, owner->GetAttackDamage() * shockwaveDamageMultiplier);
    if (damage == 0.0f || shockwavePrefab.empty() || !engine::Templates::Exists(shockwavePrefab)) return;
    engine::GameObject* object =
        engine::Templates::Instantiate(shockwavePrefab, monster->transform()->position(), engine::Quaternion::identity());
    if (object == nullptr) return;
    object->SetActive(true);
    if (auto* shockwave = object->GetComponent<WindThunderShockwaveExplosion>()) {
        // The wave harms nobody until this call gives it an owner and damage.
        shockwave->Initialize(owner, damage);
    } else {
        // Without the component nothing here would time the object out.
        engine::Object::Destroy(object);
    }
}

}  // namespace game
