#pragma once
// A loaded scene: a name and its root objects in creation order.

#include "engine/core/RecycledBlocks.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The objects a scene or an object owns, in recycled room.
using OwnedObjects = RecycledVector<std::unique_ptr<GameObject>>;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    size_t RootCount() const { return roots_.size(); }
    GameObject* RootAt(size_t i) const { return roots_[i].get(); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class GameObject;
    friend class World;

    std::string name_;
    OwnedObjects roots_;
};

}  // namespace engine
