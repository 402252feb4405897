/*
 * Reads a drop table from JSON and rolls on it in two steps: a quality by weight, then an id from
 * that quality's list. The rolls are const and change only their output argument, which they reset
 * first, so a failed roll leaves 普通 or an empty id rather than an old value.
 */
#include "game/heroes/WeaponFragmentDropTable.h"

#include "engine/core/Format.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace game {

void WeaponFragmentDropTable::QualityWeight::Read(const nlohmann::json& j) {
    engine::json::Read(j, "quality", quality);
    engine::json::Read(j, "weight", weight);
}

void WeaponFragmentDropTable::QualityItemIds::Read(const nlohmann::json& j) {
    engine::json::Read(j, "quality", quality);
    engine::json::Read(j, "itemIds", itemIds);
}

void WeaponFragmentDropTable::Read(const nlohmann::json& j) {
    engine::json::Read(j, "qualityWeights", qualityWeights);
    engine::json::Read(j, "itemsByQuality", itemsByQuality);
}

bool WeaponFragmentDropTable::TryRollQuality(ItemQuality& quality) const {
    quality = ItemQuality::普通;
    float total = 0.0f;
    for (const QualityWeight& entry : qualityWeights) {
        if (entry.weight > 0.0f) total += entry.weight;
    }
    if (!(total > 0.0f)) return false;
    // With the default weights the total is 100; a roll of 85 passes the running sums 50 and 80
    // and stops at 95, which is 卓越.
    const float roll = total * engine::Random::value();
    float running = 0.0f;
    for (const QualityWeight& entry : qualityWeights) {
        // Must skip the same entries as the summing loop, or the running sum would not match the
        // total.
        if (!(entry.weight > 0.0f)) continue;
        running += entry.weight;
        if (roll <= running) {
            quality = entry.quality;
            return true;
        }
    }
    // Rounding can leave the last sum a hair short of the total.
    quality = qualityWeights.back().quality;
    return true;
}

bool WeaponFragmentDropTable::TryRollItemId(ItemQuality quality, std::string& itemId) const {
    itemId.clear();
    for (const QualityItemIds& entry : itemsByQuality) {
        if (entry.quality != quality) continue;
        // The first entry of a quality decides: a later entry for the same quality is not looked
        // at, even when this list is empty.
        if (entry.itemIds.empty()) return false;
        const int count = static_cast<int>(entry.itemIds.size());
        itemId = entry.itemIds[static_cast<size_t>(std::clamp(engine::Random::Range(0, count), 0, count - 1))];
        return true;
    }
    return false;
}

bool WeaponFragmentDropTable::TryRollItemId(std::string& itemId) const {
    itemId.clear();
    ItemQuality quality = ItemQuality::普通;
    if (!TryRollQuality(quality)) return false;
    if (TryRollItemId(quality, itemId)) return true;
    engine::Log::Warning(engine::Format("[掉落] 稀有度 {0} 没有配置武器 ID，退回普通。", ItemQualityName(quality)));
    // Tries 普通 once and no further; without ids there either, the result is false and itemId stays
    // empty.
    return TryRollItemId(ItemQuality::普通, itemId);
}

std::string ItemQualityName(ItemQuality quality) {
    switch (quality) {
        case ItemQuality::普通: return "普通";
        case ItemQuality::稀有: return "稀有";
        case ItemQuality::史诗: return "史诗";
        case ItemQuality::传说: return "传说";
        case ItemQuality::卓越: return "卓越";
    }
    return std::to_string(static_cast<int>(quality));
}

}  // namespace game
