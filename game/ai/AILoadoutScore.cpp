/*
 * Adds up a loadout score from props and weapons and maps it to a difficulty. Calculate takes the
 * ids from the match loadout, looks them up in the libraries passed in, sums the props' weighted
 * quality scores and adds the weapon share. CalculateForMatch does the same with the match
 * manager's libraries. Nothing is kept between calls; the tables, weights and cuts at the top hold
 * all the tuning.
 */
#include "game/ai/AILoadoutScore.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponFragmentDropTable.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/match/GameManager.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// Indexed by the enumeration's value; 卓越 sits below 史诗 and 传说 on purpose.
constexpr float QUALITY_SCORES[] = {0.0f, 1.0f, 4.0f, 7.0f, 2.0f};
constexpr float GRADE_SCORES[] = {0.0f, 15.0f, 25.0f, 35.0f, 50.0f};
// Both tables must have exactly this many entries, because TableScore takes them as a reference to
// an array of this size.
constexpr int TABLE_SIZE = 5;

// An active prop counts more than a passive one of the same quality.
constexpr float ACTIVE_PROP_WEIGHT = 1.2f;
constexpr float PASSIVE_PROP_WEIGHT = 1.0f;
constexpr float BEST_WEAPON_WEIGHT = 0.6f;
constexpr float MEAN_WEAPON_WEIGHT = 0.4f;

// Lower bounds of 简单, 中等, 困难 and 极难.
constexpr float DIFFICULTY_CUTS[] = {20.0f, 40.0f, 60.0f, 80.0f};

// The enumeration's integer is the index. Entry 0 is worth 0 in both tables, so 0, negative values
// and values from 5 up all give 0 without touching the array.
float TableScore(const float (&table)[TABLE_SIZE], int value) {
    return value >= 1 && value < TABLE_SIZE ? table[value] : 0.0f;
}

// Kind is the prop class the list should hold; the cast gives nullptr both for an unknown id and
// for a prop of the other kind. An id listed twice counts twice. Active props of 史诗 and 稀有 give 4
// × 1.2 + 1 × 1.2 = 6.0.
template <class Kind>
float PropTotal(const std::vector<std::string>& itemIds, const ItemLibrarySO& library, float weight,
                const std::string& line, const engine::Object* context) {
    float total = 0.0f;
    for (const std::string& id : itemIds) {
        const auto* prop = dynamic_cast<const Kind*>(library.GetItemById(id));
        if (prop == nullptr) {
            engine::Log::Warning(line + id + " 未找到或类型不正确，不计分。", context);
            continue;
        }
        const float qualityScore = AILoadoutScore::ItemQualityScore(prop->Quality());
        const float added = qualityScore * weight;
        total += added;
        if (engine::Log::InfoEnabled()) {
            engine::Log::Info(line + id + "，名称=" + prop->ItemName() + "，" +
                                  engine::Format("品质={0}，品质分={1:F1}，计入={2:F2}。",
                                                 ItemQualityName(prop->Quality()), qualityScore, added),
                              context);
        }
    }
    return total;
}

float WeaponShare(const PlayerGameInDataSO& loadout, const WeaponLibrarySO& library) {
    std::vector<float> gradeScores;
    for (const WeaponEquipEntry& entry : loadout.equipList) {
        if (entry.weaponId.empty()) continue;
        // A weapon the library lacks is left out of the count as well as the sum, so it does not
        // pull the mean down.
        if (const WeaponBase* weapon = library.GetWeaponById(entry.weaponId)) {
            gradeScores.push_back(AILoadoutScore::WeaponGradeScore(weapon->Grade()));
        }
    }
    // Without this the mean would be 0 / 0, a NaN, which fails every comparison in DifficultyOf
    // and would come out as 极难.
    if (gradeScores.empty()) return 0.0f;
    float best = 0.0f;
    float sum = 0.0f;
    for (const float score : gradeScores) {
        best = std::max(best, score);
        sum += score;
    }
    // Scores of 50, 25 and 15 have a best of 50 and a mean of 30, which gives 0.6 × 50 + 0.4 × 30
    // = 42.
    return BEST_WEAPON_WEIGHT * best + MEAN_WEAPON_WEIGHT * (sum / static_cast<float>(gradeScores.size()));
}

}  // namespace

namespace AILoadoutScore {

float ItemQualityScore(ItemQuality quality) { return TableScore(QUALITY_SCORES, static_cast<int>(quality)); }

float WeaponGradeScore(WeaponGrade grade) { return TableScore(GRADE_SCORES, static_cast<int>(grade)); }

AIDifficulty DifficultyOf(float score) {
    if (score < DIFFICULTY_CUTS[0]) return AIDifficulty::极简;
    if (score < DIFFICULTY_CUTS[1]) return AIDifficulty::简单;
    if (score < DIFFICULTY_CUTS[2]) return AIDifficulty::中等;
    if (score < DIFFICULTY_CUTS[3]) return AIDifficulty::困难;
    return AIDifficulty::极难;
}

float Calculate(const ItemLibrarySO* itemLibrary, const WeaponLibrarySO* weaponLibrary, const std::string& logPrefix,
                const engine::Object* context) {
    const PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    if (loadout == nullptr) return 0.0f;
    float propTotal = 0.0f;
    if (itemLibrary != nullptr) {
        propTotal += PropTotal<ActiveItemBase>(loadout->activeItemIds, *itemLibrary, ACTIVE_PROP_WEIGHT,
                                               logPrefix + " 主动道具 ID=", context);
        propTotal += PropTotal<PassiveItemBase>(loadout->passiveItemIds, *itemLibrary, PASSIVE_PROP_WEIGHT,
                                                logPrefix + " 被动道具 ID=", context);
    }
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(logPrefix + engine::Format(" 道具合计={0:F2}。", propTotal), context);
    }
    if (weaponLibrary == nullptr) return propTotal;
    return propTotal + WeaponShare(*loadout, *weaponLibrary);
}

float CalculateForMatch(const engine::Object* context) {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return 0.0f;
    return Calculate(manager->ItemLibrary(), manager->WeaponLibrary(), "[AI评分]", context);
}

}  // namespace AILoadoutScore

}  // namespace game
