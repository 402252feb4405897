#pragma once
// The weighted item groups a bag fills its slots from: a group is picked by its weight among the
// groups that can still give an item, then an item template of it by the items' weights. Three
// names are special: "英雄" (the hero group), "合成角色" (the synthesis group, whose picked item
// loses one weight each time and whose group weight follows the sum of its items) and "铲子"
// (the shovel group, capped and guaranteed by the bag). Each bag works on its own copy, so picks
// change weights for one match only.

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace game {

struct PlacedItemEntry {
    // Template path of a placed item; an empty or unregistered path counts as no template.
    std::string prefab;
    // Relative chance within its group.
    float weight = 1.0f;

    bool HasTemplate() const;
    void Read(const nlohmann::json& j);
};

struct PlacedItemGroup {
    static constexpr const char* HeroGroupName = "英雄";
    static constexpr const char* SynthesisGroupName = "合成角色";
    static constexpr const char* ShovelGroupName = "铲子";

    std::string groupName;
    // Relative chance of the group.
    float groupWeight = 1.0f;
    std::vector<PlacedItemEntry> items;

    // A template by the items' weights (r uniform in [0, total], the first running sum ≥ r, items
    // without a template or weight left out); empty when no item has both. In the synthesis group
    // the picked item then loses one weight (not below 0) and the group weight becomes the sum of
    // its items'. The hero group draws from the hero deck instead while the deck is dealt.
    std::string PickItemByWeight();
    // The same into `prefab`, whose room is kept (the AI draws in play).
    void PickItemByWeight(std::string& prefab);
    bool IsHeroPoolGroup() const { return groupName == HeroGroupName; }
    bool IsSynthesisGroup() const { return groupName == SynthesisGroupName; }
    // groupWeight = the sum of the weights of the items that have a template.
    void UpdateGroupWeightFromItems();
    // Some item has a template and a weight above 0; for the hero group while the deck is dealt,
    // the deck holds a card for one of its items.
    bool HasSelectableItem() const;
    void Read(const nlohmann::json& j);
};

class PlacedItemGroupConfig : public engine::ConfigAssetBase<PlacedItemGroupConfig> {
public:
    // The player's bag groups.
    static constexpr const char* PlayerBagPath = "Config/PlayerItemGroupConfig";

    // Reads the groups; an item whose template is not registered is reported by group and place.
    void Read(const nlohmann::json& j) override;

    // A selectable group of weight above 0, by weight; nullptr when there is none.
    PlacedItemGroup* PickGroupByWeight();
    // A group by weight, then an item of it; empty without a group.
    std::string PickItemByWeight();

    std::vector<PlacedItemGroup> groups;
};

}  // namespace game
