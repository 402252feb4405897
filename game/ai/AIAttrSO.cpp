/*
 * Reads an AI preset from JSON and turns the item ids in it into props. Read fills the preset's
 * fields, keeping empty list entries in place; ActiveItems and PassiveItems later look such ids up
 * in the library that Library finds, dropping empty, unknown and wrong-kind ones. A resolved list
 * can therefore be shorter than its id list, and its indexes need not match.
 */
#include "game/ai/AIAttrSO.h"

#include "game/match/GameManager.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game {

namespace {

// A list of texts in which null stands for an empty entry.
void ReadTextList(const nlohmann::json& j, const char* key, std::vector<std::string>& out) {
    const auto it = j.find(key);
    // A missing key or a null leaves the list as it was, so a default survives; an empty array
    // does replace it.
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw engine::json::JsonReadError(std::string("'") + key + "': expected a list");
    // Entries gather in a local list first, so an exception on a bad entry leaves the caller's
    // list untouched.
    std::vector<std::string> texts;
    texts.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& entry = (*it)[i];
        std::string text;
        // A null entry skips the read but is still pushed as empty text, which keeps later
        // positions: ["a", null, "b"] gives "a", "", "b". The index goes into the name passed
        // along, such as aiBag[1].
        if (!entry.is_null()) engine::json::ReadValue(entry, text, std::string(key) + "[" + std::to_string(i) + "]");
        texts.push_back(std::move(text));
    }
    out = std::move(texts);
}

// Duplicate ids give duplicate props. The result holds plain pointers, which do not keep the items
// alive.
template <class Kind>
std::vector<const Kind*> ResolveProps(const std::vector<std::string>& itemIds, const ItemLibrarySO* library,
                                      const char* kindName) {
    std::vector<const Kind*> props;
    // Checked before the library, so a list of nothing but empty ids stays quiet even when there
    // is no library.
    const bool anyId = std::any_of(itemIds.begin(), itemIds.end(), [](const std::string& id) { return !id.empty(); });
    if (!anyId) return props;
    if (library == nullptr) {
        engine::Log::Warning(std::string("[AI] 未找到道具表，无法读取") + kindName + "。");
        return props;
    }
    for (const std::string& id : itemIds) {
        if (id.empty()) continue;
        const ItemBase* item = library->GetItemById(id);
        if (item == nullptr) continue;
        const auto* prop = dynamic_cast<const Kind*>(item);
        if (prop == nullptr) {
            engine::Log::Warning("[AI] 道具 ID=" + id + " 不是" + kindName + "，已跳过。");
            continue;
        }
        props.push_back(prop);
    }
    return props;
}

}  // namespace

// Fields are written one after another, so an exception from a later one leaves the earlier ones
// already changed.
void AIAttrSO::Read(const nlohmann::json& j) {
    engine::json::Read(j, "aiBagSlotCount", aiBagSlotCount);
    ReadTextList(j, "aiBag", aiBag);
    ReadTextList(j, "activeItemTemplates", activeItemTemplates);
    ReadTextList(j, "passiveItemTemplates", passiveItemTemplates);
    engine::json::Read(j, "activeItemCheckInterval", activeItemCheckInterval);
    engine::json::Read(j, "aiPlaceIntervalMin", aiPlaceIntervalMin);
    engine::json::Read(j, "aiPlaceIntervalMax", aiPlaceIntervalMax);
    engine::json::Read(j, "equipList", equipList);
}

std::string AIAttrSO::Name() const {
    const std::string& path = assetPath();
    const size_t slash = path.find_last_of('/');
    // A path without a slash is returned whole, which also covers the empty path.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace AIPropTemplates {

std::shared_ptr<const ItemLibrarySO> Library() {
    if (const GameManager* manager = GameManager::Instance(); manager != nullptr && manager->itemLibrary) {
        return manager->itemLibrary;
    }
    return engine::Assets::Load<ItemLibrarySO>(ItemLibrarySO::PropLibraryPath);
}

std::vector<const ActiveItemBase*> ActiveItems(const std::vector<std::string>& itemIds, const ItemLibrarySO* library) {
    return ResolveProps<ActiveItemBase>(itemIds, library, "主动道具");
}

std::vector<const PassiveItemBase*> PassiveItems(const std::vector<std::string>& itemIds,
                                                 const ItemLibrarySO* library) {
    return ResolveProps<PassiveItemBase>(itemIds, library, "被动道具");
}

}  // namespace AIPropTemplates

}  // namespace game
