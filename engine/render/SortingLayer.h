#pragma once
// Named sorting layers, drawn in list order ("Default" is value 0 unless the list says
// otherwise). The list is read from assets/Config/SortingLayers.json ({"layers": ["Background",
// "Default", ...]}) when the world first asks; games may also set it. Unknown names sort as
// "Default" (with one warning per name).

#include "engine/core/World.h"

#include <string>
#include <vector>

namespace engine {

class SortingLayer {
public:
    // Position of the layer in the draw order (lower draws first).
    static int GetLayerValueFromName(const std::string& name);
    static const std::vector<std::string>& layers();
    static void SetLayers(std::vector<std::string> names);
};

class SortingLayerState : public WorldService {
public:
    SortingLayerState();
    std::vector<std::string> names;
    std::vector<std::string> warned;
};

}  // namespace engine
