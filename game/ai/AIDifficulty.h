#pragma once
// The five difficulty levels of the AI opponent, from the player's loadout score.

#include <cstdint>
#include <string>

namespace game {

enum class AIDifficulty : int32_t {
    极简 = 0,
    简单 = 1,
    中等 = 2,
    困难 = 3,
    极难 = 4,
};

// The level's own name ("极简", ...), as logs show it; its number for any other value.
std::string AIDifficultyName(AIDifficulty difficulty);

}  // namespace game
