#include "game/enemies/MonsterPool.h"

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
    // Per object of a copy, root first, depth first: its component count and child count.
    std::vector<uint32_t> shape;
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

uint32_t ShapeOf(const engine::GameObject& object) {
    return static_cast<uint32_t>(object.ComponentCount() << 16) | static_cast<uint32_t>(object.ChildCount());
}

void CollectShape(const engine::GameObject& object, std::vector<uint32_t>& shape) {
    shape.push_back(ShapeOf(object));
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectShape(*object.ChildAt(i), shape);
}

bool MatchesShape(const engine::GameObject& object, const std::vector<uint32_t>& shape, size_t& at) {
    if (at >= shape.size() || shape[at++] != ShapeOf(object)) return false;
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (!MatchesShape(*object.ChildAt(i), shape, at)) return false;
    }
    return true;
}

// Whether the object's tree is as the template made it; a kept one lacks its Monster.
bool HasShape(const engine::GameObject& object, const std::vector<uint32_t>& shape, bool kept = false) {
    if (shape.empty()) return false;
    const uint32_t root = kept ? shape[0] - (1u << 16) : shape[0];
    if (ShapeOf(object) != root) return false;
    size_t at = 1;
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (!MatchesShape(*object.ChildAt(i), shape, at)) return false;
    }
    return at == shape.size();
}

// The name Instantiate gives a copy: the template path's last part.
std::string RootNameOf(const std::string& prefab) {
    const size_t slash = prefab.find_last_of('/');
    return slash == std::string::npos ? prefab : prefab.substr(slash + 1);
}

Monster* MonsterOn(engine::GameObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* monster = dynamic_cast<Monster*>(object.ComponentAt(i))) return monster;
    }
    return nullptr;
}

}  // namespace

MonsterPool::MonsterPool() = default;

MonsterPool::~MonsterPool() {
    // Kept monsters go with the scene; the walking ones no longer come back.
    for (const auto& entry : entries_) entry->pool = nullptr;
}

MonsterPool::Kind* MonsterPool::FindKind(const std::string& prefab) const {
    for (const auto& kind : kinds_) {
        if (kind->prefab == prefab) return kind.get();
    }
    return nullptr;
}

int MonsterPool::IdleCount(const std::string& prefab) const {
    const Kind* kind = FindKind(prefab);
    return kind != nullptr ? static_cast<int>(kind->idle.size()) : 0;
}

engine::Transform* MonsterPool::Holder() {
    if (engine::GameObject* holder = holder_.get(); holder != nullptr && !holder->IsPendingDestroy()) {
        return holder->transform();
    }
    engine::GameObject* holder = engine::GameObject::Create(HOLDER_NAME);
    holder->SetActive(false);
    holder_ = holder;
    return holder->transform();
}

void MonsterPool::Adopt(Monster& monster, const std::string& prefab, engine::Object& owner) {
    engine::GameObject* root = monster.gameObject();
    if (monster.GetComponent<MapBossController>() != nullptr || monster.UseCustomMovement()) return;
    Kind* kind = FindKind(prefab);
    if (kind == nullptr) {
        auto made = std::make_unique<Kind>();
        made->prefab = prefab;
        made->rootName = RootNameOf(prefab);
        made->HP = monster.HP;
        made->moveSpeed = monster.MoveSpeed();
        made->hurtEffectWorldOffset = monster.HurtEffectWorldOffset();
        made->stunEffectWorldOffset = monster.StunEffectWorldOffset();
        made->immuneToKnockback = monster.ImmuneToKnockback();
        CollectShape(*root, made->shape);
        kind = kinds_.emplace_back(std::move(made)).get();
    } else if (!HasShape(*root, kind->shape)) {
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
        if (!HasShape(*root, kind->shape, true) || !entry->healthBar || (entry->body && !entry->body->valid())) {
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
    engine::GameObject* root = monster.gameObject();
    Entry* entry = monster.PoolEntry();
    engine::Object* owner = monster.PoolOwner();
    if (entry == nullptr || owner == nullptr || entry->pool == nullptr) {
        engine::Object::Destroy(root);
        return;
    }
    engine::Object::DestroyOrKeep(root, owner, HOOKS);
}

bool MonsterPool::Accept(engine::GameObject& object, engine::Object&) {
    Monster* monster = MonsterOn(object);
    Entry* entry = monster != nullptr ? monster->PoolEntry() : nullptr;
    if (entry == nullptr || entry->pool == nullptr || entry->idle || entry->root.get() != &object) return false;
    const engine::Vector3 scale = object.transform()->localScale();
    if (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f) return false;
    return HasShape(object, entry->kind->shape);
}

void MonsterPool::Keep(engine::GameObject& object, engine::Object&) { KeepNow(object); }

void MonsterPool::KeepNow(engine::GameObject& object) {
    Monster* monster = MonsterOn(object);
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
