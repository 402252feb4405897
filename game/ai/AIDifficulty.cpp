/*
 * Turns a difficulty into log text; a value cast from outside the five levels, such as 7, comes
 * out as "7".
 */
#include "game/ai/AIDifficulty.h"

namespace game {

std::string AIDifficultyName(AIDifficulty difficulty) {
    switch (difficulty) {
        case AIDifficulty::极简: return "极简";
        case AIDifficulty::简单: return "简单";
        case AIDifficulty::中等: return "中等";
        case AIDifficulty::困难: return "困难";
        case AIDifficulty::极难: return "极难";
    }
    return std::to_string(static_cast<int>(difficulty));
}

}  // namespace game
