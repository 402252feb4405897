#pragma once
// The unit-detail panel: shows one unit while the player has it selected on the board (the match
// HUD's panel) or a hero of the weapon page, following it every frame. Hidden while no unit is
// shown; it closes itself once its unit is gone.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class CharacterPortraitConfigSO;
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
    // Optional: skipped when unset.
    engine::Ref<engine::Text> skillNameText;
    engine::Ref<engine::Text> skillDescriptsText;
    engine::Ref<engine::Text> maxLevelText;    // "满级{maxLevel}级"
    engine::Ref<engine::Image> characterImage; // the portrait, enabled only with a picture
    // When unset, loaded on the first refresh that needs it, and tried again while it is missing.
    std::shared_ptr<const CharacterPortraitConfigSO> portraitConfig;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnCloseClicked();
    // Writes the unit's texts; closes the panel when the unit is gone.
    void Refresh();
    void RefreshTexts(const CommonAndHeChengBase& unit);
    void RefreshPortrait(const CommonAndHeChengBase& unit);

    engine::Ref<CommonAndHeChengBase> character_;
    // What the texts show now, so a frame with nothing changed formats nothing.
    const CommonAndHeChengBase* shownUnit_ = nullptr;
    std::string shownName_;
    int shownLevel_ = 0;
    int shownMaxLevel_ = 0;
    float shownAttack_ = 0.0f;
    float shownAttackSpeed_ = 0.0f;
};

}  // namespace game
