/*
 * Arms a pagoda on every period-th attack and drops it at the first usable hit that follows.
 * OnAttackStarted advances the count and sets both flags, and OnHitMonster reads them and spends
 * the summon, so an attack has to be started before its hits are reported. The stunning is left to
 * the zone, which Initialize sets going.
 */
#include "game/heroes/ExquisitePagoda.h"

#include "game/enemies/Monster.h"
#include "game/heroes/ExquisitePagodaStunZone.h"
#include "game/heroes/WeaponRules.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

ExquisitePagoda::ExquisitePagoda() {
    weaponId = "玲珑宝塔";
    weaponName = weaponId;
    weaponDescription = "每6次攻击会召唤一个宝塔，对命中区域内敌人造成3秒晕眩。\n专属：托塔天王的专属宝物";
    grade = WeaponGrade::金色;
    type = WeaponType::剑;
    attackDamage = 1;
    attackSpeed = 0.0f;
    attackRadius = 0.0f;
}

void ExquisitePagoda::OnInit() {
    attackCount_ = 0;
    summonOnCurrentAttack_ = false;
    summonedOnCurrentAttack_ = false;
}

void ExquisitePagoda::OnAttackStarted() {
    ++attackCount_;
    const int period =
        std::max(1, WeaponRules::OwnerIdIs(Owner(), "托塔天王") ? tuoTaTianWangAttacksPerSummon : attacksPerSummon);
    // Both flags are rewritten here, so an armed summon that met no hit is lost when the next
    // attack starts. With a period of 6, attacks 6 and 12 arm one; with 5, attacks 5 and 10.
    summonedOnCurrentAttack_ = false;
    summonOnCurrentAttack_ = attackCount_ % period == 0;
}

void ExquisitePagoda::OnHitMonster(Monster* monster) {
    const CommonAndHeChengBase* owner = Owner();
    if (!summonOnCurrentAttack_ || summonedOnCurrentAttack_ || monster == nullptr || owner == nullptr) return;
    if (pagodaPrefab.empty() || !engine::Templates::Exists(pagodaPrefab)) return;
    // Marked before the instance is made, so a failed creation or a missing component also spends
    // this summon, and further hits of the attack do not repeat the attempt.
    summonedOnCurrentAttack_ = true;
    const engine::Vector3 at = monster->transform()->position();
    const engine::Vector3 position(at.x, at.y, owner->transform()->position().z);
    engine::GameObject* object = engine::Templates::Instantiate(pagodaPrefab, position, engine::Quaternion::identity());
    if (object == nullptr) return;
    object->SetActive(true);
    auto* zone = object->GetComponent<ExquisitePagodaStunZone>();
    if (zone == nullptr) {
        engine::Log::Warning("[玲珑宝塔] 宝塔模板 " + std::string(pagodaPrefab) + " 没有 ExquisitePagodaStunZone 组件。", this);
        engine::Object::Destroy(object);
        return;
    }
    zone->Initialize(owner->Faction, pagodaDuration, pagodaStunRadius);
}

}  // namespace game
