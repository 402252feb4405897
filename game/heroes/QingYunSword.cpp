/*
 * Decides at the start of an attack whether it is a sword-intent attack, and lets the hits
 * reported afterwards read that decision. OnAttackStarted drives the counters and the flag;
 * OnHitMonster acts on the flag by launching the visual and dealing the bonus. The visual is
 * optional, and the damage does not wait for it.
 */
#include "game/heroes/QingYunSword.h"

#include "game/enemies/Monster.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/QingYunSwordQiEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

QingYunSword::QingYunSword() {
    weaponId = "青云剑";
    weaponName = weaponId;
    weaponDescription = "每攻击10次后，接下来的两次攻击触发剑意，造成当前英雄攻击力3倍的伤害。";
    grade = WeaponGrade::蓝色;
    type = WeaponType::剑;
    attackDamage = 4;
}

// The counts are used as configured: a trigger count of 0 or less never returns the counter to 0.
void QingYunSword::OnAttackStarted() {
    if (pendingSwordIntentAttacks_ > 0) {
        // With 10 and 2, attacks 11 and 12 take this branch and attack 13 counts as 1 again.
        --pendingSwordIntentAttacks_;
        isSwordIntentAttack_ = true;
        return;
    }
    isSwordIntentAttack_ = false;
    ++normalAttackCount_;
    if (normalAttackCount_ == attacksToTrigger) {
        normalAttackCount_ = 0;
        pendingSwordIntentAttacks_ = swordIntentAttackCount;
    }
}

int QingYunSword::BonusDamage() const {
    const CommonAndHeChengBase* owner = Owner();
    const float base = owner != nullptr ? owner->GetAttackDamage() : static_cast<float>(attackDamage);
    // The ordinary hit already dealt one share, so only the rest is added: damage 4 at factor 3
    // gives a bonus of 8, 12 in all.
    const float bonus = base * (swordIntentDamageMultiplier - 1.0f);
    return std::max(1, engine::Mathf::RoundToInt(bonus));
}

void QingYunSword::OnHitMonster(Monster* monster) {
    if (!isSwordIntentAttack_ || monster == nullptr) return;
    // Launched first, as the damage may remove the monster whose position the visual needs.
    LaunchSwordQi(*monster);
    monster->TakeDamage(BonusDamage());
}

void QingYunSword::LaunchSwordQi(const Monster& monster) const {
    const CommonAndHeChengBase* owner = Owner();
    if (owner == nullptr || swordQiPrefab.empty() || !engine::Templates::Exists(swordQiPrefab)) return;
    const engine::Vector3 start = owner->transform()->position();
    engine::GameObject* object = engine::Templates::Instantiate(swordQiPrefab, start, engine::Quaternion::identity());
    if (object == nullptr) return;
    object->SetActive(true);
    auto* swordQi = object->GetComponent<QingYunSwordQiEffect>();
    if (swordQi == nullptr) {
        // An instance without the effect component would have nothing to move or remove it.
        engine::Object::Destroy(object);
        return;
    }
    swordQi->Launch(start, monster.transform()->position(), swordQiSpeed);
}

}  // namespace game
