#pragma once
// The head icons of units ("Config/AvatarConfigSO"): rows keyed by a unit's Id or its display
// name, looked up in order, the first equal name winning. Also the hero-icon rule the pages
// share. Shared, read-only data.

#include "engine/core/Assets.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

class PlacedItemBase;

class AvatarConfigEntry {
public:
    void Read(const nlohmann::json& j);
    // The icon (assets/<sprite>.png); nullptr without one.
    std::shared_ptr<engine::Sprite> LoadSprite() const;

    std::string avatarName;   // a unit's Id or ItemName, compared exactly
    std::string sprite;       // the icon's resource path
};

class AvatarConfigSO : public engine::ConfigAssetBase<AvatarConfigSO> {
public:
    static constexpr const char* ResourcePath = "Config/AvatarConfigSO";

    // The shipped asset, nullptr without a log line when it is missing (pages then fall back).
    static std::shared_ptr<const AvatarConfigSO> TryLoad();

    void Read(const nlohmann::json& j) override;

    // The first row named exactly so; nullptr for an empty name or when none is.
    const AvatarConfigEntry* GetByName(const std::string& avatarName) const;
    // That row's icon; nullptr when there is no row (or it has no picture).
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& avatarName) const;

    // The icon pages show for a unit: the row of its Id, else the row of its ItemName (skipped
    // with skipNameEqualToId when the two are equal), else the unit's own ItemIcon. A null asset
    // skips both rows.
    static std::shared_ptr<engine::Sprite> HeroIcon(const AvatarConfigSO* asset, const PlacedItemBase& unit,
                                                    bool skipNameEqualToId = false);

    std::vector<AvatarConfigEntry> avatars;
};

}  // namespace game
