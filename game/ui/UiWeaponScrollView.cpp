/*
 * Shows the bag's weapon stacks as pages of cards. Refresh collects and sorts the usable stacks
 * into displayItems, and ShowCurrentPage replaces the cards under content with the slice for
 * currentPage; the two page buttons only change currentPage and show again. The weapon page
 * creates the cards and is told through OnCardsRebuilt when a new set is in place. After a change
 * in the bag Refresh is needed, since turning pages reuses the collected list.
 */
#include "game/ui/UiWeaponScrollView.h"

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/online/PlayerBag.h"
#include "game/ui/UIWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

void UiWeaponScrollView::Awake() {
    weaponShop = gameObject()->GetComponentInParent<UIWeapon>(true);
    if (weaponShop) weaponShop->ConfigureWeaponScrollView(this);
    initialized = true;
}

void UiWeaponScrollView::OnEnable() {
    // The page rebuilds its bag when it shows; a list shown again on its own refreshes itself.
    if (initialized && weaponShop && weaponShop->gameObject()->activeInHierarchy()) Refresh();
}

void UiWeaponScrollView::SetNavigationReferences(engine::Button* previous, engine::Button* next, engine::Text* text) {
    previousButton = previous;
    nextButton = next;
    pageText = text;
    BindButtons();
}

void UiWeaponScrollView::BindButtons() {
    if (previousButton) {
        // Removed before it is added, so repeated binding leaves one handler; with two, a click
        // would turn two pages.
        previousButton->onClick.Remove(this, &UiWeaponScrollView::PreviousPage);
        previousButton->onClick.Add(this, &UiWeaponScrollView::PreviousPage);
    }
    if (nextButton) {
        nextButton->onClick.Remove(this, &UiWeaponScrollView::NextPage);
        nextButton->onClick.Add(this, &UiWeaponScrollView::NextPage);
    }
}

int UiWeaponScrollView::GetGrade(const WeaponLibrarySO* library, const std::string& weaponId) {
    const WeaponBase* weapon = nullptr;
    if (library == nullptr || !library->TryGetWeaponById(weaponId, weapon)) return UIWeapon::UnknownGrade;
    return static_cast<int>(weapon->grade);
}

// Known items come before unknown ones, whole weapons before fragments, and higher grades before
// lower ones. Anything else counts as equal.
int UiWeaponScrollView::CompareDisplayItems(const HasItemData* a, const HasItemData* b) {
    const PlayerBag* bag = PlayerBag::Instance();
    const WeaponItemBase* infoA = bag != nullptr ? bag->GetWeaponItemInfo(a) : nullptr;
    const WeaponItemBase* infoB = bag != nullptr ? bag->GetWeaponItemInfo(b) : nullptr;
    // The difference of the two tests puts the unknown item last: 1 if only a is unknown, -1 if
    // only b is, and 0 if both are.
    if (infoA == nullptr || infoB == nullptr) return (infoA == nullptr) - (infoB == nullptr);
    if (infoA->isFragment != infoB->isFragment) return infoA->isFragment ? 1 : -1;
    const WeaponLibrarySO* library = UIWeapon::WeaponLibrary();
    const int gradeA = GetGrade(library, infoA->weaponId);
    const int gradeB = GetGrade(library, infoB->weaponId);
    if (gradeA != gradeB) return gradeA > gradeB ? -1 : 1;
    return 0;
}

void UiWeaponScrollView::Refresh() {
    displayItems.clear();
    const PlayerBag* bag = PlayerBag::Instance();
    const WeaponLibrarySO* library = UIWeapon::WeaponLibrary();
    if (bag != nullptr && library != nullptr) {
        for (const HasItemDataPtr& stack : bag->Weapons) {
            const WeaponItemBase* info = bag->GetWeaponItemInfo(stack.get());
            const WeaponBase* weapon = nullptr;
            // Empty stacks and items whose weapon is not in the library get no card and do not
            // count towards the pages.
            if (!stack || info == nullptr || stack->itemCount <= 0 || !library->TryGetWeaponById(info->weaponId, weapon)) {
                continue;
            }
            displayItems.push_back(stack);
        }
    }
    // Stable, so equal stacks keep the bag's order from one rebuild to the next.
    std::stable_sort(displayItems.begin(), displayItems.end(), [](const HasItemDataPtr& a, const HasItemDataPtr& b) {
        return CompareDisplayItems(a.get(), b.get()) < 0;
    });
    // The list may have shrunk since the last call. With 8 per page, going from 17 stacks to 16
    // moves page index 2 back to 1. PageCount is at least 1, so the upper bound never falls below
    // 0.
    currentPage = std::clamp(currentPage, 0, PageCount() - 1);
    ShowCurrentPage();
}

int UiWeaponScrollView::PageCount() const {
    if (itemsPerPage <= 0) return 1;
    const int count = static_cast<int>(displayItems.size());
    // Rounds up: 17 stacks at 8 per page give 24 / 8 = 3 pages, and 16 give 23 / 8 = 2. An empty
    // list still has one page.
    return std::max(1, (count + itemsPerPage - 1) / itemsPerPage);
}

void UiWeaponScrollView::ShowCurrentPage() {
    if (!content || !weaponShop) return;
    // Goes backwards, so a child leaving the list would not shift those still to come. Each card
    // is switched off first, so it is out of sight even while its destruction is pending.
    for (int i = content->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = content->GetChild(i)->gameObject();
        child->SetActive(false);
        engine::Object::Destroy(child);
    }
    const int count = static_cast<int>(displayItems.size());
    // With 17 stacks at 8 per page, page index 1 shows 8 to 15 and index 2 only 16. A page size of
    // 0 or less shows no cards.
    const int first = currentPage * std::max(itemsPerPage, 0);
    const int end = std::min(first + std::max(itemsPerPage, 0), count);
    for (int i = first; i < end; ++i) weaponShop->CreateWeaponItem(displayItems[static_cast<size_t>(i)], content.get(), false);
    if (previousButton) previousButton->SetInteractable(currentPage > 0);
    if (nextButton) nextButton->SetInteractable(currentPage < PageCount() - 1);
    if (pageText) pageText->SetText(std::to_string(currentPage + 1) + "/" + std::to_string(PageCount()));
    // Layout is brought up to date now, so the page finds the new cards in their final places in
    // OnCardsRebuilt.
    engine::Canvas::ForceUpdateCanvases();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(content.get())) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    }
    weaponShop->OnCardsRebuilt();
}

void UiWeaponScrollView::PreviousPage() {
    // Guards the lower end for callers other than the disabled button.
    if (currentPage <= 0) return;
    --currentPage;
    ShowCurrentPage();
}

void UiWeaponScrollView::NextPage() {
    // currentPage counts from 0, so the last page is PageCount() - 1.
    if (currentPage >= PageCount() - 1) return;
    ++currentPage;
    ShowCurrentPage();
}

}  // namespace game
