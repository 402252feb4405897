#pragma once
// The map bosses kept for the next spawn of their template, so that a match makes its bosses
// before the battle and not while it runs. A boss that dies (killed or at its road's end) is put
// away at the end of the frame instead of being destroyed: its Monster and MapBossController are
// destroyed as usual, its objects go inactive under "Boss Pool", and every Ref to it or to any of
// its parts reads as empty from then on, as after a destroy. The next spawn of the template takes
// it back with a new Monster and a new MapBossController as the template builds them, every part
// under a new identity (in the order a new copy makes them) and every figure started over, so it
// is what a new copy would be.
// Only a boss whose objects and components are still the ones its template made is kept; its
// blessing aura aside, which the controller makes once and sets up again in each life.
// Owned by the MapBossAutoSpawner, which makes and takes its bosses through it.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class MapBossController;

class MapBossPool {
public:
    // One boss made by the pool's spawner, kept or walking.
    struct Entry;
    // Room kept in a pooled root's name for the names the spawner gives it ("高继能_Player").
    static constexpr size_t NameRoom = 63;

    MapBossPool();
    ~MapBossPool();
    MapBossPool(const MapBossPool&) = delete;
    MapBossPool& operator=(const MapBossPool&) = delete;

    // A kept boss of the template at `position` at the scene's root, awake as a new copy is when
    // Instantiate returns; nullptr when none waits.
    MapBossController* Take(const std::string& prefab, const engine::Vector3& position);
    // Lets a boss just made from the template (before anything else changed it) come back to the
    // pool when it dies; `owner` is the component whose end ends the pool.
    void Adopt(MapBossController& boss, const std::string& prefab, engine::Object& owner);
    // Bosses of the template waiting in the pool.
    int IdleCount(const std::string& prefab) const;
    // Makes bosses of the template and puts them away until `count` wait, each with its blessing
    // aura made when `withBlessingAura`; stops at one that cannot be kept (or a missing template).
    void Prewarm(const std::string& prefab, int count, bool withBlessingAura, engine::Object& owner);

    // The death report's end of a boss: destroyed or kept (see above).
    static void Release(MapBossController& boss);

private:
    struct Kind;

    Kind* FindKind(const std::string& prefab) const;
    // Takes the dying boss's objects over (the keep hooks).
    static bool Accept(engine::GameObject& object, engine::Object& owner);
    static void Keep(engine::GameObject& object, engine::Object& owner);
    static void KeepNow(engine::GameObject& object);
    engine::Transform* Holder();

    std::vector<std::unique_ptr<Kind>> kinds_;
    std::vector<std::unique_ptr<Entry>> entries_;
    engine::Ref<engine::GameObject> holder_;   // "Boss Pool", made on the first keep
    engine::Ref<engine::Object> owner_;
};

}  // namespace game
