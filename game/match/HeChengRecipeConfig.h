#pragma once
// The recipe list name pieces spell against ("Config/HeChengRecipeConfig"): each recipe names a
// hero (关羽), the pieces that spell it (for reading only) and the hero's template.

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace game {

struct HeChengRecipe {
    std::string characterName;                   // the name read from the pieces, e.g. 关羽
    std::vector<std::string> ingredientPrefabs;  // the pieces' template paths; nothing reads them
    std::string resultPrefab;                    // the hero's template path (a CharacterBase)

    void Read(const nlohmann::json& j);
};

class HeChengRecipeConfig : public engine::ConfigAssetBase<HeChengRecipeConfig> {
public:
    static constexpr const char* ResourcePath = "Config/HeChengRecipeConfig";

    // Reads the recipes (null for an absent one); a hero template that is not registered is reported.
    void Read(const nlohmann::json& j) override;

    // The first present recipe whose name equals characterName exactly; false (recipe nullptr)
    // for an empty name or when none does.
    bool TryGetRecipe(const std::string& characterName, const HeChengRecipe*& recipe) const;

    std::vector<std::optional<HeChengRecipe>> recipes;
};

}  // namespace game
