/*
 * Loads the recipes from JSON and finds one by the spelled name. Read builds the new list aside
 * and swaps it in at the end; TryGetRecipe scans that list in file order and hands out a pointer
 * into it.
 */
#include "game/match/HeChengRecipeConfig.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace game {

void HeChengRecipe::Read(const nlohmann::json& j) {
    engine::json::Read(j, "characterName", characterName);
    engine::json::Read(j, "ingredientPrefabs", ingredientPrefabs);
    engine::json::Read(j, "resultPrefab", resultPrefab);
}

void HeChengRecipeConfig::Read(const nlohmann::json& j) {
    const auto it = j.find("recipes");
    // A missing or null list keeps the recipes already held, while a value of another type throws.
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw engine::json::JsonReadError("'recipes': expected a list");
    std::vector<std::optional<HeChengRecipe>> read;
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& entry = (*it)[i];
        if (entry.is_null()) {
            // The empty entry keeps later recipes at the same index as in the JSON list.
            read.emplace_back();
            continue;
        }
        HeChengRecipe recipe;
        engine::json::ReadValue(entry, recipe, "recipes[" + std::to_string(i) + "]");
        // A missing template is only logged; the recipe stays in the list and can still be found.
        if (!recipe.resultPrefab.empty() && !engine::Templates::Exists(recipe.resultPrefab)) {
            engine::Log::Error("[HeChengRecipeConfig] 配方 " + recipe.characterName + " 的结果预制体 " +
                               recipe.resultPrefab + " 不存在。");
        }
        read.emplace_back(std::move(recipe));
    }
    // Reached only when every entry was read, so a throw above leaves the old list whole. Pointers
    // from earlier lookups must not be used after this.
    recipes = std::move(read);
}

bool HeChengRecipeConfig::TryGetRecipe(const std::string& characterName, const HeChengRecipe*& recipe) const {
    recipe = nullptr;
    if (characterName.empty()) return false;
    for (const std::optional<HeChengRecipe>& candidate : recipes) {
        if (candidate && candidate->characterName == characterName) {
            recipe = &*candidate;
            return true;
        }
    }
    return false;
}

}  // namespace game
