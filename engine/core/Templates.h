#pragma once
// Templates (prefabs): named factories that build an object, registered by the subsystem that
// owns them under a resource path ("Effects/Hit"). Instantiate builds a copy named after the
// template's last path part; its components wake (Awake, OnEnable) together once it is built,
// so a factory may set fields after AddComponent as a saved template would have them.

#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class GameObject;
class Transform;

class Templates {
public:
    using Factory = std::function<void(GameObject& root)>;

    // Registers (or replaces) the template at `path`.
    static void Register(const std::string& path, Factory factory);
    static bool Exists(const std::string& path);

    // nullptr when no such template exists (the caller reports it). Keeps the template's own local pose.
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    // At a world position and rotation.
    static GameObject* Instantiate(const std::string& path, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    // Builds an object from a factory that is not registered, with the same waking rule.
    static GameObject* Build(const std::string& name, const Factory& factory, Transform* parent = nullptr);
};

class TemplateLibrary : public WorldService {
public:
    std::map<std::string, Templates::Factory> factories;
};

}  // namespace engine
