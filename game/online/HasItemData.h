#pragma once
// One weapon-inventory entry: a complete weapon's or a fragment's item id and how many.
// Entries are shared objects, so a page can hold the one it shows while the bag changes.

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace game {

class HasItemData {
public:
    HasItemData() = default;
    HasItemData(std::string id, int count) : itemID(std::move(id)), itemCount(count) {}

    void Read(const nlohmann::json& j);

    std::string itemID;
    int itemCount = 0;
};

using HasItemDataPtr = std::shared_ptr<HasItemData>;

}  // namespace game
