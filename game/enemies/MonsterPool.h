#pragma once
// The wave monsters kept for the next spawn of their template. A monster that dies (killed or at
// its road's end) is put away at the end of the frame instead of being destroyed: its Monster
// component is destroyed as usual, its objects go inactive under "Monster Pool", and Refs to it
// and to its root's components read as empty from then on, as after a destroy. The next spawn of
// the template takes it back with a new Monster built as the template builds one, its body's
// animation started over and its health bar filled, so it is what a new copy would be.
// Only a monster whose objects and components are still the ones its template made is kept
// (anything added to it, a burn for one, sends it to a plain destroy), and never a boss.
// Owned by the MonsterSpawner, which makes and takes its monsters through it.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class SkeletonAnimation;
class Slider;
class Transform;
}  // namespace engine

namespace game {

class Monster;

class MonsterPool {
public:
    // One monster made by the pool's spawner, kept or walking.
    struct Entry;

    MonsterPool();
    ~MonsterPool();
    MonsterPool(const MonsterPool&) = delete;
    MonsterPool& operator=(const MonsterPool&) = delete;

    // A kept monster of the template at `position` facing `rotation` under `parent`, awake as a
    // new copy is when Instantiate returns; nullptr when none waits.
    Monster* Take(const std::string& prefab, const engine::Vector3& position, const engine::Quaternion& rotation,
                  engine::Transform* parent);
    // Lets a monster just made from the template (before anything else changed it) come back to
    // the pool when it dies; `owner` is the component whose end ends the pool.
    void Adopt(Monster& monster, const std::string& prefab, engine::Object& owner);
    // Monsters of the template waiting in the pool.
    int IdleCount(const std::string& prefab) const;
    // Makes monsters of the template under `parent` and puts them away until `count` wait; stops
    // at one that cannot be kept (or a missing template).
    void Prewarm(const std::string& prefab, int count, engine::Transform* parent, engine::Object& owner);

    // The death report's end of a monster: destroyed or kept (see above).
    static void Release(Monster& monster);

private:
    struct Kind;

    Kind* FindKind(const std::string& prefab) const;
    // Takes the dying monster's objects over (the keep hooks).
    static bool Accept(engine::GameObject& object, engine::Object& owner);
    static void Keep(engine::GameObject& object, engine::Object& owner);
    static void KeepNow(engine::GameObject& object);
    engine::Transform* Holder();

    std::vector<std::unique_ptr<Kind>> kinds_;
    std::vector<std::unique_ptr<Entry>> entries_;
    engine::Ref<engine::GameObject> holder_;   // "Monster Pool", made on the first keep
    engine::Ref<engine::Object> owner_;
};

}  // namespace game
