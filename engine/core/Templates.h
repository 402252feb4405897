#pragma once
// Templates (prefabs): named factories that build an object, registered by the subsystem that
// owns them under a resource path ("Effects/Hit"). Instantiate builds a copy named after the
// template's last path part (one string kept with the template, shared by its copies until one is
// renamed); its components wake (Awake, OnEnable) together once it is built, so a factory may set
// fields after AddComponent as a saved template would have them.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TemplateRoot;

class Templates {
public:
    using Factory = std::function<void(GameObject& root)>;
    // Makes a template's root object (named, under a parent or at the scene root).
    using RootMaker = GameObject* (*)(const std::string& name, GameObject* parent);

    // Registers (or replaces) the template at `path`.
    static void Register(const std::string& path, Factory factory);
    // The same for a template whose root carries a Transform subclass (RectTransform for UI templates).
    template <class TTransform>
    static void RegisterWithRoot(const std::string& path, Factory factory) {
        RegisterInternal(path, std::move(factory), &MakeRoot<TTransform>);
    }
    // Lookups by a view of the path: a path given as text costs no string.
    static bool Exists(std::string_view path);
    // The name Instantiate gives a copy: the path's last part (a view into `path`).
    static std::string_view NameOf(std::string_view path);

    // nullptr when no such template exists (the caller reports it). Keeps the template's own local pose.
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    // At a world position and rotation.
    static GameObject* Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    // Builds an object from a factory that is not registered, with the same waking rule.
    static GameObject* Build(const std::string& name, const Factory& factory, Transform* parent = nullptr);

private:
    template <class TTransform>
    static GameObject* MakeRoot(const std::string& name, GameObject* parent) {
        return GameObject::CreateWith<TTransform>(name, parent);
    }
    static GameObject* MakeCopyRoot(std::string_view path, const TemplateRoot* root, GameObject* parent);
    static GameObject* InstantiatePlaced(std::string_view path, const Vector3* position, const Quaternion* rotation,
                                         Transform* parent);
    static void RegisterInternal(const std::string& path, Factory factory, RootMaker makeRoot);
    static GameObject* BuildWithRoot(const std::string& name, const Factory& factory, RootMaker makeRoot,
                                     Transform* parent);
};

// What a registered template's copies start from besides its factory.
struct TemplateRoot {
    Templates::RootMaker makeRoot = nullptr;   // nullptr: a plain Transform
    std::string name;                          // the copies' name, shared by them
};

class TemplateLibrary : public WorldService {
public:
    std::map<std::string, Templates::Factory, std::less<>> factories;
    // What the registered factories call: every one ever registered, so a build's copy of its
    // factory (which may register templates) is a pointer's copy, and a factory replaced while it
    // builds lives on.
    std::vector<std::unique_ptr<const Templates::Factory>> builders;
    // One per path ever registered, never dropped: the copies of a template replaced or removed
    // still read their name from it. The library outlives every object of its world.
    std::map<std::string, TemplateRoot, std::less<>> roots;
};

}  // namespace engine
