#pragma once
// What the monster and boss pools (and the boss) share about an enemy's object tree: the shape a
// template gives its copies, the walk over its figures, a component on one object, and the small
// steps of keeping a copy.

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

// Per object of a copy, root first, depth first: its component count and child count. Children
// that `skip` names (a boss's blessing aura) are left out, with everything under them.
class EnemyShape {
public:
    using SkipChild = bool (*)(const engine::GameObject& child);

    // `keptRootLacks`: the components a kept copy's root has lost (its pooled components).
    explicit EnemyShape(uint32_t keptRootLacks, SkipChild skip = nullptr) : keptRootLacks_(keptRootLacks), skip_(skip) {}

    // Takes the shape of a copy just made.
    void Collect(const engine::GameObject& root);
    // Whether the tree is as the template made it (as kept, when `kept`); never before Collect.
    bool Matches(const engine::GameObject& root, bool kept = false) const;

private:
    uint32_t ShapeOf(const engine::GameObject& object) const;
    bool Skips(const engine::GameObject& child) const { return skip_ != nullptr && skip_(child); }
    void CollectFrom(const engine::GameObject& object);
    bool ChildrenMatch(const engine::GameObject& object, size_t& at) const;

    std::vector<uint32_t> objects_;
    uint32_t keptRootLacks_ = 0;
    SkipChild skip_ = nullptr;
};

// The object's first component that is a T, on its way out or not.
template <class T>
T* ComponentOn(const engine::GameObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* found = engine::ComponentCast<T>(object.ComponentAt(i))) return found;
    }
    return nullptr;
}

// Every figure of the tree, the object's own first, depth first, inactive ones too (the order of
// GetComponentsInChildren), without a list; `liveOnly` leaves out the ones on their way out.
// Stops at the first for which visit returns true, and says whether one did.
template <class Visit>
bool VisitFigures(const engine::GameObject& object, bool liveOnly, const Visit& visit) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        engine::Component* component = object.ComponentAt(i);
        if (liveOnly && (component->IsPendingDestroy() || !component->IsAlive())) continue;
        auto* figure = engine::ComponentCast<engine::SkeletonAnimation>(component);
        if (figure != nullptr && visit(figure)) return true;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (VisitFigures(*object.ChildAt(i), liveOnly, visit)) return true;
    }
    return false;
}

// The kind of the template in a pool's list; nullptr when the pool has none yet.
template <class Kind>
Kind* FindPoolKind(const std::vector<std::unique_ptr<Kind>>& kinds, const std::string& prefab) {
    for (const auto& kind : kinds) {
        if (kind->prefab == prefab) return kind.get();
    }
    return nullptr;
}

// The inactive root named `name` that a pool keeps its copies under, made again when gone.
engine::Transform* PoolHolder(engine::Ref<engine::GameObject>& holder, const char* name);
// Whether the object's own scale is one, as a template's copy has it.
bool HasUnitScale(const engine::GameObject& object);
// A dying enemy's root: kept by `keeper`'s hooks at the end of the frame, or destroyed outright
// when it has no keeper.
void KeepOrDestroy(engine::GameObject& root, engine::Object* keeper, const engine::KeepHooks& hooks);

}  // namespace game
