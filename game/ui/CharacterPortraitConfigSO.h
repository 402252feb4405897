#pragma once
// The full portraits of units by Id ("Config/CharacterPortraitConfigSO"). The lookup map is built
// on first lookup (a later row with the same id replaces an earlier one) and dropped when the
// asset is loaded or invalidated, so the next lookup sees the current rows. Shared data; only
// the map changes at run time.

#include "engine/core/Assets.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

class CharacterPortraitConfigSO : public engine::ConfigAssetBase<CharacterPortraitConfigSO> {
public:
    static constexpr const char* ResourcePath = "Config/CharacterPortraitConfigSO";

    class PortraitEntry {
    public:
        void Read(const nlohmann::json& j);

        std::string characterId;   // a unit's Id
        std::string portrait;      // the picture's resource path
    };

    CharacterPortraitConfigSO() = default;
    // A copy starts without a map (it is built from the copy's own rows).
    CharacterPortraitConfigSO(const CharacterPortraitConfigSO& other);
    CharacterPortraitConfigSO& operator=(const CharacterPortraitConfigSO&) = delete;

    // The shipped asset, nullptr without a log line when it is missing.
    static std::shared_ptr<const CharacterPortraitConfigSO> TryLoad();

    void Read(const nlohmann::json& j) override;

    // The portrait of the id; nullptr for an empty id or when no usable row has it.
    std::shared_ptr<engine::Sprite> GetPortrait(const std::string& characterId) const;
    void BuildMapIfNeeded() const;
    // Call after editing the rows.
    void InvalidateMap() const { portraitMap_.reset(); }
    bool HasMap() const { return portraitMap_.has_value(); }

    // The portrait rule of the pages: the unit's Id only, no fallback; a null asset gives none.
    static std::shared_ptr<engine::Sprite> PortraitOf(const CharacterPortraitConfigSO* asset,
                                                      const std::string& unitId);

    std::vector<PortraitEntry> portraits;

private:
    mutable std::optional<std::map<std::string, std::shared_ptr<engine::Sprite>>> portraitMap_;   // runtime only
};

}  // namespace game
