/*
 * Counts normal attacks and swaps the one after the quota for a thrown mace. The result of
 * TryPerformReplacementAttack tells the caller who handles the attack: false leaves it normal,
 * true means a mace has been launched. CreateMace takes the mace from the template, or builds a
 * bare object when the template cannot supply one.
 */
#include "game/heroes/DoubleMaces.h"

#include "game/heroes/DoubleMacesProjectile.h"
#include "game/heroes/WeaponRules.h"
#include "game/heroes/YingLing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

namespace {

constexpr const char* FALLBACK_NAME = "双锏弹射投射物";

}  // namespace

DoubleMaces::DoubleMaces() {
    weaponId = "双锏";
    weaponName = weaponId;
    weaponDescription = "每6次攻击，下一次普攻改为掷出双锏，在弹射范围内的敌人间弹射5次，优先弹射未命中的敌人。\n"
                        "专属：魔礼寿使用时弹射7次。";
    grade = WeaponGrade::白色;
    type = WeaponType::投掷;
    attackDamage = 1;
    attackSpeed = 0.0f;
    attackRadius = 0.0f;
}

bool DoubleMaces::TryPerformReplacementAttack(YingLing* attacker) {
    if (attacker == nullptr) return false;
    // With the default of 6, calls 1 to 6 raise the counter and return false, and call 7 tries to
    // throw. The counter goes back to 0 after a target is found, so a failed search leaves it at 6
    // and call 8 searches again.
    if (completedNormalAttacks_ < std::max(1, normalAttacksBeforeRicochet)) {
        ++completedNormalAttacks_;
        return false;
    }
    const engine::Vector3 origin = attacker->transform()->position();
    Monster* firstTarget = DoubleMacesProjectile::FindNearestTarget(origin, attacker->GetAttackRadius(), attacker->Faction);
    if (firstTarget == nullptr) return false;
    completedNormalAttacks_ = 0;
    DoubleMacesProjectile* mace = CreateMace(origin);
    const int hits = std::max(1, WeaponRules::OwnerIdIs(attacker, "魔礼寿") ? moLiShouRicochetCount : normalRicochetCount);
    mace->Launch(attacker, firstTarget, hits, ricochetRadius, projectileSpeed);
    return true;
}

DoubleMacesProjectile* DoubleMaces::CreateMace(const engine::Vector3& position) const {
    if (!projectilePrefab.empty() && engine::Templates::Exists(projectilePrefab)) {
        engine::GameObject* object =
            engine::Templates::Instantiate(projectilePrefab, position, engine::Quaternion::identity());
        if (object != nullptr) {
            object->SetActive(true);
            if (auto* mace = object->GetComponent<DoubleMacesProjectile>()) return mace;
            // This instance cannot act as a mace, so it is removed before the fallback is built;
            // otherwise it would stay behind in the scene.
            engine::Object::Destroy(object);
        }
    }
    engine::GameObject* bare = engine::GameObject::Create(FALLBACK_NAME);
    bare->transform()->SetPosition(position);
    return bare->AddComponent<DoubleMacesProjectile>();
}

}  // namespace game
