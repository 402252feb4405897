/*
 * Answers portrait lookups from a map of loaded sprites that is derived from the asset's rows.
 * Reading the rows drops the map, and the next lookup with a non-empty id loads the sprites again.
 */
#include "game/ui/CharacterPortraitConfigSO.h"

#include "engine/core/JsonRead.h"
#include "engine/render/Sprite.h"

namespace game {

void CharacterPortraitConfigSO::PortraitEntry::Read(const nlohmann::json& j) {
    engine::json::Read(j, "characterId", characterId);
    engine::json::Read(j, "portrait", portrait);
}

CharacterPortraitConfigSO::CharacterPortraitConfigSO(const CharacterPortraitConfigSO& other)
    : engine::ConfigAssetBase<CharacterPortraitConfigSO>(other), portraits(other.portraits) {}

std::shared_ptr<const CharacterPortraitConfigSO> CharacterPortraitConfigSO::TryLoad() {
    if (!engine::Assets::Exists(ResourcePath)) return nullptr;
    return engine::Assets::Load<CharacterPortraitConfigSO>(ResourcePath);
}

void CharacterPortraitConfigSO::Read(const nlohmann::json& j) {
    engine::json::Read(j, "portraits", portraits);
    InvalidateMap();
}

void CharacterPortraitConfigSO::BuildMapIfNeeded() const {
    if (portraitMap_) return;
    // Created before the loop, so a table without usable rows still counts as built and is not
    // scanned on every lookup.
    portraitMap_.emplace();
    for (const PortraitEntry& entry : portraits) {
        if (entry.characterId.empty() || entry.portrait.empty()) continue;
        std::shared_ptr<engine::Sprite> sprite = engine::Sprites::Load(entry.portrait);
        // A sprite that fails to load writes nothing, so an earlier row with the same id keeps its
        // portrait.
        if (sprite) (*portraitMap_)[entry.characterId] = std::move(sprite);
    }
}

std::shared_ptr<engine::Sprite> CharacterPortraitConfigSO::GetPortrait(const std::string& characterId) const {
    if (characterId.empty()) return nullptr;
    BuildMapIfNeeded();
    // BuildMapIfNeeded has just run, so the optional holds a map here, possibly an empty one.
    const auto it = portraitMap_->find(characterId);
    return it != portraitMap_->end() ? it->second : nullptr;
}

std::shared_ptr<engine::Sprite> CharacterPortraitConfigSO::PortraitOf(const CharacterPortraitConfigSO* asset,
                                                                      const std::string& unitId) {
    return asset != nullptr ? asset->GetPortrait(unitId) : nullptr;
}

}  // namespace game
