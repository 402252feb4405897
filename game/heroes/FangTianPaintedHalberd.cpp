/*
 * Rolls at the start of an attack for a dragon that is sent along the road of the owner's side.
 * OnAttackStarted returns quietly when the owner, manager, template, roll, road or damage rules it
 * out. Otherwise it creates the dragon at the road's first point and hands the path, speed, hit
 * radius and damage to Play.
 */
#include "game/heroes/FangTianPaintedHalberd.h"

#include "game/heroes/FangTianPaintedHalberdDragon.h"
#include "game/heroes/WeaponRules.h"
#include "game/match/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>

namespace game {

FangTianPaintedHalberd::FangTianPaintedHalberd() {
    weaponId = "方天画戟";
    weaponName = weaponId;
    weaponDescription = "戟出如龙，每次攻击有10%召唤雷龙，对所有敌人进行无差别攻击。专属：敖丙使用方天画戟时更容易召唤雷龙。";
    grade = WeaponGrade::白色;
    element = WeaponElement::雷电;
    type = WeaponType::枪;
    attackDamage = 1;
    attackSpeed = 0.0f;
    attackRadius = 0.0f;
}

void FangTianPaintedHalberd::OnAttackStarted() {
    CommonAndHeChengBase* owner = Owner();
    const GameManager* manager = GameManager::Instance();
    if (owner == nullptr || lightningDragonPrefab.empty() || manager == nullptr) return;
    if (!engine::Templates::Exists(lightningDragonPrefab)) return;
    const float chance = WeaponRules::OwnerIdIs(owner, "敖丙") ? aoBingSummonChance : summonChance;
    if (!WeaponRules::RollClamped(chance)) return;
    const std::vector<engine::Vector3>& road =
        owner->Faction == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    // A path needs two points to lead anywhere, and the check also guards road.front() below
    // against an empty list.
    if (road.size() < 2) return;
    // Worked out once at the summon: attack damage 20 at 150 percent gives 30. A negative
    // percentage counts as 0.
    const float damage = owner->GetAttackDamage() * std::max(0.0f, lightningDragonDamagePercent) / 100.0f;
    // The negated form turns away NaN as well as zero and negative damage.
    if (!(damage > 0.0f)) return;
    engine::GameObject* object =
        engine::Templates::Instantiate(lightningDragonPrefab, road.front(), engine::Quaternion::identity());
    if (object == nullptr) return;
    object->SetActive(true);
    auto* dragon = object->GetComponent<FangTianPaintedHalberdDragon>();
    if (dragon == nullptr) {
        engine::Log::Warning("[方天画戟] 雷龙模板 " + std::string(lightningDragonPrefab) + " 没有 FangTianPaintedHalberdDragon 组件。", this);
        engine::Object::Destroy(object);
        return;
    }
    dragon->Play(owner, road, lightningDragonSpeed, lightningDragonHitRadius, damage);
}

}  // namespace game
