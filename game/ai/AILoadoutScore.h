#pragma once
// The player's loadout score, from which the AI opponent's difficulty follows: the carried props
// by quality (active props weigh 1.2) plus the equipped weapons by grade (0.6 × the best one and
// 0.4 × the mean). Shared by the pre-match selection and the AI controller, which differ only in
// the libraries, the log prefix and the log context.

#include "game/ai/AIDifficulty.h"

#include <cstdint>

#include <string>

namespace engine {
class Object;
}

namespace game {

enum class ItemQuality : int32_t;
enum class WeaponGrade : int32_t;
class ItemLibrarySO;
class WeaponLibrarySO;

namespace AILoadoutScore {

// 稀有 1, 史诗 4, 传说 7, 卓越 2; 0 for 普通 and any other value.
float ItemQualityScore(ItemQuality quality);
// 绿色 15, 蓝色 25, 紫色 35, 金色 50; 0 for 白色 and any other value.
float WeaponGradeScore(WeaponGrade grade);
// Below 20 极简, below 40 简单, below 60 中等, below 80 困难, else 极难: each cut belongs to the
// level above it.
AIDifficulty DifficultyOf(float score);

// The score of the match loadout (PlayerGameInDataSO::Instance); 0 without one. A missing library
// zeroes its share; props the library lacks or of the wrong kind score nothing (with a warning),
// and so do weapons the weapon library lacks (it warns). Each prop and the prop total are logged
// under logPrefix ("[AI匹配评分]", "[AI评分]") with the context given.
float Calculate(const ItemLibrarySO* itemLibrary, const WeaponLibrarySO* weaponLibrary, const std::string& logPrefix,
                const engine::Object* context = nullptr);
// The AI controller's score: the libraries of the match manager, prefix "[AI评分]"; 0 without a
// match manager.
float CalculateForMatch(const engine::Object* context);

}  // namespace AILoadoutScore

}  // namespace game
