/*
 * Reads the map list from JSON and returns a map by number, falling back to the nearest valid
 * index.
 */
#include "game/match/MapConfigLibrarySO.h"

#include "engine/core/Format.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game {

void MapConfigLibrarySO::Read(const nlohmann::json& j) { engine::json::Read(j, "maps", maps); }

const GridMapData* MapConfigLibrarySO::GetMapById(int mapId) const {
    // Has to precede the clamp, whose upper bound would be -1 for an empty list.
    if (maps.empty()) {
        engine::Log::Error("[MapConfig] 地图配置表为空。");
        return nullptr;
    }
    // With 3 maps, -1 gives map 0 and 7 gives map 2.
    const int index = std::clamp(mapId, 0, static_cast<int>(maps.size()) - 1);
    if (index != mapId) engine::Log::Warning(engine::Format("[MapConfig] 服务端地图 ID {0} 越界，使用地图 ID {1}。", mapId, index));
    return &maps[static_cast<size_t>(index)];
}

}  // namespace game
