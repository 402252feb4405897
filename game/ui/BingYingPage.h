#pragma once
// The barracks: a panel of the match HUD (not a page of the page manager), opened and closed by
// its buttons. Two tabs: the hero deck, one cell per deck entry with the cards left, redrawn on
// every deck change while the panel is active; and the codex, one entry per authored myth hero
// with a detail area for the chosen hero's name, skill and portrait. Cells and entries are made
// from their templates as needed, reused and never destroyed.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AvatarConfigSO;
class BingYingGridItem;
class CharacterPortraitConfigSO;
class OnceChooseItem;
class TuJianItem;
class YingLing;

class BingYingPage : public engine::Component {
public:
    // Shows the panel, redraws both views and chooses the start tab.
    void Open();
    void Close();
    // Redraws the deck view; also the deck's change handler while the panel is active.
    void RefreshDisplay();
    // Rebuilds the codex and chooses its first entry.
    void InitTuJian();
    // The hero's head icon (by Id, then ItemName, then its own icon); nullptr for no hero.
    std::shared_ptr<engine::Sprite> GetHeroAvatar(const YingLing* hero);
    // The hero's portrait by Id; nullptr without a hero, the asset or a row.
    std::shared_ptr<engine::Sprite> GetHeroPortrait(const YingLing* hero);
    void SetNameAndDescriptstion(const std::string& heroName, const std::string& skillName,
                                 const std::string& description, const std::shared_ptr<engine::Sprite>& portrait);
    // "无" for an empty or all-whitespace text, else the text.
    static std::string GetDisplayText(const std::string& text);

    const std::vector<engine::Ref<BingYingGridItem>>& GridItems() const { return gridItems_; }
    const std::vector<engine::Ref<TuJianItem>>& TuJianItems() const { return tuJianItems_; }

    engine::Ref<engine::Transform> bingYingGridItemShowParent;
    std::string gridItemTemplate;                         // template path; carries a BingYingGridItem
    std::shared_ptr<const AvatarConfigSO> avatarConfig;   // loaded by path when unset
    std::shared_ptr<const CharacterPortraitConfigSO> portraitConfig;
    engine::Ref<OnceChooseItem> startChooseItem;
    engine::Ref<engine::Transform> tuJianItemParent;
    std::string tuJianItemTemplate;                       // template path; carries a TuJianItem
    std::vector<std::string> yingLings;                   // hero template paths in display order; empty for none
    engine::Ref<engine::Text> tuJian_heroName;
    engine::Ref<engine::Text> tujian_name;
    engine::Ref<engine::Text> tujian_description;
    engine::Ref<engine::Image> selectedHeroImage;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadArtIfUnset();
    template <class T>
    static void CollectChildren(engine::Transform& parent, std::vector<engine::Ref<T>>& into);
    template <class T>
    void AddFromTemplate(const std::string& path, engine::Transform& parent, std::vector<engine::Ref<T>>& into,
                         size_t wanted);

    std::vector<engine::Ref<BingYingGridItem>> gridItems_;
    std::vector<engine::Ref<TuJianItem>> tuJianItems_;
};

}  // namespace game
