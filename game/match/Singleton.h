#pragma once
// Lazy single instance for plain (non-scene) classes: `T::Instance()` creates the object on first
// use under a lock and hands out the same one afterwards. The instance lives in a service of the
// current world, so the game (one world per process) keeps it for its whole life and every test
// world starts without one. T needs a public parameterless constructor.

#include "engine/core/World.h"

#include <memory>
#include <mutex>

namespace game {

template <class T>
class Singleton {
public:
    // The one instance; nullptr only when no world exists. A throwing constructor leaves it unset,
    // so the next call tries again.
    static T* Instance() {
        engine::World* world = engine::World::Current();
        if (world == nullptr) return nullptr;
        // The world's service map is not thread-safe, so every lookup holds the lock, not only creation.
        std::lock_guard<std::mutex> guard(lock_);
        Holder& holder = world->Service<Holder>();
        if (!holder.instance) holder.instance = std::make_unique<T>();
        return holder.instance.get();
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    struct Holder : engine::WorldService {
        std::unique_ptr<T> instance;
    };

    static inline std::mutex lock_;
};

}  // namespace game
