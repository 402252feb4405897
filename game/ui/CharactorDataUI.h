#pragma once
// The unit-detail panel: shows one unit while the player has it selected on the board (the match
// HUD's panel) or a hero of the weapon page, following it every frame. Hidden while no unit is
// shown; it closes itself once its unit is gone.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class CommonAndHeChengBase;

class CharactorDataUI : public engine::Component {
public:
    static constexpr const char* CloseButtonName = "Close";

    // Shows the panel for the unit and fills it at once; nothing for none (the panel keeps its state).
    void Open(CommonAndHeChengBase* commonAndHeChengBase);
    // Forgets the unit and hides the panel.
    void Close();
    CommonAndHeChengBase* Character() const { return character_.get(); }

    engine::Ref<engine::Button> closeButton;   // when unset, the button of the child named "Close"
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> attackText;
    engine::Ref<engine::Text> attackSpeedText;
    engine::Ref<engine::Text> nameLevelText;   // "{name}Lv.{level}"

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnCloseClicked();
    // Writes the unit's texts; closes the panel when the unit is gone.
    void Refresh();

    engine::Ref<CommonAndHeChengBase> character_;
};

}  // namespace game
