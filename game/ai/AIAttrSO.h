#pragma once
// One AI preset (an asset under "Config/AIPresets/"): the AI's starting bag, its carried props,
// its timing and the weapons of its units. Shared and read-only; the controller reads it while
// it is the preset in use. Props are item ids of the prop library; the bag and the equip list
// name templates by path. A null or empty entry of a list stands for an empty entry.

#include "game/ai/AIWeaponEquipEntry.h"

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace game {

class ActiveItemBase;
class ItemLibrarySO;
class PassiveItemBase;

class AIAttrSO : public engine::ConfigAssetBase<AIAttrSO> {
public:
    // Where the shipped presets live: "Config/AIPresets/<name>".
    static constexpr const char* PresetFolder = "Config/AIPresets/";

    void Read(const nlohmann::json& j) override;

    // The asset's name, as logs show it: the last part of its resource path ("极简A"); empty for
    // a preset made in code.
    std::string Name() const;

    int aiBagSlotCount = 5;                          // slots of the AI bag
    std::vector<std::string> aiBag;                  // placed-item template paths, slot by slot
    std::vector<std::string> activeItemTemplates;    // item ids of active props
    std::vector<std::string> passiveItemTemplates;   // item ids of passive props
    float activeItemCheckInterval = 3.0f;            // seconds between the AI's active-prop checks
    float aiPlaceIntervalMin = 2.0f;                 // seconds, shortest wait between two placements
    float aiPlaceIntervalMax = 5.0f;                 // seconds, longest wait
    std::vector<AIWeaponEquipEntry> equipList;
};

// How presets and the AI's own fields name props: by item id in the prop library.
namespace AIPropTemplates {

// The prop library: the match manager's when one exists and has it, else the shipped asset
// "Config/ItemLibrarySO"; nullptr (the loader logs) when neither is there.
std::shared_ptr<const ItemLibrarySO> Library();
// The props of these ids, in order. Empty ids are absent entries; an id the library lacks is
// one too (the library warns), and so is a prop of the other kind (with a warning). Empty
// without a library, with a warning when there were ids to look up.
std::vector<const ActiveItemBase*> ActiveItems(const std::vector<std::string>& itemIds, const ItemLibrarySO* library);
std::vector<const PassiveItemBase*> PassiveItems(const std::vector<std::string>& itemIds,
                                                 const ItemLibrarySO* library);

}  // namespace AIPropTemplates

}  // namespace game
