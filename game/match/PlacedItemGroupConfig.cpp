/*
 * Reads weighted groups of item templates from JSON and makes a two-stage random pick from them, a
 * group first and then an item inside it. Both stages sum the weights of the eligible entries,
 * roll between 0 and that sum, and take the first entry whose running sum reaches the roll. The
 * summing loop and the walking loop must use the same filter, or the roll would not fit the
 * running sums. A pick from the synthesis group writes to the weights, so earlier picks change the
 * odds of later ones.
 */
#include "game/match/PlacedItemGroupConfig.h"

#include "game/match/HeroCardPoolRuntime.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"

#include <algorithm>

namespace game {

bool PlacedItemEntry::HasTemplate() const { return !prefab.empty() && engine::Templates::Exists(prefab); }

void PlacedItemEntry::Read(const nlohmann::json& j) {
    engine::json::Read(j, "prefab", prefab);
    engine::json::Read(j, "weight", weight);
}

namespace {

// Entries and groups without weight take no part in a weighted walk: at a roll of 0 the first of
// them would otherwise be chosen, a used-up piece or a zeroed group among them.
bool IsWeighted(const PlacedItemEntry& entry) { return entry.HasTemplate() && entry.weight > 0.0f; }

}  // namespace

std::string PlacedItemGroup::PickItemByWeight() {
    std::string prefab;
    PickItemByWeight(prefab);
    return prefab;
}

void PlacedItemGroup::PickItemByWeight(std::string& prefab) {
    // Cleared first, so the early returns below hand back an empty string and not the caller's
    // previous pick.
    prefab.clear();
    if (IsHeroPoolGroup() && HeroCardPoolRuntime::IsInitialized()) {
        HeroCardPoolRuntime::TryDraw(items, prefab);
        // Returns even when the draw gives nothing: while the pool is initialized there is no
        // fallback to the item weights.
        return;
    }
    if (items.empty()) return;
    float total = 0.0f;
    for (const PlacedItemEntry& entry : items) {
        if (IsWeighted(entry)) total += entry.weight;
    }
    if (total <= 0.0f) return;
    const float r = engine::Random::Range(0.0f, total);
    float running = 0.0f;
    PlacedItemEntry* chosen = nullptr;
    for (PlacedItemEntry& entry : items) {
        if (!IsWeighted(entry)) continue;
        running += entry.weight;
        // With weights 2, 0 and 3 the total is 5: a roll of 1.5 takes the first item, and a roll
        // of 2.5 passes it (2 < 2.5) and takes the third at 5.
        if (running >= r) {
            chosen = &entry;
            break;
        }
    }
    if (chosen == nullptr) return;
    if (IsSynthesisGroup()) {
        // A weight of 3 becomes 2 and 0.5 becomes 0, after which IsWeighted skips the item. Once
        // the items are used up the group weight is 0 too, so PickGroupByWeight passes the group
        // over.
        chosen->weight = std::max(0.0f, chosen->weight - 1.0f);
        UpdateGroupWeightFromItems();
    }
    prefab = chosen->prefab;
}

void PlacedItemGroup::UpdateGroupWeightFromItems() {
    float total = 0.0f;
    for (const PlacedItemEntry& entry : items) {
        if (entry.HasTemplate()) total += entry.weight;
    }
    groupWeight = total;
}

bool PlacedItemGroup::HasSelectableItem() const {
    // Must branch on the same condition as PickItemByWeight, so that a group is judged by the
    // source it will draw from.
    if (IsHeroPoolGroup() && HeroCardPoolRuntime::IsInitialized()) return HeroCardPoolRuntime::HasAny(items);
    return std::any_of(items.begin(), items.end(), IsWeighted);
}

void PlacedItemGroup::Read(const nlohmann::json& j) {
    engine::json::Read(j, "groupName", groupName);
    engine::json::Read(j, "groupWeight", groupWeight);
    engine::json::Read(j, "items", items);
}

void PlacedItemGroupConfig::Read(const nlohmann::json& j) {
    engine::json::Read(j, "groups", groups);
    // The check only reports. Bad entries stay in the list, and HasTemplate leaves them out again
    // at each pick.
    for (const PlacedItemGroup& group : groups) {
        for (size_t i = 0; i < group.items.size(); ++i) {
            const std::string& prefab = group.items[i].prefab;
            if (prefab.empty()) {
                engine::Log::Warning("[PlacedItemGroupConfig] 分组 " + group.groupName + " 的第 " + std::to_string(i + 1) +
                                     " 个物品没有配置预制体，已忽略。");
            } else if (!engine::Templates::Exists(prefab)) {
                engine::Log::Error("[PlacedItemGroupConfig] 分组 " + group.groupName + " 的第 " + std::to_string(i + 1) +
                                   " 个物品预制体 " + prefab + " 不存在，已忽略。");
            }
        }
    }
}

PlacedItemGroup* PlacedItemGroupConfig::PickGroupByWeight() {
    if (groups.empty()) return nullptr;
    const auto isWeighted = [](const PlacedItemGroup& group) { return group.groupWeight > 0.0f && group.HasSelectableItem(); };
    float total = 0.0f;
    for (const PlacedItemGroup& group : groups) {
        if (isWeighted(group)) total += group.groupWeight;
    }
    if (total <= 0.0f) return nullptr;
    const float r = engine::Random::Range(0.0f, total);
    float running = 0.0f;
    for (PlacedItemGroup& group : groups) {
        if (!isWeighted(group)) continue;
        running += group.groupWeight;
        // Points into `groups`, so it holds only until that vector is changed. With group weights
        // 10 and 30, a roll of 25 passes the first and returns the second.
        if (running >= r) return &group;
    }
    return nullptr;
}

std::string PlacedItemGroupConfig::PickItemByWeight() {
    PlacedItemGroup* group = PickGroupByWeight();
    return group != nullptr ? group->PickItemByWeight() : std::string();
}

}  // namespace game
