#pragma once
// Test support for the seventeen weapon kinds: heroes on the attacking-unit board armed with a
// shipped weapon template, one resolved attack with the weapon's hook cycle, skeleton effects of
// named clips, and the clock.

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponTemplates.h"
#include "game/heroes/YingLing.h"
#include "tests/game/heroes/HeavenlyHostTestSupport.h"
#include "tests/game/heroes/HeroTestSupport.h"
#include "tests/game/heroes/MythHeroTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

#include <string>

namespace weaponkindtest {

// A hero kind whose weapon-cycle attack a test can run.
template <class THero>
class Attacking : public heavenlytest::Opened<THero> {
public:
    using THero::AttackWithType;
    using THero::StrikeMonster;
};

class WeaponKindTest : public heavenlytest::HeavenlyHeroTest {
protected:
    // Mounts an instance of the shipped template of kind and hands back its weapon as TWeapon. The
    // weapon's flat speed is dropped unless kept, so the hero's own timer stays quiet and only the
    // test attacks.
    template <class TWeapon>
    static TWeapon* ArmWith(game::YingLing* hero, const std::string& kind, bool keepSpeed = false) {
        hero->ApplyWeapon(game::WeaponTemplates::TemplatePath(kind));
        auto* weapon = dynamic_cast<TWeapon*>(hero->Weapon());
        if (weapon != nullptr && !keepSpeed) weapon->attackSpeed = 0.0f;
        return weapon;
    }
    // A placed test hero on cell (x, 1) with one level of values and a slow timer.
    herotest::TestHero* PlacedHero(float damage = 10.0f, float radius = 2.5f,
                                   game::WeaponType type = game::WeaponType::剑, const std::string& name = "Hero",
                                   int x = 2) {
        herotest::TestHero* hero = MakeHero(damage, 0.01f, radius, type, name);
        hero->Id = name;
        Place(hero, x, 1);
        return hero;
    }
    // A placed hero of a kind (its class matters to the weapon) on cell (2, 1).
    template <class THero>
    Attacking<THero>* PlacedKind(float damage = 10.0f, float radius = 2.5f, const std::string& id = "Hero") {
        engine::GameObject* object = engine::GameObject::Create(id);
        auto* hero = object->AddComponent<Attacking<THero>>();
        hero->Faction = game::GridFaction::Player;
        hero->Id = id;
        hero->ItemName = id;
        hero->attackDamage = {damage};
        hero->attackSpeed = {0.01f};
        hero->attackRadius = {radius};
        Place(hero, 2, 1);
        return hero;
    }
    // One resolved attack of the hero's current type with the weapon's hook cycle.
    template <class THero>
    static void Attack(THero* hero, int times = 1) {
        for (int i = 0; i < times; ++i) hero->AttackWithType(hero->CurrentAttackType(), false);
    }
    static float Now() { return engine::Time::time(); }
    // The name of the animation on track 0 of a skeleton ("" without one).
    static std::string Playing(const engine::SkeletonAnimation* skeleton) {
        if (skeleton == nullptr || skeleton->animationState() == nullptr) return "";
        const engine::TrackEntryPtr entry = skeleton->animationState()->GetCurrent(0);
        return entry ? entry->animationName() : "";
    }
};

}  // namespace weaponkindtest
