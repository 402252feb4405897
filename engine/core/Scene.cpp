/*
 * Owns a scene's root objects and lists the ones still alive.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defined here, where GameObject is complete, because roots_ deletes its objects.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) {
        if (r->IsAlive()) out.push_back(r.get());
    }
    return out;
}

}  // namespace engine
