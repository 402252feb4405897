/*
 * Chooses the opponent's preset ahead of the match and keeps it, with the score and difficulty
 * behind it, in a service of the current world. SelectForMatch clears that state, scores the
 * loadout, maps the score to a difficulty and draws a preset, storing each result as it goes. The
 * getters read the same service and give the initial values when there is no world.
 */
#include "game/ai/AIMatchSelection.h"

#include "game/ai/AIAttrSO.h"
#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/ai/AILoadoutScore.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

namespace {

// The default field values are the state of nothing chosen; Clear gets back to it by assigning a
// fresh Selection.
struct Selection : engine::WorldService {
    std::shared_ptr<const AIAttrSO> preset;
    AIDifficulty difficulty = AIDifficulty::极简;
    float score = 0.0f;
};

// The world's selection; nullptr without a world.
Selection* Current() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? &world->Service<Selection>() : nullptr;
}

}  // namespace

// The caller shares ownership, so a preset it holds outlives a later Clear or a new selection.
std::shared_ptr<const AIAttrSO> AIMatchSelection::SelectedPreset() {
    const Selection* selection = Current();
    return selection != nullptr ? selection->preset : nullptr;
}

AIDifficulty AIMatchSelection::SelectedDifficulty() {
    const Selection* selection = Current();
    return selection != nullptr ? selection->difficulty : AIDifficulty::极简;
}

float AIMatchSelection::PlayerLoadoutScore() {
    const Selection* selection = Current();
    return selection != nullptr ? selection->score : 0.0f;
}

bool AIMatchSelection::HasSelection() { return SelectedPreset() != nullptr; }

void AIMatchSelection::Clear() {
    if (Selection* selection = Current()) *selection = Selection();
}

bool AIMatchSelection::SelectForMatch(const AIDifficultyPresetLibrarySO* presetLibrary,
                                      const ItemLibrarySO* itemLibrary, const WeaponLibrarySO* weaponLibrary) {
    // Clearing before the first possible failure keeps an earlier match's preset from being taken
    // for this one.
    Clear();
    Selection* selection = Current();
    if (selection == nullptr) return false;
    // Owns a library loaded here until the draw is done, since presetLibrary is only a raw pointer
    // to it.
    std::shared_ptr<const AIDifficultyPresetLibrarySO> loaded;
    if (presetLibrary == nullptr) {
        loaded = engine::Assets::Load<AIDifficultyPresetLibrarySO>(AIDifficultyPresetLibrarySO::ResourcePath);
        presetLibrary = loaded.get();
    }
    if (presetLibrary == nullptr) {
        engine::Log::Warning("[AI匹配] 未找到 AI 难度预设表，无法提前选择本局 AI 配置。");
        return false;
    }
    // The match loadout must be filled in before this; without one the score is 0 and the
    // difficulty 极简.
    selection->score = CalculatePlayerLoadoutScore(itemLibrary, weaponLibrary);
    selection->difficulty = GetDifficulty(selection->score);
    selection->preset = presetLibrary->GetRandomPreset(selection->difficulty);
    if (!selection->preset) {
        engine::Log::Warning(
            engine::Format("[AI匹配] 难度 {0} 没有可用预设。", AIDifficultyName(selection->difficulty)));
        return false;
    }
    engine::Log::Info(engine::Format("[AI匹配] 玩家开局评分 {0:F1}，难度 {1}，", selection->score,
                                     AIDifficultyName(selection->difficulty)) +
                      "已提前选定预设 " + selection->preset->Name() + "。");
    return true;
}

float AIMatchSelection::CalculatePlayerLoadoutScore(const ItemLibrarySO* itemLibrary,
                                                    const WeaponLibrarySO* weaponLibrary) {
    return AILoadoutScore::Calculate(itemLibrary, weaponLibrary, "[AI匹配评分]");
}

float AIMatchSelection::GetItemQualityScore(ItemQuality quality) { return AILoadoutScore::ItemQualityScore(quality); }

float AIMatchSelection::GetWeaponGradeScore(WeaponGrade grade) { return AILoadoutScore::WeaponGradeScore(grade); }

AIDifficulty AIMatchSelection::GetDifficulty(float score) { return AILoadoutScore::DifficultyOf(score); }

}  // namespace game
