/*
 * Checks the armory page as a whole: card texts and order, paging, live updates, popups, the
 * developer key, server sync and reports of missing references. Tests fill the bag, open the page,
 * act on it and read the live cards or the log back. A bag change rebuilds the cards at once,
 * unless a drag is recorded; then it waits until one frame after the drag. Tests therefore step
 * frames or seconds wherever work is deferred, animated or waiting for a reply.
 */
#include "game/ui/UIWeapon.h"

#include "WeaponPageTestSupport.h"

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/match/GameManager.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/CharactorDataUI.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UISoliderItem.h"
#include "game/ui/UIWeaponItem.h"
#include "game/ui/UIWeaponShow.h"
#include "game/ui/UiWeaponScrollView.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

using namespace game;
using weaponpage::NEZHA;
using weaponpage::LEIZHENZI;
using weaponpage::Stack;

namespace {

// Adds short reads of the card ids and the page label, so that a test can compare the whole
// visible list in one line.
class UIWeaponTest : public weaponpage::WeaponPageTest {
protected:
    // Ids come in the order of the card objects on the page, so a comparison checks sorting as
    // well as content. Only the current page of the list is covered.
    std::vector<std::string> ShownIds() const {
        std::vector<std::string> ids;
        for (const UIWeaponItem* card : Cards()) ids.push_back(card->ItemData()->itemID);
        return ids;
    }
    std::string PageText() const { return Page()->pageText->text(); }
};

// For fragments an exact multiple of the set size shows the number of whole weapons, as 10 of 5
// gives "2". Other counts show what is held against what is needed, so 7 gives "7/5". Zero counts
// as unfinished and gives "0/5", although it divides evenly. Complete weapons show the plain
// count.
TEST_F(UIWeaponTest, CountTextShowsWholeWeaponsOrFragmentsOfASet) {
    WeaponItemBase fragment;
    fragment.isFragment = true;
    fragment.compoundNum = 5;
    WeaponItemBase complete;
    const struct {
        int count;
        const WeaponItemBase* info;
        const char* text;
    } rows[] = {{3, &fragment, "3/5"}, {10, &fragment, "2"}, {7, &fragment, "7/5"}, {5, &fragment, "1"},
                {0, &fragment, "0/5"}, {4, &complete, "4"}, {1, &complete, "1"}};
    for (const auto& row : rows) {
        // Names the count of the failing row in the output.
        SCOPED_TRACE(row.count);
        EXPECT_EQ(UIWeaponItem::CountText(row.count, row.info), row.text);
    }
}

// Goes through the start page's button instead of opening the armory directly, so the link between
// the two pages is tested too.
TEST_F(UIWeaponTest, TheStartPagesWeaponButtonOpensTheArmoryWithItsHeroesAndCards) {
    LogInPlayer();
    SetBag({{"spear", 1}, {"sword_frag", 3}});
    UIGameStart* start = OpenStartPage();
    ASSERT_NE(start, nullptr);
    start->WeaponBn->Press();
    StepFrames(1);
    UIWeapon* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->gameObject()->activeInHierarchy());
    EXPECT_EQ(page->SoliderPa->childCount(), 12);   // the shipped roster
    ASSERT_NE(Slot(NEZHA), nullptr);
    EXPECT_EQ(Slot(NEZHA)->needWeaponType->needWeaponType, WeaponType::枪);
    // Three fragments are too few for a sword but still get a card, placed behind the complete
    // spear.
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"spear", "sword_frag"}));
    EXPECT_EQ(Card("sword_frag")->countText->text(), "3/5");
    EXPECT_EQ(page->coin->text(), "100");
    // Every hero has its head icon from the avatar table.
    EXPECT_NE(Slot(NEZHA)->sliderImg->sprite(), nullptr);
}

// Being a fragment outweighs the grade and the count: twelve sword fragments would make two gold
// swords, yet they stand behind the white spears. Within each group the higher grade comes first.
TEST_F(UIWeaponTest, CompleteWeaponsComeFirstThenHigherGradesAndEqualCardsKeepTheirOrder) {
    UIWeapon* page = OpenWith({{"spear", 1}, {"sword_frag", 12}, {"whip_frag", 5}, {"bow", 2}, {"spear", 3},
                               {"blade_item", 1}});
    ASSERT_NE(page, nullptr);
    const std::vector<UIWeaponItem*> cards = Cards();
    ASSERT_EQ(cards.size(), 6u);
    // blue blade, green bow, the two white spears in bag order, then gold and purple fragments.
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"blade_item", "bow", "spear", "spear", "sword_frag", "whip_frag"}));
    // The two spears have the same id and grade, so only their counts, 1 and 3, show which one
    // kept its place.
    EXPECT_EQ(cards[2]->ItemData()->itemCount, 1);
    EXPECT_EQ(cards[3]->ItemData()->itemCount, 3);

    // The re-sort after a drag puts shuffled cards back the same way, equal ones by their place.
    cards[3]->transform()->SetSiblingIndex(0);
    // The order is now spear 3, whip_frag, blade, bow, spear 1, sword_frag. Sorting must bring
    // back the groups and grades but keep spear 3 ahead of spear 1, because it now comes earlier.
    cards[5]->transform()->SetSiblingIndex(1);
    page->RefreshWeaponOrder();
    const std::vector<UIWeaponItem*> sorted = Cards();
    EXPECT_EQ(sorted[0]->ItemData()->itemID, "blade_item");
    EXPECT_EQ(sorted[2]->ItemData()->itemCount, 3);   // now the earlier of the two spears
    EXPECT_EQ(sorted[3]->ItemData()->itemCount, 1);
    EXPECT_EQ(sorted[4]->ItemData()->itemID, "sword_frag");
}

// "ghost" has an item but no weapon template, "nope" has no item at all, and the spear stack holds
// 0. Each is skipped alone, and the bow after them still gets its card.
TEST_F(UIWeaponTest, StacksWithoutDefinitionTemplateOrCountShowNoCard) {
    OpenWith({{"ghost", 1}, {"nope", 2}, {"spear", 0}, {"bow", 1}});
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"bow"}));
}

// A page holds 12 cards, so 25 stacks fill two pages and leave one card on the third. Equal stacks
// are not merged: each one takes a card.
TEST_F(UIWeaponTest, TwentyFiveStacksMakeThreePagesAndTheListClampsWhenStacksGo) {
    std::vector<Stack> stacks(25, Stack{"spear", 1});
    UIWeapon* page = OpenWith(stacks);
    ASSERT_NE(page, nullptr);
    UiWeaponScrollView* list = page->WeaponScrollView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->PageCount(), 3);
    EXPECT_EQ(Cards().size(), 12u);
    EXPECT_EQ(PageText(), "1/3");
    EXPECT_FALSE(page->previousPageButton->interactable());
    page->nextPageButton->Press();
    page->nextPageButton->Press();
    StepFrames(1);
    EXPECT_EQ(PageText(), "3/3");
    EXPECT_EQ(Cards().size(), 1u);
    EXPECT_FALSE(page->nextPageButton->interactable());
    EXPECT_TRUE(page->previousPageButton->interactable());
    page->nextPageButton->Press();   // nothing past the last page
    EXPECT_EQ(PageText(), "3/3");

    // The list stands on page 3 when the bag shrinks to one page of stacks. The page index has to
    // be pulled back, or the view would be empty.
    SetBag(std::vector<Stack>(12, Stack{"spear", 1}));
    StepFrames(1);
    EXPECT_EQ(PageText(), "1/1");
    EXPECT_EQ(Cards().size(), 12u);
    SetBag({});
    StepFrames(1);
    // An empty bag still counts as one page, so the label never reads "1/0".
    EXPECT_EQ(PageText(), "1/1");
    EXPECT_TRUE(Cards().empty());
}

// No frames are stepped between a change and its check while the page is open, because both
// listeners update the page within the call.
TEST_F(UIWeaponTest, ThePageListensToCoinsAndBagOnlyWhileShown) {
    UIWeapon* page = OpenWith({{"spear", 1}});
    ASSERT_NE(page, nullptr);
    Bag().SetGoldNum(555);
    EXPECT_EQ(page->coin->text(), "555");
    Bag().AddWeaponItem("bow", 1);
    EXPECT_EQ(Cards().size(), 2u);

    page->Close();
    StepFrames(1);
    Bag().SetGoldNum(7);
    // The label keeps its old value while the page is closed, and the bag has no weapon listener
    // left. Reopening must therefore read the current values itself instead of waiting for the
    // next change.
    EXPECT_EQ(page->coin->text(), "555");
    EXPECT_EQ(Bag().WeaponsChanged.Count(), 0u);
    UIManager::Instance()->OpenPage<UIWeapon>();
    StepFrames(1);
    EXPECT_EQ(page->coin->text(), "7");
    EXPECT_EQ(Bag().WeaponsChanged.Count(), 1u);   // once, however often it was shown
}

// Rebuilding during a drag would take away the card being dragged, so the page only notes that a
// refresh is due.
TEST_F(UIWeaponTest, ABagChangeDuringADragWaitsForOneFrameAfterItAndANewDragPostponesIt) {
    UIWeapon* page = OpenWith({{"spear", 1}});
    UIWeaponItem* spear = Card("spear");
    ASSERT_NE(spear, nullptr);
    // The coin label is no drop target, so the card will fly back and the drag ends without
    // changing the bag.
    DragFromTo(ScreenOf(*spear->gameObject()), ScreenOf(*page->coin->gameObject()));
    ASSERT_TRUE(page->IsDragRecorded());
    Bag().AddWeaponItem("bow", 1);
    StepFrames(2);
    // The bow is in the bag already, but the visible list must not change yet.
    EXPECT_TRUE(page->IsWeaponRefreshPending());
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"spear"}));

    Drop(ScreenOf(*page->coin->gameObject()));
    StepSeconds(0.5f);   // the card flies back; one frame later the bag is rebuilt
    EXPECT_FALSE(page->IsDragRecorded());
    EXPECT_FALSE(page->IsWeaponRefreshPending());
    // The green bow stands before the white spear, which shows that the late rebuild also sorts.
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"bow", "spear"}));

    // A drag recorded before the deferred step runs keeps the rebuild pending.
    Bag().AddWeaponItem("blade_item", 1);
    EXPECT_EQ(Cards().size(), 3u);   // no drag: at once
    // The drag is recorded by direct calls, without pointer input, so that the end of one drag and
    // the start of the next fall into the same frame.
    page->BeginWeaponDrag(page->coin->gameObject(), nullptr);
    Bag().AddWeaponItem("sword", 1);
    page->CompleteWeaponDrag();
    // Starts before the refresh deferred by the first drag has run. That step must see the new
    // drag and leave the refresh pending, so there are still three cards although the bag holds
    // four stacks.
    page->BeginWeaponDrag(page->coin->gameObject(), nullptr);
    StepFrames(2);
    EXPECT_TRUE(page->IsWeaponRefreshPending());
    EXPECT_EQ(Cards().size(), 3u);
    page->CompleteWeaponDrag();
    // With no drag left the kept refresh runs, and the fourth card appears.
    StepFrames(2);
    EXPECT_FALSE(page->IsWeaponRefreshPending());
    EXPECT_EQ(Cards().size(), 4u);
}

// The first Escape hides the popup. The second finds nothing to close and must not close the page
// instead.
TEST_F(UIWeaponTest, EscapeClosesOnlyTheCharacterPopup) {
    UIWeapon* page = OpenWith({});
    UISoliderItem* nezha = Slot(NEZHA);
    ASSERT_NE(nezha, nullptr);
    // Press and release at one point, with no move between them, is a click and not a drag, so the
    // slot opens the hero's details.
    Press(ScreenOf(*nezha->gameObject()));
    Release(ScreenOf(*nezha->gameObject()));
    CharactorDataUI* popup = page->CharacterDetailPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->gameObject()->name(), "角色详情弹窗");
    EXPECT_EQ(popup->nameText->text(), NEZHA);

    PressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(page->gameObject()->activeInHierarchy());
    PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(page->gameObject()->activeInHierarchy());
}

// The same key is pressed twice with only the setting changed between, so the setting alone
// accounts for the difference. Without it neither the bag changes nor a request goes out.
TEST_F(UIWeaponTest, TheTKeyMintsAWeaponOnlyWithDeveloperKeys) {
    AnswerWritesWithSuccess();
    OpenWith({{"spear", 1}});
    PressKey(engine::KeyCode::T);
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"spear", 1}}));
    EXPECT_TRUE(RequestsTo("/SetItemInventory").empty());

    // Set while the page is already open, so this also shows that the setting is read at the key
    // press and not once at opening.
    engine::Settings::Set(GameManager::DeveloperKeysSetting, "true");
    PressKey(engine::KeyCode::T);
    // The first weapon item the bag lacks: the bow.
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"spear", 1}, {"bow", 1}}));
    EXPECT_TRUE(logs().Contains("快捷添加武器：bow（按 T）"));
    // The added weapon is sent to the server like an ordinary change of the bag.
    EXPECT_EQ(RequestsTo("/SetItemInventory").size(), 1u);
}

TEST_F(UIWeaponTest, TheTKeyPrefersAWeaponItemTheBagHoldsNoStackOf) {
    // A complete weapon with a fragment form is never a stack of its own: the sword is lacking
    // and arrives as a set of five fragments.
    OpenWith({{"spear", 1}, {"bow", 1}, {"sword_frag", 5}, {"blade_item", 1}, {"whip_frag", 5}, {"halberd", 1}});
    // Called directly, so the developer setting plays no part here.
    Page()->TryAddQuickWeapon();
    // The five fragments already held and the new set of five share one stack: 5 + 5 = 10.
    EXPECT_EQ(Bag().FindWeaponItemByItemId("sword_frag")->itemCount, 10);

}

// The two writes form a chain, and the order in which they go out is part of the check. Without a
// key nothing may be written, and only a log line tells that the change stayed local.
TEST_F(UIWeaponTest, TheSyncSendsTheInventoryThenTheLoadoutAndNothingWithoutAKey) {
    AnswerWritesWithSuccess();
    OpenWith({});
    UIWeapon::SyncWeaponDataToServer();
    StepFrames(3);
    const auto& seen = http->requests();
    std::vector<std::string> order;
    // The transport keeps every request, including those from login and page opening, so only the
    // two write paths are collected.
    for (const auto& request : seen) {
        if (request.request.url.find("/SetItemInventory") != std::string::npos) order.push_back("inventory");
        if (request.request.url.find("/SetCharacterWeaponConfigs") != std::string::npos) order.push_back("loadout");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"inventory", "loadout"}));
    EXPECT_TRUE(logs().Contains("武器背包数据同步成功。"));
    EXPECT_TRUE(logs().Contains("武将武器配置同步成功。"));

    NetManager::Instance()->NetWorkInfo()->key.clear();
    // Remembers where the earlier requests end, so that the writes of the first sync are not
    // counted again.
    const size_t before = http->requests().size();
    UIWeapon::SyncWeaponDataToServer();
    StepFrames(2);
    EXPECT_TRUE(logs().Contains("武器配置已更新，但网络鉴权 key 不可用，未发送同步请求。"));
    size_t writes = 0;
    for (size_t i = before; i < http->requests().size(); ++i) {
        // Reads may still happen in these frames; only a POST would break the rule.
        if (http->requests()[i].request.method == "POST") ++writes;
    }
    EXPECT_EQ(writes, 0u);
}

// The loadout depends on the inventory having been accepted, so a failure ends the chain.
TEST_F(UIWeaponTest, AFailedInventoryWriteSendsNoLoadout) {
    // The HTTP status is 200 and the failure stands only in the body's code. The sync has to judge
    // the reply by that code.
    http->AnswerAlways("POST", "/SetItemInventory", {200, R"({"code":500,"message":"down"})"});
    OpenWith({});
    UIWeapon::SyncWeaponDataToServer();
    StepFrames(3);
    EXPECT_TRUE(logs().Contains("武器背包数据同步失败: "));
    EXPECT_TRUE(RequestsTo("/SetCharacterWeaponConfigs").empty());
}

// Follows the detail panel from the click through its growth to the end of its shrinking.
TEST_F(UIWeaponTest, AClickedCardOpensTheDetailPanelWithItsGradeAndCloseShrinksIt) {
    UIWeapon* page = OpenWith({{"blade_item", 1}});
    UIWeaponItem* blade = Card("blade_item");
    ASSERT_NE(blade, nullptr);
    Press(ScreenOf(*blade->gameObject()));
    Release(ScreenOf(*blade->gameObject()));
    auto* show = page->WeaponShowUI->GetComponent<UIWeaponShow>();
    ASSERT_TRUE(page->WeaponShowUI->activeSelf());
    EXPECT_EQ(show->weaponname->text(), "blade之名");
    EXPECT_EQ(show->weaponattack->text(), "42");
    EXPECT_EQ(show->weaponGradeFrame->sprite(), show->blueGradeFrame);
    // The quality mark is moved to the marker of the weapon's grade. For the blue blade that is
    // the one at index 2.
    EXPECT_FLOAT_EQ(show->weaponqualitySign->anchoredPosition().x, show->qualitys[2]->anchoredPosition().x);
    // The panel grows after opening and must have reached full size by now.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(page->WeaponShowUI->transform()->localScale().x, 1.0f);
    page->CloseWeaponShow();
    // The panel stays active while it shrinks: 0.12 s after closing it is still there, after 0.32
    // s it is gone. Hiding it at once would cut the animation off.
    StepSeconds(0.12f);
    EXPECT_TRUE(page->WeaponShowUI->activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(page->WeaponShowUI->activeSelf());
}

// A missing reference must cost only the feature that needs it, with a log line that names the
// field.
TEST_F(UIWeaponTest, MissingReferencesAreReportedAndTheRestKeepsWorking) {
    UIWeapon* page = OpenWith({{"spear", 1}, {"sword_frag", 5}});
    const engine::Ref<engine::GameObject> panel = page->WeaponShowUI;
    page->WeaponShowUI.Reset();
    page->OpenWeaponShow(nullptr, nullptr);
    page->CloseWeaponShow();
    // Opening and closing each report the missing panel, which makes two lines.
    EXPECT_EQ(logs().CountContaining("UIWeapon 未配置 WeaponShowUI。"), 2);

    page->fragmentItemTemplate.clear();
    // The cards on screen were made before the template was cleared, so they are loaded again. The
    // fragment stack then gets no card, while the spear uses its own template and still appears.
    page->LoadWeapons();
    EXPECT_TRUE(logs().Contains("UIWeapon 未配置 fragmentItemTemplate。"));
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"spear"}));
    // Missing item data gives a null result and a log line instead of a card without content.
    EXPECT_EQ(page->CreateWeaponItem(nullptr, page->WeaponPa.get(), false), nullptr);
    EXPECT_TRUE(logs().Contains("创建武器 UI 时 ItemData 不能为空。"));
}

// The halberd is the only complete gold weapon, so it must come first. The sword fragments are
// gold too but go to the end, and the bow in second place is green, which gives the picture check
// a frame that is not gold.
TEST_F(UIWeaponTest, PictureOfThePageWithSortedCardsAndTheDetailPanel) {
    LogInPlayer();
    SetBag({{"spear", 1}, {"bow", 1}, {"halberd", 1}, {"sword_frag", 7}});
    SetLoadout(LEIZHENZI, "blade");
    UIWeapon* page = OpenPage(false);
    ASSERT_NE(page, nullptr);
    StepFrames(1);
    const auto picture = Picture("weapon-page");
    ASSERT_NE(picture, nullptr);
    const std::vector<UIWeaponItem*> cards = Cards();
    ASSERT_EQ(cards.size(), 4u);
    ASSERT_EQ(cards[0]->ItemData()->itemID, "halberd");
    EXPECT_TRUE(weaponpage::IsGoldAtLeftRim(*picture, *cards[0]->gradeFrameImage));
    EXPECT_FALSE(weaponpage::IsGoldAtLeftRim(*picture, *cards[1]->gradeFrameImage));

    Press(ScreenOf(*cards[0]->gameObject()));
    Release(ScreenOf(*cards[0]->gameObject()));
    // Lets the panel finish growing, since the rim is sampled at the place of the full-size frame.
    StepSeconds(0.3f);
    const auto detail = Picture("weapon-page-detail");
    ASSERT_NE(detail, nullptr);
    auto* show = page->WeaponShowUI->GetComponent<UIWeaponShow>();
    // The panel must take over the gold grade of the clicked halberd.
    EXPECT_TRUE(weaponpage::IsGoldAtLeftRim(*detail, *show->weaponGradeFrame));
}

}  // namespace
