/*
 * Keeps a named, ordered list of start-up creators in a service of the current world and runs each
 * entry at most once. Register adds or replaces an entry and hooks RunAll into the app the first
 * time it finds the app running on that world. RunAll then walks the list, and HasRun and Names
 * report on it.
 */
#include "engine/platform/BootHooks.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/platform/PrivacyConsent.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

BootHookRegistry* Registry() {
    World* world = World::Current();
    return world ? &world->Service<BootHookRegistry>() : nullptr;
}

}  // namespace

BootHookRegistry::BootHookRegistry() {
    // Added on construction, so it holds the first place before any Register call can add an
    // entry.
    entries.push_back({"DesktopPrivacyConsent", [] { PrivacyConsent::ApplyDesktopSetting(); }, false});
}

void BootHooks::Register(const std::string& name, Creator creator) {
    BootHookRegistry* registry = Registry();
    if (!registry) {
        Log::Error("BootHooks: no world is running; \"" + name + "\" was not registered.");
        return;
    }
    auto it = std::find_if(registry->entries.begin(), registry->entries.end(),
                           [&name](const BootHookRegistry::Entry& e) { return e.name == name; });
    if (it != registry->entries.end()) {
        // The ran flag stays as it was: replacing a creator that has already run does not make it
        // run again.
        it->creator = std::move(creator);
    } else {
        registry->entries.push_back({name, std::move(creator), false});
    }
    App* app = App::Current();
    // Attaches once per registry, and only to the app that owns the current world; otherwise a
    // later Register tries again.
    if (!registry->attachedToApp && app && &app->world() == World::Current()) {
        registry->attachedToApp = true;
        app->AddBootHook([] { BootHooks::RunAll(); });
    }
}

void BootHooks::RunAll() {
    BootHookRegistry* registry = Registry();
    if (!registry) return;
    // By index: a creator may register further creators, which then run in this pass too.
    for (size_t i = 0; i < registry->entries.size(); ++i) {
        if (registry->entries[i].ran) continue;
        // Marked before the call, so a creator that throws or calls RunAll itself is not started a
        // second time.
        registry->entries[i].ran = true;
        // Copied out because the creator may call Register, which can move the entries or replace
        // the very function being run.
        const Creator creator = registry->entries[i].creator;
        const std::string name = registry->entries[i].name;
        if (!creator) continue;
        try {
            creator();
        } catch (const std::exception& e) {
            // One failing hook is logged and the rest still run.
            Log::Error("Boot hook \"" + name + "\" failed: " + e.what());
        }
    }
}

bool BootHooks::HasRun(const std::string& name) {
    BootHookRegistry* registry = Registry();
    if (!registry) return false;
    for (const auto& entry : registry->entries) {
        if (entry.name == name) return entry.ran;
    }
    return false;
}

std::vector<std::string> BootHooks::Names() {
    std::vector<std::string> names;
    if (BootHookRegistry* registry = Registry()) {
        for (const auto& entry : registry->entries) names.push_back(entry.name);
    }
    return names;
}

}  // namespace engine
