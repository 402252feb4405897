/*
 * Keeps one codex entry's texts and portrait and passes them on when the entry is clicked. Awake
 * hooks ChooseThis to the button and OnDestroy unhooks it; Init fills the fields a click reads.
 * The page is looked up at each click, so no pointer to it is stored.
 */
#include "game/ui/TuJianItem.h"

#include "game/ui/BingYingPage.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

void TuJianItem::Awake() {
    if (!button) button = GetComponent<engine::Button>();
    if (button) button->onClick.Add(this, &TuJianItem::ChooseThis);
}

void TuJianItem::OnDestroy() {
    if (button) button->onClick.Remove(this, &TuJianItem::ChooseThis);
}

void TuJianItem::Init(const std::shared_ptr<engine::Sprite>& icon, const std::shared_ptr<engine::Sprite>& portrait,
                      const std::string& name, const std::string& skill, std::string_view description) {
    heroSprite = portrait;
    if (img1) {
        // A null icon switches the picture's object off; a later Init with an icon switches it on
        // again.
        img1->gameObject()->SetActive(icon != nullptr);
        img1->SetSprite(icon);
        img1->SetPreserveAspect(true);
    }
    heroName = name;
    skillName = skill;
    skillDescription = description;
}

void TuJianItem::ChooseThis() {
    if (BingYingPage* page = GetComponentInParent<BingYingPage>(true)) {
        page->SetNameAndDescriptstion(heroName, skillName, skillDescription, heroSprite);
    }
}

}  // namespace game
