/*
 * Shows one unit's values and portrait and keeps them current by refreshing every frame. Open
 * stores the unit and refreshes at once; Update repeats the same refresh, which closes the panel
 * when the unit reference has become null. The texts are rewritten only when a remembered value
 * differs, while the portrait is checked on each refresh. The close button does more than Close:
 * it can also end the match manager's selection.
 */
#include "game/ui/CharactorDataUI.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/YingLing.h"
#include "game/match/GameManager.h"
#include "game/match/HeChengCharacter.h"
#include "game/ui/CharacterPortraitConfigSO.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace game {

namespace {

constexpr const char* NO_SKILL = "无";

bool IsBlank(std::string_view text) {
    // Empty text counts as blank, since all_of is true for an empty range. The unsigned char
    // parameter matters because std::isspace is undefined for negative values, which the bytes of
    // Chinese text can be where char is signed.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The result is a view into the given text, so it is valid only as long as that string is.
std::string_view OrNone(std::string_view text) { return IsBlank(text) ? std::string_view(NO_SKILL) : text; }

void SetTextIfSet(const engine::Ref<engine::Text>& widget, std::string_view text) {
    if (widget) widget->SetText(text);
}

}  // namespace

void CharactorDataUI::Awake() {
    if (!closeButton) {
        engine::Transform* child = transform()->Find(CloseButtonName);
        if (child != nullptr) closeButton = child->gameObject()->GetComponent<engine::Button>();
    }
    if (!closeButton) {
        engine::Log::Warning("角色详情面板下没有找到 Close 按钮。", this);
        return;
    }
    // Removing first keeps a single registration if the handler was already added; two would run
    // the close twice per click.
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
    // Forgetting the shown unit makes RefreshTexts write everything, even when the same unit is
    // opened again with equal values.
    shownUnit_ = nullptr;
    Refresh();
}

void CharactorDataUI::Close() {
    character_.Reset();
    shownUnit_ = nullptr;
    gameObject()->SetActive(false);
}

// Closing the panel of the selected unit ends the selection, so its range circle goes too and
// the next tap on it opens the panel again.
void CharactorDataUI::OnCloseClicked() {
    if (!gameObject()->activeSelf()) return;
    // Taken before Close, which clears character_. Afterwards the pointer is only compared with
    // the selection.
    const CommonAndHeChengBase* shown = character_.get();
    Close();
    GameManager* manager = GameManager::Instance();
    // The selection ends only if it is the unit that was shown; closing the panel on some other
    // unit leaves the selection alone.
    if (manager != nullptr && shown != nullptr && manager->SelectedCharacter() == shown) manager->DeselectCharacter();
}

void CharactorDataUI::Update() { Refresh(); }

void CharactorDataUI::Refresh() {
    const CommonAndHeChengBase* unit = character_.get();
    if (unit == nullptr) {
        Close();
        return;
    }
    RefreshTexts(*unit);
    RefreshPortrait(*unit);
}

void CharactorDataUI::RefreshTexts(const CommonAndHeChengBase& unit) {
    const float attack = unit.GetConfiguredAttackDamage();
    const float attackSpeed = unit.GetConfiguredAttackSpeed();
    // Exact float comparison is enough here, as it only asks whether the value differs from the
    // one last written. shownUnit_ is compared by address and never dereferenced, so it may
    // outlast its unit.
    if (shownUnit_ == &unit && shownName_ == unit.ItemName && shownLevel_ == unit.level &&
        shownMaxLevel_ == unit.maxLevel && shownAttack_ == attack && shownAttackSpeed_ == attackSpeed) {
        return;
    }
    shownUnit_ = &unit;
    shownName_ = unit.ItemName;
    shownLevel_ = unit.level;
    shownMaxLevel_ = unit.maxLevel;
    shownAttack_ = attack;
    shownAttackSpeed_ = attackSpeed;

    SetTextIfSet(nameText, unit.ItemName);
    SetTextIfSet(attackText, engine::Format("{0:0.##}", attack));
    SetTextIfSet(attackSpeedText, engine::Format("{0:0.##}", attackSpeed));
    // Heroes and spelled heroes have a skill; every other unit shows "无" twice.
    std::string_view skillName = NO_SKILL;
    std::string_view skillDescription = NO_SKILL;
    // The two skilled types are told apart by cast because each is read through its own fields:
    // skillDescripts on one, skillDescription on the other. Blank fields also fall back to "无".
    if (const auto* hero = dynamic_cast<const YingLing*>(&unit)) {
        skillName = OrNone(hero->skillName);
        skillDescription = OrNone(hero->skillDescripts);
    } else if (const auto* spelled = dynamic_cast<const HeChengCharacter*>(&unit)) {
        skillName = OrNone(spelled->skillName);
        skillDescription = OrNone(spelled->skillDescription);
    }
    SetTextIfSet(skillNameText, skillName);
    SetTextIfSet(skillDescriptsText, skillDescription);
    SetTextIfSet(maxLevelText, engine::Format("满级{0}级", unit.maxLevel));
    SetTextIfSet(nameLevelText, engine::Format("{0}Lv.{1}", unit.ItemName, unit.level));
}

void CharactorDataUI::RefreshPortrait(const CommonAndHeChengBase& unit) {
    if (!characterImage) return;
    if (!portraitConfig) portraitConfig = CharacterPortraitConfigSO::TryLoad();
    std::shared_ptr<engine::Sprite> portrait = CharacterPortraitConfigSO::PortraitOf(portraitConfig.get(), unit.Id);
    // Set only on a change, so an unchanged portrait is not assigned again every frame. A unit
    // without a portrait clears the previous unit's picture.
    if (characterImage->sprite() != portrait) characterImage->SetSprite(std::move(portrait));
    characterImage->SetPreserveAspect(true);
    const bool hasPortrait = characterImage->sprite() != nullptr;
    if (characterImage->enabled() != hasPortrait) characterImage->SetEnabled(hasPortrait);
}

}  // namespace game
