#pragma once
// The map list ("Config/MapConfigLibrary"): the profile's map number is the index into `maps`.

#include "game/match/GridMapData.h"

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace game {

class MapConfigLibrarySO : public engine::ConfigAssetBase<MapConfigLibrarySO> {
public:
    static constexpr const char* ResourcePath = "Config/MapConfigLibrary";

    void Read(const nlohmann::json& j) override;

    // The map at mapId clamped to the list (with a warning when it had to be clamped); nullptr
    // with an error line when the list is empty. The pointer lives as long as the library.
    const GridMapData* GetMapById(int mapId) const;

    std::vector<GridMapData> maps;
};

}  // namespace game
