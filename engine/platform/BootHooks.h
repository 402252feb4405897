#pragma once
// Creators that run once before the first scene loads: the platform wrappers and the like,
// registered by the subsystem that owns them. The app runs them (App::RunBootHooks) in the order
// registered; each runs once per world.

#include "engine/core/World.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class BootHooks {
public:
    using Creator = std::function<void()>;

    // Registers `creator` under `name`; registering a name again replaces its creator (and keeps
    // its place). Registered before the app boots, it runs with the app's boot hooks.
    static void Register(const std::string& name, Creator creator);
    // Runs every creator that has not run yet in this world.
    static void RunAll();
    static bool HasRun(const std::string& name);
    static std::vector<std::string> Names();
};

class BootHookRegistry : public WorldService {
public:
    // Starts with the desktop stand-in of the native privacy dialog, so consent is stored
    // before any SDK wrapper reads it.
    BootHookRegistry();

    struct Entry {
        std::string name;
        BootHooks::Creator creator;
        bool ran = false;
    };
    std::vector<Entry> entries;
    bool attachedToApp = false;
};

}  // namespace engine
