/*
 * Fills preset, difficulty and score either by copying the pre-match selection or by scoring the
 * loadout and drawing afresh. The preset is replaced only when a new one is in hand, so a caller
 * can put its current preset in beforehand and read the result back whatever the outcome.
 */
#include "game/ai/AIPresetChoice.h"

#include "game/ai/AIAttrSO.h"
#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/ai/AILoadoutScore.h"
#include "game/ai/AIMatchSelection.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace game {

bool AIPresetChoice::TakeMatchSelection(const engine::Object* context) {
    std::shared_ptr<const AIAttrSO> selected = AIMatchSelection::SelectedPreset();
    if (!selected) return false;
    preset = std::move(selected);
    difficulty = AIMatchSelection::SelectedDifficulty();
    playerLoadoutScore = AIMatchSelection::PlayerLoadoutScore();
    engine::Log::Info("[AI] 使用匹配阶段选定的预设 " + preset->Name() + "，" +
                          engine::Format("玩家评分 {0:F1}，难度 {1}。", playerLoadoutScore, AIDifficultyName(difficulty)),
                      context);
    return true;
}

void AIPresetChoice::ChooseByPlayerScore(std::shared_ptr<const AIDifficultyPresetLibrarySO>& library,
                                         const engine::Object* context) {
    // This is the caller's own pointer, so a library loaded here stays with the caller and a later
    // call need not load it again.
    if (!library) library = engine::Assets::Load<AIDifficultyPresetLibrarySO>(AIDifficultyPresetLibrarySO::ResourcePath);
    if (!library) {
        engine::Log::Warning("[AI] 未找到 AI 难度预设表，继续使用 Inspector 中的 AIAttrSO。", context);
        return;
    }
    playerLoadoutScore = AILoadoutScore::CalculateForMatch(context);
    difficulty = AILoadoutScore::DifficultyOf(playerLoadoutScore);
    // Drawn into a local so that a failed draw leaves preset alone; score and difficulty have
    // already been overwritten by this point.
    std::shared_ptr<const AIAttrSO> drawn = library->GetRandomPreset(difficulty);
    if (!drawn) {
        engine::Log::Warning(engine::Format("[AI] 难度 {0} 没有可用预设，继续使用 Inspector 中的 AIAttrSO。",
                                            AIDifficultyName(difficulty)),
                             context);
        return;
    }
    preset = std::move(drawn);
    engine::Log::Info(engine::Format("[AI] 玩家开局评分 {0:F1}，难度 {1}，随机预设 {2}。", playerLoadoutScore,
                                     AIDifficultyName(difficulty), preset->Name()),
                      context);
}

}  // namespace game
