#include "game/enemies/MonsterPool.h"

#include "game/enemies/EnemyTree.h"
#include "game/enemies/MapBossController.h"
#include "game/enemies/Monster.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"

#include <algorithm>

namespace game {

struct MonsterPool::Kind {
    std::string prefab;
    std::string rootName;            // as Instantiate names a copy
    // What the template gives a new Monster before it wakes.
    float HP = 0.0f;
    float moveSpeed = 0.0f;
    engine::Vector3 hurtEffectWorldOffset;
    engine::Vector3 stunEffectWorldOffset;
    bool immuneToKnockback = false;
    // A kept copy's root lacks its Monster.
    EnemyShape shape{1};
    std::vector<Entry*> idle;
};

struct MonsterPool::Entry {
    Kind* kind = nullptr;
    MonsterPool* pool = nullptr;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Slider> healthBar;
    engine::Ref<engine::SkeletonAnimation> body;   // empty for a template without a body
    bool idle = false;
};

namespace {

constexpr const char* HOLDER_NAME = "Monster Pool";
// Room kept in a pooled root's name for the names the waves give it ("Monster_Player_12").
constexpr size_t NAME_ROOM = 31;

}  // namespace

MonsterPool::MonsterPool() = default;

MonsterPool::~MonsterPool() {
    // Kept monsters go with the scene; the walking ones no longer come back.
    for (const auto& entry : entries_) entry->pool = nullptr;
}

MonsterPool::Kind* MonsterPool::FindKind(const std::string& prefab) const { return FindPoolKind(kinds_, prefab); }

int MonsterPool::IdleCount(const std::string& prefab) const {
    const Kind* kind = FindKind(prefab);
    return kind != nullptr ? static_cast<int>(kind->idle.size()) : 0;
}

engine::Transform* MonsterPool::Holder() { return PoolHolder(holder_, HOLDER_NAME); }

void MonsterPool::Adopt(Monster& monster, const std::string& prefab, engine::Object& owner) {
    engine::GameObject* root = monster.gameObject();
    if (monster.GetComponent<MapBossController>() != nullptr || monster.UseCustomMovement()) return;
    Kind* kind = FindKind(prefab);
    if (kind == nullptr) {
        auto made = std::make_unique<Kind>();
        made->prefab = prefab;
        made->rootName = engine::Templates::NameOf(prefab);
        made->HP = monster.HP;
        made->moveSpeed = monster.MoveSpeed();
        made->hurtEffectWorldOffset = monster.HurtEffectWorldOffset();
        made->stunEffectWorldOffset = monster.StunEffectWorldOffset();
        made->immuneToKnockback = monster.ImmuneToKnockback();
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
    entry->healthBar = monster.HealthSlider();
    entry->body = root->GetComponentInChildren<engine::SkeletonAnimation>(true);
    entry->idle = false;
    owner_ = &owner;
    root->ReserveName(NAME_ROOM);
    monster.SetPoolEntry(entry, &owner);
}

void MonsterPool::Prewarm(const std::string& prefab, int count, engine::Transform* parent, engine::Object& owner) {
    // All made before any is put away, so the parent has held them all at once and takes them
    // back in the battle without growing its list of children.
    std::vector<engine::GameObject*> made;
    for (int waiting = IdleCount(prefab); waiting + static_cast<int>(made.size()) < count;) {
        engine::GameObject* copy = engine::Templates::Instantiate(prefab, parent);
        Monster* monster = copy != nullptr ? copy->GetComponent<Monster>() : nullptr;
        if (monster != nullptr) Adopt(*monster, prefab, owner);
        if (monster == nullptr || monster->PoolEntry() == nullptr || !Accept(*copy, owner)) {
            if (copy != nullptr) engine::Object::DestroyImmediate(copy);
            break;
        }
        made.push_back(copy);
    }
    for (engine::GameObject* copy : made) {
        copy->SetActive(false);
        KeepNow(*copy);
    }
}

Monster* MonsterPool::Take(const std::string& prefab, const engine::Vector3& position,
                           const engine::Quaternion& rotation, engine::Transform* parent) {
    Kind* kind = FindKind(prefab);
    if (kind == nullptr) return nullptr;
    while (!kind->idle.empty()) {
        Entry* entry = kind->idle.back();
        kind->idle.pop_back();
        entry->idle = false;
        engine::GameObject* root = entry->root.get();
        if (root == nullptr || root->IsPendingDestroy()) continue;
        // Whatever changed it while it waited (a part destroyed late) sends it away.
        if (!kind->shape.Matches(*root, true) || !entry->healthBar || (entry->body && !entry->body->valid())) {
            engine::Object::Destroy(root);
            continue;
        }
        root->SetName(kind->rootName);
        engine::Transform* transform = root->transform();
        transform->SetParent(parent, false);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        // The body starts over from its setup pose, as a new copy does.
        if (engine::SkeletonAnimation* body = entry->body.get()) body->Restart();
        // A new Monster as the template makes one; it wakes with the object.
        auto* monster = root->AddComponent<Monster>();
        monster->HP = kind->HP;
        monster->SetMoveSpeed(kind->moveSpeed);
        monster->SetHurtEffectWorldOffset(kind->hurtEffectWorldOffset);
        monster->SetStunEffectWorldOffset(kind->stunEffectWorldOffset);
        monster->SetImmuneToKnockback(kind->immuneToKnockback);
        monster->SetHealthSlider(entry->healthBar.get());
        monster->SetPoolEntry(entry, owner_.get());
        root->SetActive(true);
        return monster;
    }
    return nullptr;
}

void MonsterPool::Release(Monster& monster) {
    static constexpr engine::KeepHooks HOOKS{&MonsterPool::Accept, &MonsterPool::Keep};
    // The owner first: once it is gone, so is the pool with its entries.
    engine::Object* owner = monster.PoolOwner();
    const Entry* entry = monster.PoolEntry();
    const bool pooled = owner != nullptr && entry != nullptr && entry->pool != nullptr;
    KeepOrDestroy(*monster.gameObject(), pooled ? owner : nullptr, HOOKS);
}

bool MonsterPool::Accept(engine::GameObject& object, engine::Object&) {
    const Monster* monster = ComponentOn<Monster>(object);
    const Entry* entry = monster != nullptr ? monster->PoolEntry() : nullptr;
    if (entry == nullptr || entry->pool == nullptr || entry->idle || entry->root.get() != &object) return false;
    return HasUnitScale(object) && entry->kind->shape.Matches(object);
}

void MonsterPool::Keep(engine::GameObject& object, engine::Object&) { KeepNow(object); }

void MonsterPool::KeepNow(engine::GameObject& object) {
    Monster* monster = ComponentOn<Monster>(object);
    Entry* entry = monster->PoolEntry();
    // The Monster ends as a destroyed one does; the next life gets a new one.
    engine::Object::DestroyImmediate(monster);
    if (engine::SkeletonAnimation* body = entry->body.get()) {
        if (body->animationState() != nullptr) body->animationState()->ClearTracks();
    }
    // Whoever held the monster, its object or a part of its root sees them gone.
    object.TakeNewIdentity();
    for (size_t i = 0; i < object.ComponentCount(); ++i) object.ComponentAt(i)->TakeNewIdentity();
    entry->root = &object;
    object.transform()->SetParent(entry->pool->Holder(), false);
    entry->idle = true;
    entry->kind->idle.push_back(entry);
}

}  // namespace game
