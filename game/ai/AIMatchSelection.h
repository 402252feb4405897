#pragma once
// The AI opponent's preset for the coming match, chosen before the battle scene loads and held
// for the whole process (by the world, so each test world starts clean). Nothing clears it after
// a match: the next battle scene reads what the last SelectForMatch left.
//
//   The start page, once the service has accepted the match's energy cost:
//       AIMatchSelection::SelectForMatch(presetLibrary.get(), itemLibrary.get(), weaponLibrary.get());
//   The matching page shows the chosen preset's props:
//       if (auto preset = AIMatchSelection::SelectedPreset()) {
//           auto library = AIPropTemplates::Library();
//           for (const ActiveItemBase* prop : AIPropTemplates::ActiveItems(preset->activeItemTemplates, library.get())) ...
//       }
//   The AI controller takes the selection at its start (AIPresetChoice::TakeMatchSelection).
//
// Main thread only.

#include "game/ai/AIDifficulty.h"

#include <cstdint>

#include <memory>

namespace game {

enum class ItemQuality : int32_t;
enum class WeaponGrade : int32_t;
class AIAttrSO;
class AIDifficultyPresetLibrarySO;
class ItemLibrarySO;
class WeaponLibrarySO;

class AIMatchSelection {
public:
    AIMatchSelection() = delete;

    // The preset chosen for the coming match; nullptr before a successful selection.
    static std::shared_ptr<const AIAttrSO> SelectedPreset();
    // The difficulty the last score mapped to; 极简 initially.
    static AIDifficulty SelectedDifficulty();
    // The last loadout score; 0 initially.
    static float PlayerLoadoutScore();
    // A preset is selected.
    static bool HasSelection();

    // Clears the selection, then scores the match loadout, stores score and difficulty, and draws
    // a preset of that difficulty. presetLibrary nullptr: the shipped library is loaded. Either
    // other library may be nullptr, which zeroes its share of the score. False (with a warning)
    // without a preset library, or when the difficulty has no preset: then score and difficulty
    // stay stored and HasSelection is false.
    static bool SelectForMatch(const AIDifficultyPresetLibrarySO* presetLibrary, const ItemLibrarySO* itemLibrary,
                               const WeaponLibrarySO* weaponLibrary);
    // Back to the initial values.
    static void Clear();

    // The score parts, logged under "[AI匹配评分]" (see AILoadoutScore).
    static float CalculatePlayerLoadoutScore(const ItemLibrarySO* itemLibrary, const WeaponLibrarySO* weaponLibrary);
    static float GetItemQualityScore(ItemQuality quality);
    static float GetWeaponGradeScore(WeaponGrade grade);
    static AIDifficulty GetDifficulty(float score);
};

}  // namespace game
