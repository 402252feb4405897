#pragma once
// Helpers for the tests of the mythological hero kinds: heroes of a kind built the way their
// template builds them (fields set before they wake), the player's road published in world
// space, skeletons of named clips, and monsters that carry a collider for trigger effects.

#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"
#include "tests/game/heroes/HeroTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mythtest {

// Skeleton data with one part and the named clips.
inline std::shared_ptr<engine::SkeletonData> MakeSkeleton(const std::vector<std::pair<std::string, float>>& clips) {
    auto data = std::make_shared<engine::SkeletonData>();
    engine::SkeletonPart part;
    part.name = "part";
    data->AddPart(part);
    for (const auto& [name, seconds] : clips) {
        engine::SkeletonClip clip;
        clip.name = name;
        clip.duration = seconds;
        data->AddAnimation(clip);
    }
    data->Finish();
    return data;
}

// A child skeleton `name` under parent.
inline engine::SkeletonAnimation* AddSkeleton(engine::GameObject& parent, const std::string& name,
                                              std::shared_ptr<engine::SkeletonData> data) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent);
    auto* skeleton = object->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset(std::move(data));
    return skeleton;
}

struct HeroSpec {
    float damage = 10.0f;
    float speed = 1.0f;
    float radius = 2.5f;
    game::WeaponType type = game::WeaponType::剑;
    std::string name = "Hero";
    game::GridFaction side = game::GridFaction::Player;
    // A body with idle, atk and skill clips; none by default, so attacks and skills land at once.
    bool withBody = false;
    float attackSeconds = 0.5f;
    float skillSeconds = 0.8f;
};

class MythHeroTest : public herotest::HeroTest {
protected:
    // A hero of THero built like a template: the fields and parts first, then it wakes.
    template <class THero>
    THero* MakeKind(const HeroSpec& spec, const std::function<void(engine::GameObject&, THero&)>& setup = {}) {
        THero* made = nullptr;
        engine::Templates::Build(spec.name, [&](engine::GameObject& root) {
            engine::SkeletonAnimation* body = nullptr;
            if (spec.withBody) {
                body = AddSkeleton(root, "Body", herotest::MakeBodyData(spec.attackSeconds, spec.skillSeconds));
            }
            THero* hero = root.AddComponent<THero>();
            hero->characterSkeletonAnimation = body;
            hero->Faction = spec.side;
            hero->Id = spec.name;
            hero->ItemName = spec.name;
            hero->attackDamage = {spec.damage};
            hero->attackSpeed = {spec.speed};
            hero->attackRadius = {spec.radius};
            hero->defaultAttackType = spec.type;
            if (setup) setup(root, *hero);
            made = hero;
        });
        return made;
    }
    // The player's road (the bottom row, left to right) in world space, as the road builder
    // publishes it.
    void PublishPlayerRoad() {
        manager->roadPathWorldSpace.clear();
        for (int x = 0; x < 6; ++x) manager->roadPathWorldSpace.push_back(CellCentre(x, 0));
    }
    // A monster with a round collider, for effects that find monsters by trigger.
    game::Monster* AddMonsterWithCollider(const std::string& name, int x, int y,
                                          game::GridFaction side = game::GridFaction::Player, float health = 1000.0f,
                                          engine::Vector3 offset = engine::Vector3::zero()) {
        game::Monster* monster = AddMonster(name, x, y, side, health, offset);
        monster->gameObject()->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
        return monster;
    }
    static float Lost(const game::Monster* monster) { return monster->MaxHP() - monster->HP; }
    // Ids of the live objects of a component type, to tell new ones from old.
    template <class T>
    static std::set<uint64_t> LiveIds() {
        std::set<uint64_t> ids;
        for (const T* component : engine::FindObjectsOfType<T>()) ids.insert(component->GetInstanceID());
        return ids;
    }
};

}  // namespace mythtest
