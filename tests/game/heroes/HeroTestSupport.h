#pragma once
// Test doubles for the mythological heroes: a weapon that records every hook it hears, a plain
// hero, skeleton data for hero bodies, and a battlefield fixture (the attacking-unit board) with
// helpers to make heroes and arm them.

#include "game/enemies/Monster.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "game/match/GirdRoadPath.h"
#include "tests/game/heroes/UnitTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace herotest {

// Records the hooks in the order they ran: "started", "replaced", "finished", "hit <monster>",
// "hit <monster> <flag>", "kill <monster>", "update".
class RecordingWeapon : public game::WeaponBase {
public:
    std::vector<std::string> calls;
    bool replaceAttack = false;
    bool hitEffectState = false;
    bool recordUpdates = false;
    float damageMultiplier = 1.0f;
    // Damage factor against a monster by its name; 1 for the others.
    std::map<std::string, float> damageAgainst;

    float GetAttackDamageMultiplier() const override { return damageMultiplier; }
    float GetAttackDamageMultiplierAgainst(game::Monster* target) const override {
        const auto it = target != nullptr ? damageAgainst.find(target->name()) : damageAgainst.end();
        return it != damageAgainst.end() ? it->second : 1.0f;
    }
    void OnAttackStarted() override { calls.push_back("started"); }
    bool TryPerformReplacementAttack(game::YingLing* attacker) override {
        if (replaceAttack) calls.push_back("replaced");
        return replaceAttack;
    }
    void OnAttackFinished() override { calls.push_back("finished"); }
    bool GetAttackHitEffectState() const override { return hitEffectState; }
    void OnHitMonster(game::Monster* monster) override { calls.push_back("hit " + monster->name()); }
    void OnHitMonster(game::Monster* monster, bool state) override {
        calls.push_back("hit " + monster->name() + (state ? " on" : " off"));
    }
    void OnKillMonster(game::Monster* monster) override { calls.push_back("kill " + monster->name()); }
    void WeaponUpdate() override {
        if (recordUpdates) calls.push_back("update");
    }
};

inline constexpr const char* RecordingWeaponTemplate = "Test/RecordingWeapon";

// Registers the recording weapon's template with a type and flat values of 0 (so the hero's
// numbers are its level values).
inline void RegisterRecordingWeapon(game::WeaponType type, const char* path = RecordingWeaponTemplate) {
    engine::Templates::Register(path, [type](engine::GameObject& root) {
        auto* weapon = root.AddComponent<RecordingWeapon>();
        weapon->weaponId = "记录武器";
        weapon->type = type;
        weapon->attackDamage = 0;
        weapon->attackSpeed = 0.0f;
        weapon->attackRadius = 0.0f;
    });
}

// Exposes the protected helpers so tests can drive them.
class TestHero : public game::YingLing {
public:
    using YingLing::AttackThrowing;
    using YingLing::AttackWithType;
    using YingLing::BeginSkillAnimation;
    using YingLing::BeginSkillCooldown;
    using YingLing::CreateProjectile;
    using YingLing::FindEnemiesOrderedByPathProgress;
    using YingLing::HasSkillTargetInRange;
    using YingLing::StrikeMonster;
    using YingLing::ThrowingFirePosition;
    using YingLing::TickSkillCooldown;
    using YingLing::WaitForSkillPreDelay;
};

// A body with an idle loop and attack and skill animations of the given lengths.
inline std::shared_ptr<engine::SkeletonData> MakeBodyData(float attackSeconds = 1.0f, float skillSeconds = 1.0f) {
    auto data = std::make_shared<engine::SkeletonData>();
    engine::SkeletonPart part;
    part.name = "body";
    data->AddPart(part);
    for (const auto& [name, seconds] : {std::pair<const char*, float>{"idle", 1.0f}, {"atk", attackSeconds},
                                        {"skill", skillSeconds}, {"idle2", 1.0f}, {"atk2", 0.5f}}) {
        engine::SkeletonClip clip;
        clip.name = name;
        clip.duration = seconds;
        data->AddAnimation(clip);
    }
    data->Finish();
    return data;
}

class HeroTest : public unittest::UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        for (const game::WeaponType type : {game::WeaponType::枪, game::WeaponType::投掷, game::WeaponType::剑,
                                            game::WeaponType::鞭}) {
            RegisterRecordingWeapon(type, WeaponTemplate(type));
        }
    }

    static const char* WeaponTemplate(game::WeaponType type) {
        switch (type) {
            case game::WeaponType::枪: return "Test/RecordingSpear";
            case game::WeaponType::投掷: return "Test/RecordingThrow";
            case game::WeaponType::剑: return "Test/RecordingSword";
            case game::WeaponType::鞭: return "Test/RecordingWhip";
        }
        return RecordingWeaponTemplate;
    }

    // A hero with one level of values, of the default type, not yet placed.
    TestHero* MakeHero(float damage, float speed, float radius, game::WeaponType type = game::WeaponType::剑,
                       const std::string& name = "Hero", game::GridFaction side = game::GridFaction::Player) {
        engine::GameObject* object = engine::GameObject::Create(name);
        auto* hero = object->AddComponent<TestHero>();
        hero->Faction = side;
        hero->Id = "TestHero";
        hero->ItemName = name;
        hero->attackDamage = {damage};
        hero->attackSpeed = {speed};
        hero->attackRadius = {radius};
        hero->defaultAttackType = type;
        return hero;
    }
    // The same with a skeletal body (added before the hero, so it wakes first).
    TestHero* MakeHeroWithBody(float damage, float speed, float radius, float attackSeconds,
                               game::WeaponType type = game::WeaponType::剑, const std::string& name = "Hero") {
        engine::GameObject* object = engine::GameObject::Create(name);
        engine::GameObject* bodyObject = engine::GameObject::Create("Body", object);
        auto* body = bodyObject->AddComponent<engine::SkeletonAnimation>();
        body->SetSkeletonDataAsset(MakeBodyData(attackSeconds));
        body->Initialize(false);
        auto* hero = object->AddComponent<TestHero>();
        hero->characterSkeletonAnimation = body;
        hero->Id = "TestHero";
        hero->ItemName = name;
        hero->attackDamage = {damage};
        hero->attackSpeed = {speed};
        hero->attackRadius = {radius};
        hero->defaultAttackType = type;
        hero->PlayIdleAnimation();
        return hero;
    }
    // Mounts a recording weapon of the type and hands it back.
    RecordingWeapon* Arm(game::YingLing* hero, game::WeaponType type) {
        hero->ApplyWeapon(WeaponTemplate(type));
        return dynamic_cast<RecordingWeapon*>(hero->Weapon());
    }
    // The road builder publishes the roads one frame after it starts.
    game::GirdRoadPath* AddRoadPath() {
        auto* roadPath = board->gameObject()->AddComponent<game::GirdRoadPath>();
        StepFrames(2, unittest::FRAME);
        return roadPath;
    }
    static std::vector<game::YingLingWeaponProjectile*> Projectiles() {
        return engine::FindObjectsOfType<game::YingLingWeaponProjectile>();
    }
    static std::vector<std::string> Names(const std::vector<engine::Ref<game::Monster>>& monsters) {
        std::vector<std::string> names;
        for (const auto& monster : monsters) names.push_back(monster ? monster->name() : "<gone>");
        return names;
    }
};

}  // namespace herotest
