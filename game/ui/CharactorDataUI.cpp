#include "game/ui/CharactorDataUI.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

void CharactorDataUI::Awake() {
    if (!closeButton) {
        engine::Transform* child = transform()->Find(CloseButtonName);
        if (child != nullptr) closeButton = child->gameObject()->GetComponent<engine::Button>();
    }
    if (!closeButton) {
        engine::Log::Warning("角色详情面板下没有找到 Close 按钮。", this);
        return;
    }
    closeButton->onClick.Remove(this, &CharactorDataUI::OnCloseClicked);
    closeButton->onClick.Add(this, &CharactorDataUI::OnCloseClicked);
}

void CharactorDataUI::OnDestroy() {
    if (closeButton) closeButton->onClick.Remove(this, &CharactorDataUI::OnCloseClicked);
}

void CharactorDataUI::Open(CommonAndHeChengBase* commonAndHeChengBase) {
    engine::Log::Info("Open", this);
    if (commonAndHeChengBase == nullptr) return;
    gameObject()->SetActive(true);
    character_ = commonAndHeChengBase;
    Refresh();
}

void CharactorDataUI::Close() {
    character_.Reset();
    gameObject()->SetActive(false);
}

// Closing the panel of the selected unit ends the selection, so its range circle goes too and
// the next tap on it opens the panel again.
void CharactorDataUI::OnCloseClicked() {
    if (!gameObject()->activeSelf()) return;
    const CommonAndHeChengBase* shown = character_.get();
    Close();
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && shown != nullptr && manager->SelectedCharacter() == shown) manager->DeselectCharacter();
}

void CharactorDataUI::Update() { Refresh(); }

void CharactorDataUI::Refresh() {
    const CommonAndHeChengBase* unit = character_.get();
    if (unit == nullptr) {
        Close();
        return;
    }
    if (nameText) nameText->SetText(unit->ItemName);
    if (attackText) attackText->SetText(engine::Format("{0:0.##}", unit->GetConfiguredAttackDamage()));
    if (attackSpeedText) attackSpeedText->SetText(engine::Format("{0:0.##}", unit->GetConfiguredAttackSpeed()));
    if (nameLevelText) nameLevelText->SetText(engine::Format("{0}Lv.{1}", unit->ItemName, unit->level));
}

}  // namespace game
