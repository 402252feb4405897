/*
 * Turns sorting layer names into draw-order positions, taking a name's index in a list that each
 * world holds as its own service. The list starts as "Default" alone, is replaced by the
 * configured one if that reads without error, and can be replaced again through SetLayers. Each
 * list carries a stamp that callers' caches are compared with, so a cached lookup searches by name
 * only after the stamp changes. Without a current world, lookups give 0 and SetLayers does
 * nothing.
 */
#include "engine/render/SortingLayer.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
constexpr const char* LAYERS_ASSET = "Config/SortingLayers";

SortingLayerState* State() {
    World* w = World::Current();
    return w ? &w->Service<SortingLayerState>() : nullptr;
}

// Stamps are never reused, so a cache filled in one world or list is stale in any other.
uint64_t NextStamp() {
    static std::atomic<uint64_t> next{0};
    // Adding before returning makes the first stamp 1, which leaves 0 free to mean an unfilled
    // cache.
    return ++next;
}
}  // namespace

SortingLayerState::SortingLayerState() : names{"Default"}, stamp(NextStamp()) {
    if (!Assets::Exists(LAYERS_ASSET)) return;
    nlohmann::json j;
    if (!Assets::ReadJson(LAYERS_ASSET, j)) return;
    try {
        std::vector<std::string> read;
        // A missing "layers" key or an entry that is not a string throws here, before names is
        // touched, so the list stays {"Default"}.
        for (const auto& n : j.at("layers")) read.push_back(n.get<std::string>());
        // For example {"Background", "Actors"} becomes {"Default", "Background", "Actors"}, which
        // moves Background to value 1.
        if (std::find(read.begin(), read.end(), "Default") == read.end()) read.insert(read.begin(), "Default");
        names = std::move(read);
    } catch (const std::exception& e) {
        Log::Error(std::string("Config/SortingLayers: ") + e.what());
    }
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
    SortingLayerState* s = State();
    if (s == nullptr) return 0;
    if (name.empty()) return GetLayerValueFromName("Default");
    auto it = std::find(s->names.begin(), s->names.end(), name);
    if (it != s->names.end()) return static_cast<int>(it - s->names.begin());
    if (std::find(s->warned.begin(), s->warned.end(), name) == s->warned.end()) {
        s->warned.push_back(name);
        Log::Warning("Unknown sorting layer \"" + name + "\" sorts as Default");
    }
    // This recursion ends because the constructor and SetLayers both keep "Default" in the list; a
    // list without it would recurse forever.
    return GetLayerValueFromName("Default");
}

int SortingLayer::GetLayerValueFromName(const std::string& name, SortingLayerCache& cache) {
    SortingLayerState* s = State();
    if (s == nullptr) return 0;
    if (cache.stamp != s->stamp) {
        cache.value = GetLayerValueFromName(name);
        cache.stamp = s->stamp;
    }
    return cache.value;
}

uint64_t SortingLayer::stamp() {
    SortingLayerState* s = State();
    return s ? s->stamp : 0;
}

const std::vector<std::string>& SortingLayer::layers() {
    static const std::vector<std::string> fallback{"Default"};
    SortingLayerState* s = State();
    return s ? s->names : fallback;
}

void SortingLayer::SetLayers(std::vector<std::string> names) {
    SortingLayerState* s = State();
    if (s == nullptr) return;
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    // The warned names are kept, so a name already reported stays silent under the new list too.
    s->names = std::move(names);
    s->stamp = NextStamp();
}

}  // namespace engine
