#pragma once
// Named sorting layers, drawn in list order ("Default" is value 0 unless the list says
// otherwise). The list is read from assets/Config/SortingLayers.json ({"layers": ["Background",
// "Default", ...]}) when the world first asks; games may also set it. Unknown names sort as
// "Default" (with one warning per name).

#include "engine/core/World.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A layer value kept by whoever asks for it every frame: good while its stamp is the layers'.
// Its holder resets it when the name changes.
struct SortingLayerCache {
    uint64_t stamp = 0;
    int value = 0;
    void Reset() { stamp = 0; }
};

class SortingLayer {
public:
    // Position of the layer in the draw order (lower draws first).
    static int GetLayerValueFromName(const std::string& name);
    // The same, looked up again only when the layers changed (or the world) since `cache` was filled.
    static int GetLayerValueFromName(const std::string& name, SortingLayerCache& cache);
    // The current world's layers stamp (never 0 in a world; 0 without one): a cache with it is good.
    static uint64_t stamp();
    static const std::vector<std::string>& layers();
    static void SetLayers(std::vector<std::string> names);
};

class SortingLayerState : public WorldService {
public:
    SortingLayerState();
    std::vector<std::string> names;
    uint64_t stamp = 0;   // new whenever the names change, different in every world
    std::vector<std::string> warned;
};

}  // namespace engine
