/*
 * Fills a producer's tunables from a JSON object, each under a key spelled exactly like its
 * member.
 */
#include "game/match/ProducerConfig.h"

#include "engine/core/JsonRead.h"

namespace game {

void ProducerConfig::Read(const nlohmann::json& j) {
    engine::json::Read(j, "Id", Id);
    engine::json::Read(j, "ItemName", ItemName);
    engine::json::Read(j, "ItemBaseDescription", ItemBaseDescription);
    engine::json::Read(j, "ItemSelectDescription", ItemSelectDescription);
    engine::json::Read(j, "maxLevel", maxLevel);
    // Both kinds of interval are read for any producer; the template builder copies the one its
    // producer uses.
    engine::json::Read(j, "productionIntervals", productionIntervals);
    engine::json::Read(j, "baseProductionInterval", baseProductionInterval);
    engine::json::Read(j, "goldPerProduction", goldPerProduction);
    engine::json::Read(j, "skeleton", skeleton);
}

}  // namespace game
