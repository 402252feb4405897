#pragma once
// What the heroes' effect objects (sword qi, beast, fire wheel, stun zone) share: making one from
// the template its hero names, and sweeping the live monsters along one step of a flight.
//
// Without a usable template an effect still does its work: a bare, invisible object named after
// the effect class carries only the effect component, and a warning says so.

#include "game/enemies/Monster.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "game/match/GameManager.h"
#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace game::HeroEffects {

// An instance of templatePath at position with no rotation, active, at the scene root; or the bare
// object fallbackName at fallbackPosition when the path is empty, names no template, or the
// template lacks TEffect. madeFromTemplate, when given, tells which.
template <class TEffect>
TEffect* Spawn(const YingLing& owner, std::string_view templatePath, const engine::Vector3& position,
               const char* fallbackName, const engine::Vector3& fallbackPosition, bool* madeFromTemplate = nullptr) {
    if (madeFromTemplate != nullptr) *madeFromTemplate = false;
    if (!templatePath.empty()) {
        engine::GameObject* object =
            engine::Templates::Instantiate(templatePath, position, engine::Quaternion::identity());
        if (object != nullptr) {
            object->SetActive(true);
            if (auto* effect = object->GetComponent<TEffect>()) {
                if (madeFromTemplate != nullptr) *madeFromTemplate = true;
                return effect;
            }
            engine::Object::Destroy(object);
        }
    }
    engine::Log::Warning("英灵 " + owner.ItemName + " 的特效模板 " + std::string(templatePath) + " 不存在或没有 " + fallbackName +
                             " 组件，改用无外观的 " + fallbackName + "。",
                         &owner);
    engine::GameObject* fallback = engine::GameObject::Create(fallbackName);
    fallback->transform()->SetPosition(fallbackPosition);
    return fallback->AddComponent<TEffect>();
}

// The same with the fallback object at the template's position.
template <class TEffect>
TEffect* Spawn(const YingLing& owner, std::string_view templatePath, const engine::Vector3& position,
               const char* fallbackName) {
    return Spawn<TEffect>(owner, templatePath, position, fallbackName, position);
}

inline bool Contains(const std::vector<engine::Ref<Monster>>& monsters, const Monster* monster) {
    return std::any_of(monsters.begin(), monsters.end(),
                       [monster](const engine::Ref<Monster>& listed) { return listed.get() == monster; });
}

// One step p → q of a flight: each live monster of `side` not in alreadyHit that the segment hit
// test touches within hitRadius joins alreadyHit, then hit(monster) runs. A hit may kill and so
// change the live list: the sweep walks `snapshot`, a copy kept by the caller to reuse its storage.
// Nothing without a match manager.
template <class THit>
void SweepStep(GridFaction side, const engine::Vector3& p, const engine::Vector3& q, float hitRadius,
               std::vector<engine::Ref<Monster>>& alreadyHit, std::vector<engine::Ref<Monster>>& snapshot,
               THit&& hit) {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    snapshot.assign(manager->currentWaveMonsters.begin(), manager->currentWaveMonsters.end());
    for (const engine::Ref<Monster>& entry : snapshot) {
        Monster* monster = entry.get();
        if (monster == nullptr || monster->Faction != side || Contains(alreadyHit, monster)) continue;
        if (!YingLingWeaponProjectile::SegmentHitTest(p, q, monster->transform()->position(), hitRadius)) continue;
        alreadyHit.emplace_back(monster);
        hit(*monster);
    }
    snapshot.clear();
}

// Shows or hides an effect's visual: its own object when it has one, the component alone when it
// sits on the effect's object (hiding that would end the effect's routines).
inline void SetVisualShown(engine::Component& visual, const engine::Component& effect, bool shown) {
    if (visual.gameObject() == effect.gameObject()) {
        visual.SetEnabled(shown);
    } else {
        visual.gameObject()->SetActive(shown);
    }
}

// Turns a flying effect about the depth axis to the direction's angle plus 90 degrees.
inline engine::Quaternion FlightRotation(const engine::Vector3& direction) {
    return engine::Quaternion::Euler(0.0f, 0.0f, engine::Mathf::Atan2Deg(direction.y, direction.x) + 90.0f);
}

}  // namespace game::HeroEffects
