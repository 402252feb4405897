#pragma once
// The weapon page's paged bag: the shown stacks sorted (complete weapons first, then higher
// grades), twelve cards to a page with previous and next buttons and a "page/pages" text. It
// registers itself with the page above it when it wakes.

#include "game/online/HasItemData.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace game {

class UIWeapon;
class WeaponLibrarySO;

class UiWeaponScrollView : public engine::Component {
public:
    void Refresh();
    void ShowCurrentPage();
    void PreviousPage();
    void NextPage();
    void SetNavigationReferences(engine::Button* previous, engine::Button* next, engine::Text* text);
    void BindButtons();
    int PageCount() const;
    int CurrentPage() const { return currentPage; }
    const std::vector<HasItemDataPtr>& DisplayItems() const { return displayItems; }
    // Negative when a goes first.
    static int CompareDisplayItems(const HasItemData* a, const HasItemData* b);
    static int GetGrade(const WeaponLibrarySO* library, const std::string& weaponId);

    int itemsPerPage = 12;
    engine::Ref<engine::Transform> content;
    engine::Ref<engine::Button> previousButton;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Text> pageText;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    std::vector<HasItemDataPtr> displayItems;
    engine::Ref<UIWeapon> weaponShop;
    int currentPage = 0;
    bool initialized = false;
};

}  // namespace game
