#include "game/enemies/MapBossPool.h"

#include "game/enemies/EnemyTree.h"
#include "game/enemies/MapBossController.h"
#include "game/enemies/Monster.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"

namespace game {

// What the template gives a new MapBossController before it wakes (its template settings; the
// Refs among them are found again on waking, as for a template that leaves them unset).
struct BossSettings {
    bool immuneToKnockback = true;
    std::string bossConfigName;
    std::string attackAnimationName;
    std::string walkAnimationName;
    std::string sealNeedlePrefab;
    std::string sealEffectPrefab;
    std::string sandstormEffectPrefab;

    void ReadFrom(const MapBossController& boss) {
        immuneToKnockback = boss.immuneToKnockback;
        bossConfigName = boss.bossConfigName;
        attackAnimationName = boss.attackAnimationName;
        walkAnimationName = boss.walkAnimationName;
        sealNeedlePrefab = boss.sealNeedlePrefab;
        sealEffectPrefab = boss.sealEffectPrefab;
        sandstormEffectPrefab = boss.sandstormEffectPrefab;
    }
    void ApplyTo(MapBossController& boss) const {
        boss.immuneToKnockback = immuneToKnockback;
        boss.bossConfigName = bossConfigName;
        boss.attackAnimationName = attackAnimationName;
        boss.walkAnimationName = walkAnimationName;
        boss.sealNeedlePrefab = sealNeedlePrefab;
        boss.sealEffectPrefab = sealEffectPrefab;
        boss.sandstormEffectPrefab = sandstormEffectPrefab;
    }
};

struct MapBossPool::Kind {
    std::string prefab;
    std::string rootName;   // as Instantiate names a copy
    // What the template gives a new Monster before it wakes.
    float HP = 0.0f;
    float moveSpeed = 0.0f;
    engine::Vector3 hurtEffectWorldOffset;
    engine::Vector3 stunEffectWorldOffset;
    bool immuneToKnockback = false;
    BossSettings boss;
    // A kept copy's root lacks its Monster and its MapBossController; blessing auras are left out.
    EnemyShape shape{2, &MapBossController::IsBlessingAura};
    std::vector<Entry*> idle;
};

struct MapBossPool::Entry {
    Kind* kind = nullptr;
    MapBossPool* pool = nullptr;
    engine::Ref<engine::GameObject> root;
    bool idle = false;
};

namespace {

constexpr const char* HOLDER_NAME = "Boss Pool";

// Every figure of the tree with its tracks emptied, or started over from its setup pose.
void ClearFigures(const engine::GameObject& object) {
    VisitFigures(object, false, [](engine::SkeletonAnimation* figure) {
        if (figure->animationState() != nullptr) figure->animationState()->ClearTracks();
        return false;
    });
}

void RestartFigures(const engine::GameObject& object) {
    VisitFigures(object, false, [](engine::SkeletonAnimation* figure) {
        figure->Restart();
        return false;
    });
}

// Whether every figure of the tree can be started over.
bool FiguresValid(const engine::GameObject& object) {
    return !VisitFigures(object, false, [](engine::SkeletonAnimation* figure) {
        return figure->skeletonDataAsset() && !figure->valid();
    });
}

}  // namespace

MapBossPool::MapBossPool() = default;

MapBossPool::~MapBossPool() {
    // Kept bosses go with the scene; the walking ones no longer come back.
    for (const auto& entry : entries_) entry->pool = nullptr;
}

MapBossPool::Kind* MapBossPool::FindKind(const std::string& prefab) const { return FindPoolKind(kinds_, prefab); }

int MapBossPool::IdleCount(const std::string& prefab) const {
    const Kind* kind = FindKind(prefab);
    return kind != nullptr ? static_cast<int>(kind->idle.size()) : 0;
}

engine::Transform* MapBossPool::Holder() { return PoolHolder(holder_, HOLDER_NAME); }

void MapBossPool::Adopt(MapBossController& boss, const std::string& prefab, engine::Object& owner) {
    engine::GameObject* root = boss.gameObject();
    const Monster* monster = root->GetComponent<Monster>();
    if (monster == nullptr || monster->UseCustomMovement() || root->transform()->parent() != nullptr) return;
    // A new controller finds its parts again on waking: only the ones it would find are kept.
    const engine::Transform* effect = root->transform()->Find(MapBossController::BlessingEffectChild);
    if (boss.bossSkeletonAnimation ||
        (boss.blessingSkillEffect && (effect == nullptr || boss.blessingSkillEffect.get() != effect->gameObject()))) {
        return;
    }
    if (monster->HealthSlider() == nullptr || monster->HealthSlider() != root->GetComponentInChildren<engine::Slider>(true)) {
        return;
    }
    Kind* kind = FindKind(prefab);
    if (kind == nullptr) {
        auto made = std::make_unique<Kind>();
        made->prefab = prefab;
        made->rootName = engine::Templates::NameOf(prefab);
        made->HP = monster->HP;
        made->moveSpeed = monster->MoveSpeed();
        made->hurtEffectWorldOffset = monster->HurtEffectWorldOffset();
        made->stunEffectWorldOffset = monster->StunEffectWorldOffset();
        made->immuneToKnockback = monster->ImmuneToKnockback();
        made->boss.ReadFrom(boss);
        made->shape.Collect(*root);
        kind = kinds_.emplace_back(std::move(made)).get();
    } else if (!kind->shape.Matches(*root)) {
        return;
    }
    if (root->name() != kind->rootName) return;

    Entry* entry = nullptr;
    for (const auto& each : entries_) {
        if (!each->idle && !each->root) {
            entry = each.get();
            break;
        }
    }
    if (entry == nullptr) entry = entries_.emplace_back(std::make_unique<Entry>()).get();
    entry->kind = kind;
    entry->pool = this;
    entry->root = root;
    entry->idle = false;
    owner_ = &owner;
    root->ReserveName(NameRoom);
    boss.SetPoolEntry(entry, &owner);
}

void MapBossPool::Prewarm(const std::string& prefab, int count, bool withBlessingAura, engine::Object& owner) {
    for (int made = IdleCount(prefab); made < count; ++made) {
        engine::GameObject* copy = engine::Templates::Instantiate(prefab, engine::Vector3::zero(), engine::Quaternion::identity());
        MapBossController* boss = copy != nullptr ? copy->GetComponent<MapBossController>() : nullptr;
        if (boss == nullptr) {
            if (copy != nullptr) engine::Object::DestroyImmediate(copy);
            return;
        }
        Adopt(*boss, prefab, owner);
        if (boss->PoolEntry() == nullptr || !Accept(*copy, owner)) {
            engine::Object::DestroyImmediate(copy);
            return;
        }
        // Made now, so the boss's first blessing set-up finds it, and the world's circle with it.
        if (withBlessingAura) {
            MapBossController::BlessingCircle();
            MapBossController::AddBlessingAura(*copy)->SetActive(false);
        }
        copy->SetActive(false);
        KeepNow(*copy);
    }
}

MapBossController* MapBossPool::Take(const std::string& prefab, const engine::Vector3& position) {
    Kind* kind = FindKind(prefab);
    if (kind == nullptr) return nullptr;
    while (!kind->idle.empty()) {
        Entry* entry = kind->idle.back();
        kind->idle.pop_back();
        entry->idle = false;
        engine::GameObject* root = entry->root.get();
        if (root == nullptr || root->IsPendingDestroy()) continue;
        // Whatever changed it while it waited (a part destroyed late) sends it away.
        engine::Slider* healthBar = root->GetComponentInChildren<engine::Slider>(true);
        if (!kind->shape.Matches(*root, true) || healthBar == nullptr || !FiguresValid(*root)) {
            engine::Object::Destroy(root);
            continue;
        }
        root->TakeNewIdentities();
        entry->root = root;
        root->SetName(kind->rootName);
        engine::Transform* transform = root->transform();
        transform->SetParent(nullptr, false);
        transform->SetPosition(position);
        transform->SetRotation(engine::Quaternion::identity());
        // The figures start over from their setup pose, as a new copy's do.
        RestartFigures(*root);
        // A new Monster and controller as the template makes them; they wake with the object.
        auto* monster = root->AddComponent<Monster>();
        monster->HP = kind->HP;
        monster->SetMoveSpeed(kind->moveSpeed);
        monster->SetHurtEffectWorldOffset(kind->hurtEffectWorldOffset);
        monster->SetStunEffectWorldOffset(kind->stunEffectWorldOffset);
        monster->SetImmuneToKnockback(kind->immuneToKnockback);
        monster->SetHealthSlider(healthBar);
        auto* boss = root->AddComponent<MapBossController>();
        kind->boss.ApplyTo(*boss);
        boss->SetPoolEntry(entry, owner_.get());
        root->SetActive(true);
        return boss;
    }
    return nullptr;
}

void MapBossPool::Release(MapBossController& boss) {
    static constexpr engine::KeepHooks HOOKS{&MapBossPool::Accept, &MapBossPool::Keep};
    // The owner first: once it is gone, so is the pool with its entries.
    engine::Object* owner = boss.PoolOwner();
    const Entry* entry = boss.PoolEntry();
    const bool pooled = owner != nullptr && entry != nullptr && entry->pool != nullptr;
    KeepOrDestroy(*boss.gameObject(), pooled ? owner : nullptr, HOOKS);
}

bool MapBossPool::Accept(engine::GameObject& object, engine::Object&) {
    const MapBossController* boss = ComponentOn<MapBossController>(object);
    Entry* entry = boss != nullptr ? boss->PoolEntry() : nullptr;
    if (entry == nullptr || entry->pool == nullptr || entry->idle || entry->root.get() != &object) return false;
    if (ComponentOn<Monster>(object) == nullptr || object.transform()->parent() != nullptr) return false;
    return HasUnitScale(object) && entry->kind->shape.Matches(object);
}

void MapBossPool::Keep(engine::GameObject& object, engine::Object&) { KeepNow(object); }

void MapBossPool::KeepNow(engine::GameObject& object) {
    MapBossController* boss = ComponentOn<MapBossController>(object);
    Entry* entry = boss->PoolEntry();
    // The controller and the Monster end as destroyed ones do; the next life gets new ones.
    engine::Object::DestroyImmediate(boss);
    engine::Object::DestroyImmediate(ComponentOn<Monster>(object));
    ClearFigures(object);
    // Whoever held the boss or any part of it sees them gone.
    object.TakeNewIdentities();
    entry->root = &object;
    object.transform()->SetParent(entry->pool->Holder(), false);
    entry->idle = true;
    entry->kind->idle.push_back(entry);
}

}  // namespace game
