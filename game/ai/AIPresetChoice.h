#pragma once
// The preset the AI controller plays with, with the difficulty and the loadout score that chose
// it, and the controller's two ways of taking one at its start: the pre-match selection, else a
// draw of its own. Both are for a controller whose switch to choose by the player's score is on;
// the controller checks its switch before calling them.

#include "game/ai/AIDifficulty.h"

#include <memory>

namespace engine {
class Object;
}

namespace game {

class AIAttrSO;
class AIDifficultyPresetLibrarySO;

struct AIPresetChoice {
    std::shared_ptr<const AIAttrSO> preset;   // none: the controller's own fields count
    AIDifficulty difficulty = AIDifficulty::极简;
    float playerLoadoutScore = 0.0f;

    // Takes AIMatchSelection's preset, difficulty and score; false, changing nothing, when there
    // is no selection. The selection stays in place. Logs with the context given.
    bool TakeMatchSelection(const engine::Object* context);
    // Scores the loadout with the match manager's libraries and draws a preset of its difficulty
    // from `library`, loading the shipped library into it when it is empty. Without a library,
    // or when the difficulty has no preset, the preset in hand stays (with a warning); score and
    // difficulty are stored in the second case.
    void ChooseByPlayerScore(std::shared_ptr<const AIDifficultyPresetLibrarySO>& library,
                             const engine::Object* context);
};

}  // namespace game
