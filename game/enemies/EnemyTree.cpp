/*
 * Lets a pool tell whether an enemy's object tree still has the structure its template gave it,
 * and keeps or destroys the tree. A tree is flattened to one number per object, root first; a
 * later check walks it in the same order and compares.
 */
#include "game/enemies/EnemyTree.h"

#include "engine/core/Transform.h"

namespace game {

uint32_t EnemyShape::ShapeOf(const engine::GameObject& object) const {
    size_t children = object.ChildCount();
    if (skip_ != nullptr) {
        for (size_t i = 0; i < object.ChildCount(); ++i) {
            if (skip_(*object.ChildAt(i))) --children;
        }
    }
    // Components fill the high 16 bits and children the low 16: 5 components and 2 children give
    // 0x00050002. More than 65535 children would spill into the component count.
    return static_cast<uint32_t>(object.ComponentCount() << 16) | static_cast<uint32_t>(children);
}

void EnemyShape::Collect(const engine::GameObject& root) {
    objects_.clear();
    CollectFrom(root);
}

void EnemyShape::CollectFrom(const engine::GameObject& object) {
    objects_.push_back(ShapeOf(object));
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const engine::GameObject& child = *object.ChildAt(i);
        if (!Skips(child)) CollectFrom(child);
    }
}

// `at` is shared by the whole recursion and moves on one entry per object visited, so both walks
// must skip the same children.
bool EnemyShape::ChildrenMatch(const engine::GameObject& object, size_t& at) const {
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const engine::GameObject& child = *object.ChildAt(i);
        if (Skips(child)) continue;
        if (at >= objects_.size() || objects_[at++] != ShapeOf(child) || !ChildrenMatch(child, at)) return false;
    }
    return true;
}

bool EnemyShape::Matches(const engine::GameObject& root, bool kept) const {
    if (objects_.empty()) return false;
    // Only the component half is lowered: 5 components with 2 lacking are expected as 3.
    const uint32_t expected = kept ? objects_[0] - (keptRootLacks_ << 16) : objects_[0];
    if (ShapeOf(root) != expected) return false;
    size_t at = 1;
    // Entries left over mean that the tree has lost objects.
    return ChildrenMatch(root, at) && at == objects_.size();
}

engine::Transform* PoolHolder(engine::Ref<engine::GameObject>& holder, const char* name) {
    if (engine::GameObject* kept = holder.get(); kept != nullptr && !kept->IsPendingDestroy()) return kept->transform();
    engine::GameObject* made = engine::GameObject::Create(name);
    made->SetActive(false);
    holder = made;
    return made->transform();
}

bool HasUnitScale(const engine::GameObject& object) {
    const engine::Vector3 scale = object.transform()->localScale();
    return scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f;
}

void KeepOrDestroy(engine::GameObject& root, engine::Object* keeper, const engine::KeepHooks& hooks) {
    if (keeper == nullptr) {
        engine::Object::Destroy(&root);
        return;
    }
    engine::Object::DestroyOrKeep(&root, keeper, hooks);
}

}  // namespace game
