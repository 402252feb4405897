/*
 * Loads a list of mixed item types from JSON and answers lookups by id through a table of raw
 * pointers into that list. Reading and copying both end in BuildDict, which also records the entry
 * pointers it saw. A lookup compares that record with the list and rebuilds both when they differ,
 * so even a const lookup may change the mutable table.
 */
#include "game/props/ItemLibrarySO.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace game {

// Copies the items too, and builds a new table because the source's table points at the source's
// items.
ItemLibrarySO::ItemLibrarySO(const ItemLibrarySO& other) : engine::ConfigAssetBase<ItemLibrarySO>(other) {
    items.reserve(other.items.size());
    for (const auto& item : other.items) {
        items.push_back(item ? engine::Assets::Copy(*item) : nullptr);
    }
    BuildDict();
}

// Items are listed inline, each with its "type". A bad item becomes an empty entry with an error
// line, so one broken item does not take the whole library down.
void ItemLibrarySO::Read(const nlohmann::json& j) {
    const auto it = j.find("items");
    // A missing or null list keeps the current items, while an empty list clears them.
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw engine::json::JsonReadError("'items': expected a list");
    items.clear();
    dict_.reset();
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& entry = (*it)[i];
        const std::string where = "items[" + std::to_string(i) + "]";
        if (entry.is_null()) {
            items.push_back(nullptr);
            continue;
        }
        const std::string type = entry.is_object() && entry.contains("type") && entry["type"].is_string()
                                     ? entry["type"].get<std::string>()
                                     : std::string();
        std::unique_ptr<ItemBase> item = ItemBase::CreateByType(type);
        if (!item) {
            engine::Log::Error("[ItemLibrarySO] " + where + " 的类型未知：\"" + type + "\"，已跳过。");
            items.push_back(nullptr);
            continue;
        }
        try {
            item->Read(entry);
        } catch (const std::exception& e) {
            engine::Log::Error("[ItemLibrarySO] " + where + " 读取失败：" + e.what());
            // The partly read item is dropped, and the null entry keeps later items at their
            // authored index.
            items.push_back(nullptr);
            continue;
        }
        items.push_back(std::shared_ptr<ItemBase>(std::move(item)));
    }
    BuildDict();
}

void ItemLibrarySO::BuildDict() const {
    if (dict_) {
        dict_->clear();
    } else {
        dict_ = std::make_unique<std::map<std::string, const ItemBase*>>();
    }
    dictSource_.clear();
    // Null entries are recorded as well, so the record lines up with items index by index.
    for (const auto& item : items) dictSource_.push_back(item.get());
    for (const auto& item : items) {
        if (!item) continue;
        // With ids a, b, a the table holds the first a and b; the third item can be reached only
        // through the list.
        if (dict_->count(item->itemId) > 0) {
            engine::Log::Warning("[ItemLibrarySO] ItemId 重复：" + item->itemId + "，已跳过 " + item->itemName + "。");
            continue;
        }
        dict_->emplace(item->itemId, item.get());
    }
}

bool ItemLibrarySO::DictMatchesItems() const {
    if (!dict_ || dictSource_.size() != items.size()) return false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() != dictSource_[i]) return false;
    }
    return true;
}

const ItemBase* ItemLibrarySO::FindItemById(const std::string& itemId) const {
    if (!DictMatchesItems()) BuildDict();
    auto it = dict_->find(itemId);
    // After an item's id changes from a to b, asking for a finds the stale key, rebuilds and then
    // misses.
    if (it != dict_->end() && it->second->itemId != itemId) {   // renamed in place since the build
        BuildDict();
        it = dict_->find(itemId);
    }
    return it == dict_->end() ? nullptr : it->second;
}

const ItemBase* ItemLibrarySO::GetItemById(const std::string& itemId) const {
    const ItemBase* item = FindItemById(itemId);
    if (item == nullptr) engine::Log::Warning("[ItemLibrarySO] 未找到 ItemId 为 " + itemId + " 的道具。");
    return item;
}

}  // namespace game
