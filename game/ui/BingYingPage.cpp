/*
 * Draws the deck and the codex from template paths and runtime deck entries. Both views follow the
 * same steps: collect the children already under the parent, add what is missing from a template,
 * then fill the items by index and blank or hide the surplus. The heroes' data is read from
 * prototypes found by path, not from units on the board. Deck changes reach RefreshDisplay through
 * a handler that is registered while the component is enabled.
 */
#include "game/ui/BingYingPage.h"

#include "game/heroes/YingLing.h"
#include "game/match/HeroCardPoolRuntime.h"
#include "game/match/TemplatePrototypes.h"
#include "game/ui/AvatarConfigSO.h"
#include "game/ui/BingYingGridItem.h"
#include "game/ui/CharacterPortraitConfigSO.h"
#include "game/ui/OnceChooseItem.h"
#include "game/ui/TuJianItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cctype>

namespace game {

namespace {

constexpr const char* NONE_TEXT = "无";
constexpr const char* IDEOGRAPHIC_SPACE = "\xE3\x80\x80";

// An empty path, an unknown template and a unit that is not a YingLing all give nullptr.
const YingLing* HeroOf(const std::string& path) {
    return path.empty() ? nullptr : dynamic_cast<const YingLing*>(TemplatePrototypes::Find(path));
}

}  // namespace

// ---- opening ----

void BingYingPage::Open() {
    // Deck changes made while the panel was closed were not drawn, so activation is followed by a
    // full redraw.
    gameObject()->SetActive(true);
    RefreshDisplay();
    InitTuJian();
    if (startChooseItem) startChooseItem->ChooseThis();
}

void BingYingPage::Close() { gameObject()->SetActive(false); }

// Removed first, so a second activation never doubles the handler.
void BingYingPage::OnEnable() {
    HeroCardPoolRuntime::Changed().Remove(this, &BingYingPage::RefreshDisplay);
    HeroCardPoolRuntime::Changed().Add(this, &BingYingPage::RefreshDisplay);
}

void BingYingPage::OnDisable() { HeroCardPoolRuntime::Changed().Remove(this, &BingYingPage::RefreshDisplay); }

// A configuration that is already assigned wins. If loading gives nothing, the next redraw tries
// again.
void BingYingPage::LoadArtIfUnset() {
    if (!avatarConfig) avatarConfig = AvatarConfigSO::TryLoad();
    if (!portraitConfig) portraitConfig = CharacterPortraitConfigSO::TryLoad();
}

// Reads the items back from the hierarchy, so those made earlier or placed there by hand are
// reused. Child order becomes display order, and children without the component are left out.
template <class T>
void BingYingPage::CollectChildren(engine::Transform& parent, std::vector<engine::Ref<T>>& into) {
    into.clear();
    for (int i = 0; i < parent.childCount(); ++i) {
        if (T* item = parent.GetChild(i)->gameObject()->template GetComponent<T>()) into.emplace_back(item);
    }
}

// Only tops up: with 3 items collected and 5 wanted it makes 2, with 2 wanted it makes none. Call
// CollectChildren first, or items that already exist would be made again.
template <class T>
void BingYingPage::AddFromTemplate(const std::string& path, engine::Transform& parent,
                                   std::vector<engine::Ref<T>>& into, size_t wanted) {
    while (into.size() < wanted && !path.empty()) {
        engine::GameObject* made = engine::Templates::Instantiate(path, &parent);
        T* item = made != nullptr ? made->GetComponent<T>() : nullptr;
        // Leaving here is needed to end the loop, since a broken template would never make the
        // list longer.
        if (item == nullptr) {
            engine::Log::Warning("兵营条目模板不存在或不完整：" + path, this);
            if (made != nullptr) engine::Object::Destroy(made);
            return;
        }
        made->SetActive(true);
        into.emplace_back(item);
    }
}

// ---- the deck ----

void BingYingPage::RefreshDisplay() {
    if (!bingYingGridItemShowParent) return;
    LoadArtIfUnset();
    CollectChildren(*bingYingGridItemShowParent, gridItems_);
    const std::vector<HeroCardPoolRuntime::Entry>& entries = HeroCardPoolRuntime::Entries();
    AddFromTemplate(gridItemTemplate, *bingYingGridItemShowParent, gridItems_, entries.size());
    // Runs over the cells, not the entries: with 8 cells and 5 entries the last 3 are blanked. An
    // entry whose unit is not found leaves a blank cell in its place.
    for (size_t i = 0; i < gridItems_.size(); ++i) {
        BingYingGridItem* cell = gridItems_[i].get();
        if (cell == nullptr) continue;
        const PlacedItemBase* unit = i < entries.size() ? TemplatePrototypes::Find(entries[i].Prefab) : nullptr;
        if (unit == nullptr) {
            cell->SetNull();
            continue;
        }
        cell->SetItem(AvatarConfigSO::HeroIcon(avatarConfig.get(), *unit), entries[i].RemainingCount);
    }
}

// ---- the codex ----

void BingYingPage::InitTuJian() {
    if (!tuJianItemParent) return;
    LoadArtIfUnset();
    CollectChildren(*tuJianItemParent, tuJianItems_);
    const size_t n = yingLings.size();
    AddFromTemplate(tuJianItemTemplate, *tuJianItemParent, tuJianItems_, n);
    for (size_t i = 0; i < tuJianItems_.size(); ++i) {
        TuJianItem* entry = tuJianItems_[i].get();
        if (entry == nullptr) continue;
        const YingLing* hero = i < n ? HeroOf(yingLings[i]) : nullptr;
        if (hero == nullptr) {
            // Unlike a deck cell, an entry without a hero is deactivated as a whole, and line by
            // line the next rebuild activates it again if a hero takes its index.
            entry->gameObject()->SetActive(false);
            continue;
        }
        entry->Init(GetHeroAvatar(hero), GetHeroPortrait(hero), hero->ItemName, hero->skillName, hero->skillDescripts);
        entry->gameObject()->SetActive(true);
    }
    if (n > 0 && !tuJianItems_.empty() && tuJianItems_.front()) tuJianItems_.front()->ChooseThis();
}

std::shared_ptr<engine::Sprite> BingYingPage::GetHeroAvatar(const YingLing* hero) {
    if (hero == nullptr) return nullptr;
    return AvatarConfigSO::HeroIcon(avatarConfig.get(), *hero);
}

std::shared_ptr<engine::Sprite> BingYingPage::GetHeroPortrait(const YingLing* hero) {
    if (hero == nullptr || !portraitConfig) return nullptr;
    return portraitConfig->GetPortrait(hero->Id);
}

// Fills the codex's detail area. Fields that are not wired are skipped, and blank texts go through
// GetDisplayText.
void BingYingPage::SetNameAndDescriptstion(const std::string& heroName, const std::string& skillName,
                                           const std::string& description,
                                           const std::shared_ptr<engine::Sprite>& portrait) {
    if (tuJian_heroName) tuJian_heroName->SetText(GetDisplayText(heroName));
    if (tujian_name) tujian_name->SetText(GetDisplayText(skillName));
    if (tujian_description) tujian_description->SetText(GetDisplayText(description));
    if (selectedHeroImage) {
        selectedHeroImage->SetSprite(portrait);
        selectedHeroImage->SetPreserveAspect(true);
        // An image without a sprite would be drawn as a plain rectangle, so it is switched off
        // instead.
        selectedHeroImage->SetEnabled(portrait != nullptr);
    }
}

// Blank also counts the ideographic space authors type between Chinese words.
std::string BingYingPage::GetDisplayText(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast matters because bytes of Chinese text can be negative as char, which
        // std::isspace does not accept.
        if (std::isspace(static_cast<unsigned char>(text[i]))) continue;
        // The space takes three bytes in UTF-8: two are skipped here and the third by the loop.
        // Near the end of the text the comparison covers fewer bytes and simply fails.
        if (text.compare(i, 3, IDEOGRAPHIC_SPACE) == 0) {
            i += 2;
            continue;
        }
        return text;
    }
    return NONE_TEXT;
}

}  // namespace game
