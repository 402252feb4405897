/*
 * Keeps named object factories in the current world's TemplateLibrary and builds objects from
 * them. Registering stores a factory and a root description under a path; instantiating looks both
 * up, makes the root, runs the factory on it and applies a requested pose. Each build sits between
 * the world's BeginConstruction and EndConstruction, so components wake only after the outermost
 * build is complete. Lookups that fail return nullptr before construction begins, which keeps
 * those two calls paired.
 */
#include "engine/core/Templates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <string_view>

namespace engine {

namespace {
TemplateLibrary* Library() {
    World* w = World::Current();
    return w ? &w->Service<TemplateLibrary>() : nullptr;
}
}  // namespace

// A template's root named after the last part of its path: the name kept with the template when it
// was registered (copies are made in play, and a long name would need heap room in each), else a
// copy of that part.
GameObject* Templates::MakeCopyRoot(std::string_view path, const TemplateRoot* root, GameObject* parent) {
    static const std::string unnamed;
    const RootMaker makeRoot = root != nullptr ? root->makeRoot : nullptr;
    GameObject* go = makeRoot != nullptr ? makeRoot(unnamed, parent) : GameObject::Create(unnamed, parent);
    if (go == nullptr) return nullptr;
    if (root != nullptr) {
        go->ShareName(root->name);
    } else {
        go->SetName(NameOf(path));
    }
    return go;
}

void Templates::Register(const std::string& path, Factory factory) { RegisterInternal(path, std::move(factory), nullptr); }

void Templates::RegisterInternal(const std::string& path, Factory factory, RootMaker makeRoot) {
    TemplateLibrary* lib = Library();
    if (lib == nullptr) return;
    if (factory) {
        // The builder lives on the heap, so its address holds while the vector grows. The function
        // stored in the map captures just that pointer.
        const Factory* builder = lib->builders.emplace_back(std::make_unique<const Factory>(std::move(factory))).get();
        lib->factories[path] = [builder](GameObject& root) { (*builder)(root); };
    } else {
        // An empty factory still registers the path: Exists returns true and Instantiate gives a
        // bare root.
        lib->factories[path] = nullptr;
    }
    // Registering a path again keeps its existing entry and name string, which earlier copies may
    // share. Only the root maker is replaced, so a plain Register after RegisterWithRoot goes back
    // to an ordinary Transform.
    const auto [root, added] = lib->roots.try_emplace(path);
    if (added) root->second.name = NameOf(path);
    root->second.makeRoot = makeRoot;
}

// "Effects/Hit" gives "Hit", and a path without a slash gives itself. The result is valid only as
// long as the text behind the path.
std::string_view Templates::NameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool Templates::Exists(std::string_view path) {
    TemplateLibrary* lib = Library();
    return lib && lib->factories.find(path) != lib->factories.end();
}

GameObject* Templates::Build(const std::string& name, const Factory& factory, Transform* parent) {
    return BuildWithRoot(name, factory, nullptr, parent);
}

GameObject* Templates::BuildWithRoot(const std::string& name, const Factory& factory, RootMaker makeRoot,
                                     Transform* parent) {
    World* world = World::Current();
    if (world == nullptr) return nullptr;
    world->BeginConstruction();
    GameObject* parentObject = parent ? parent->gameObject() : nullptr;
    GameObject* go = makeRoot != nullptr ? makeRoot(name, parentObject) : GameObject::Create(name, parentObject);
    // Runs even when a root maker returned nullptr, but then skips the factory, so EndConstruction
    // below is still reached.
    if (go != nullptr && factory) factory(*go);
    world->EndConstruction();
    return go;
}

GameObject* Templates::Instantiate(std::string_view path, Transform* parent) {
    return InstantiatePlaced(path, nullptr, nullptr, parent);
}

GameObject* Templates::Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) {
    return InstantiatePlaced(path, &position, &rotation, parent);
}

// A copy placed before its components wake, when a place is given.
GameObject* Templates::InstantiatePlaced(std::string_view path, const Vector3* position, const Quaternion* rotation,
                                         Transform* parent) {
    TemplateLibrary* lib = Library();
    World* world = World::Current();
    if (lib == nullptr || world == nullptr) return nullptr;
    auto it = lib->factories.find(path);
    if (it == lib->factories.end()) return nullptr;
    const Factory factory = it->second;   // the factory may register more templates
    const auto root = lib->roots.find(path);
    world->BeginConstruction();
    GameObject* go = MakeCopyRoot(path, root != lib->roots.end() ? &root->second : nullptr,
                                  parent ? parent->gameObject() : nullptr);
    if (go != nullptr) {
        if (factory) factory(*go);
        // The pose comes after the factory, so it overrides what the factory set, and before
        // EndConstruction, so Awake sees it. These are world values: under an unturned, unscaled
        // parent at x = 10, a position of x = 12 becomes local x = 2.
        if (position != nullptr) go->transform()->SetPosition(*position);
        if (rotation != nullptr) go->transform()->SetRotation(*rotation);
    }
    world->EndConstruction();
    return go;
}

}  // namespace engine
