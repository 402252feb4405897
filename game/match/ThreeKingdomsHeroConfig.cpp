/*
 * Fills a hero's settings from a JSON object, one key per field.
 */
#include "game/match/ThreeKingdomsHeroConfig.h"

#include "engine/core/JsonRead.h"

namespace game {

void ThreeKingdomsHeroConfig::Read(const nlohmann::json& j) {
    // Each key is spelled exactly like its field, capitals included, so renaming a key here means
    // renaming it in the data as well.
    engine::json::Read(j, "Id", Id);
    engine::json::Read(j, "ItemName", ItemName);
    engine::json::Read(j, "ItemBaseDescription", ItemBaseDescription);
    engine::json::Read(j, "maxLevel", maxLevel);
    engine::json::Read(j, "attackDamage", attackDamage);
    engine::json::Read(j, "attackSpeed", attackSpeed);
    engine::json::Read(j, "attackRadius", attackRadius);
    engine::json::Read(j, "skillName", skillName);
    engine::json::Read(j, "skillDescription", skillDescription);
    engine::json::Read(j, "skeleton", skeleton);
}

}  // namespace game
