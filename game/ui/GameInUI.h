#pragma once
// The battle scene's HUD: the wave counter, the pause button, a row of buttons for the player's
// active props and a row of icons for its passive props, the same two rows for the opponent's
// props, and the unit-detail panel that the match manager opens for a clicked unit. The rows
// are rebuilt whenever the player's or the opponent's props are (re)loaded, and once at start.
// One per battle scene; the match manager holds it in its field GameInUI.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace game {

class CharactorDataUI;
class GameAIController;

class GameInUI : public engine::Component {
public:
    // Rebuilds the player's two rows from the match manager's props; nothing without a manager.
    void RefreshItemUI();
    // Rebuilds the opponent's two rows from aiController's props; nothing while it is unset.
    void RefreshAIItemUI();

    engine::Ref<engine::Text> waveText;
    // Row parents, one child per button; a row shows at most as many props as it has children.
    engine::Ref<engine::Transform> ActiveItemUIParent;
    engine::Ref<engine::Transform> PassiveItemUIParent;
    engine::Ref<GameAIController> aiController;   // when unset at start, the scene's
    engine::Ref<engine::Transform> AIActiveItemUIParent;
    engine::Ref<engine::Transform> AIPassiveItemUIParent;
    engine::Ref<engine::Button> pause_bn;
    engine::Ref<CharactorDataUI> charactorDataUI;   // the unit-detail panel, or none

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // "第{0}波" with the match's wave; the text is left alone before the first wave change.
    void OnWaveChanged();
    // Stops the match and opens the pause page.
    void OnPauseClicked();

    bool subscribedToPlayerItems_ = false;
    bool subscribedToAIItems_ = false;
    std::string waveLabel_;   // the wave text's room, kept between waves
};

}  // namespace game
