/*
 * Drives the weapon page's recycle panel through a sale and checks the bag, the coins and the
 * requests that follow. A grade button selects the cards of its grade, the panel shows what they
 * are worth, and the sell press removes the stacks and adds the coins at once. The remaining
 * inventory is posted first and the new coin total after it; a refusal of either brings back the
 * old bag and coins. Answers are scripted before the press, since the replies are taken in while
 * StepFrames runs. The fixture's bag starts with 100 coins, which the expected totals build on.
 */
#include "game/ui/UIRecycle.h"

#include "WeaponPageTestSupport.h"

#include "game/match/GameManager.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/ui/RecycleGradeButtonView.h"
#include "game/ui/UISoliderItem.h"
#include "game/ui/UIWeapon.h"
#include "game/ui/UIWeaponItem.h"
#include "game/ui/UiWeaponScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace game;
using weaponpage::LEIZHENZI;
using weaponpage::Stack;

namespace {

// The number is both the grade and the position of its button. In these tests spear is white, bow
// green and sword_frag gold.
constexpr int WHITE = 0;
constexpr int GREEN = 1;
constexpr int GOLD = 4;

// GradeButton, Sell and the Worth without arguments read the live panel, so OpenWith has to come
// first. The static Worth skips the panel's selection and asks the price calculation directly.
class UIRecycleTest : public weaponpage::WeaponPageTest {
protected:
    void SetUp() override {
        WeaponPageTest::SetUp();
        HoldProfileRefreshes();
    }
    engine::Button* GradeButton(int grade) const {
        // Passing true finds hidden views too, so a hidden button does not shift the positions.
        // The views must stand in grade order, and the grade must be below their number.
        return Recycle()->GetComponentsInChildren<RecycleGradeButtonView>(true)[static_cast<size_t>(grade)]->Button();
    }
    std::string Worth() const { return Recycle()->GainCoinNum->text(); }
    void Sell() { Recycle()->sellButton->Press(); }
    // Scripts a sale that succeeds. The coins are the service's own total, which may differ from
    // the sum the client worked out.
    void AnswerSale(int coins) {
        http->Answer("POST", "/SetItemInventory", {200, R"({"code":200})"});
        http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":)" + std::to_string(coins) + "}"});
    }
    static int Worth(const std::vector<Stack>& stacks) {
        // Owns the stacks while the calculation reads them through raw pointers, so it has to live
        // until the call returns.
        std::vector<HasItemDataPtr> held;
        std::vector<const HasItemData*> pointers;
        for (const auto& [id, count] : stacks) held.push_back(std::make_shared<HasItemData>(id, count));
        for (const auto& stack : held) pointers.push_back(stack.get());
        return UIRecycle::CalculateRecycleGold(pointers);
    }
};

TEST_F(UIRecycleTest, WorthPerItemAndForFragmentsWithAndWithoutACompleteItem) {
    OpenWith({});
    // A spear is worth 10 and a bow 30. Five fragments make a set, so 12 are two sets and two
    // spares. The spares bring 2 each; a set brings the whole item's 30 if there is one (4 + 60 =
    // 64), otherwise its five fragments' price (4 + 20 = 24).
    const struct {
        const char* name;
        std::vector<Stack> stacks;
        int worth;
    } rows[] = {
        {"two white cards", {{"spear", 1}, {"spear", 3}}, 40},
        {"fragments with a complete item: two spare, two whole", {{"sword_frag", 12}}, 2 * 2 + 2 * 30},
        {"fragments without one: whole sets at the fragment price", {{"whip_frag", 12}}, 2 * 2 + 2 * 5 * 2},
        {"a negative count is none", {{"spear", -4}}, 0},
        {"an unknown item is skipped", {{"nope", 9}, {"bow", 1}}, 30},
        {"saturates instead of wrapping", {{"bow", INT_MAX}, {"spear", INT_MAX}}, INT_MAX},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Worth(row.stacks), row.worth);
    }
    // One stack counts once however often it is named.
    const auto stack = std::make_shared<HasItemData>("bow", 2);
    // Two bows at 30 make 60; counting the repeated pointer again would make 120.
    EXPECT_EQ(UIRecycle::CalculateRecycleGold({stack.get(), stack.get()}), 60);
}

TEST_F(UIRecycleTest, AGradeButtonTogglesItsCardsAndIsOffWithoutThem) {
    OpenWith({{"spear", 1}, {"spear", 3}, {"bow", 1}});
    StepFrames(1);
    EXPECT_EQ(GradeButton(WHITE)->gameObject()->GetComponentInChildren<engine::Text>()->text(), "白");
    EXPECT_TRUE(GradeButton(WHITE)->interactable());
    EXPECT_TRUE(GradeButton(GREEN)->interactable());
    // No gold stack is in the bag, so there is nothing this button could select.
    EXPECT_FALSE(GradeButton(GOLD)->interactable());

    GradeButton(WHITE)->Press();
    StepFrames(1);
    EXPECT_EQ(Worth(), "40");
    EXPECT_TRUE(Recycle()->IsGradeSelected(WHITE));
    EXPECT_EQ(Recycle()->SelectedCards().size(), 2u);
    GradeButton(GREEN)->Press();
    // Selections of several grades add up: 40 for four spears and 30 for the bow. The text follows
    // the press without a frame in between.
    EXPECT_EQ(Worth(), "70");
    GradeButton(WHITE)->Press();
    StepFrames(1);
    EXPECT_EQ(Worth(), "30");
    EXPECT_EQ(Recycle()->SelectedCards().size(), 1u);
}

TEST_F(UIRecycleTest, ASalePaysForTheRemovedStacksAndTheServiceHasTheLastWord) {
    UIWeapon* page = OpenWith({{"spear", 1}, {"bow", 1}, {"spear", 3}});
    // Unlike the client's 100 + 40 = 140, so the later check for 150 shows that the service's
    // total was taken over.
    AnswerSale(150);
    GradeButton(WHITE)->Press();
    Sell();
    // At once: the stacks gone, the coins up, the selection cleared.
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"bow", 1}}));
    EXPECT_EQ(Bag().GoldNum(), 140);
    EXPECT_EQ(page->coin->text(), "140");
    EXPECT_EQ(Worth(), "0");
    EXPECT_TRUE(Recycle()->IsRecyclePending());
    StepFrames(4);
    EXPECT_FALSE(Recycle()->IsRecyclePending());
    const auto inventory = RequestsTo("/SetItemInventory");
    const auto coins = RequestsTo("/UpdateCoins");
    ASSERT_EQ(inventory.size(), 1u);
    ASSERT_EQ(coins.size(), 1u);
    // The request carries the whole bag that is left, not the stacks sold; likewise the coin
    // request carries the new total and not the gain.
    EXPECT_EQ(BodyOf(inventory[0]), nlohmann::json::parse(R"([{"name":"bow","quantity":1}])"));
    EXPECT_EQ(BodyOf(coins[0])["coins"], 140);
    EXPECT_EQ(Bag().GoldNum(), 150);
    EXPECT_EQ(NetManager::Instance()->NetWorkInfo()->coins, 150);
    EXPECT_TRUE(logs().Contains("武器出售成功：获得 40 金币，当前金币 150。"));
}

TEST_F(UIRecycleTest, ARefusedInventoryRestoresBagAndCoinsAndSendsNoCoins) {
    OpenWith({{"spear", 1}, {"sword_frag", 12}});
    // The refusal is in the body's code while the HTTP status stays 200, so the status alone must
    // not count as success.
    http->Answer("POST", "/SetItemInventory", {200, R"({"code":500,"message":"no"})"});
    GradeButton(GOLD)->Press();
    EXPECT_EQ(Worth(), "64");
    Sell();
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"spear", 1}}));
    StepFrames(4);
    // The stack returns with its full count and to its old place in the order.
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"spear", 1}, {"sword_frag", 12}}));
    EXPECT_EQ(Bag().GoldNum(), 100);
    EXPECT_FALSE(Recycle()->IsRecyclePending());
    EXPECT_TRUE(RequestsTo("/UpdateCoins").empty());
    EXPECT_EQ(RequestsTo("/SetItemInventory").size(), 1u);
    const std::vector<std::string> toasts = Toasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "出售失败，武器和金币已恢复"), toasts.end());
    EXPECT_TRUE(logs().Contains("武器出售同步失败："));
    EXPECT_NE(Card("sword_frag"), nullptr);
}

TEST_F(UIRecycleTest, ARefusedCoinTotalRestoresAndPostsTheRestoredInventoryOnce) {
    OpenWith({{"spear", 1}, {"bow", 1}});
    // The inventory path gets two answers: one for the sale, one for the post that undoes it. The
    // service had already accepted the smaller bag, so restoring the client alone would leave the
    // two apart.
    http->Answer("POST", "/SetItemInventory", {200, R"({"code":200})"});
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":500,"message":"no"})"});
    http->Answer("POST", "/SetItemInventory", {200, R"({"code":200})"});
    GradeButton(GREEN)->Press();
    Sell();
    StepFrames(6);
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"spear", 1}, {"bow", 1}}));
    EXPECT_EQ(Bag().GoldNum(), 100);
    const auto inventory = RequestsTo("/SetItemInventory");
    ASSERT_EQ(inventory.size(), 2u);
    EXPECT_EQ(BodyOf(inventory[1]), nlohmann::json::parse(R"([{"name":"spear","quantity":1},{"name":"bow","quantity":1}])"));
    EXPECT_TRUE(logs().Contains("出售失败后的武器背包已恢复。"));
}

TEST_F(UIRecycleTest, ADoublePressSellsOnceAndNotLoggedInSellsNothing) {
    OpenWith({{"spear", 1}, {"bow", 1}});
    AnswerSale(110);
    GradeButton(WHITE)->Press();
    Sell();
    GradeButton(GREEN)->Press();   // the selection may change meanwhile
    // The bow is selected by now, so a second sale would take it too; the pending one has to block
    // the press.
    Sell();
    StepFrames(4);
    EXPECT_EQ(RequestsTo("/UpdateCoins").size(), 1u);
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"bow", 1}}));

    NetManager::Instance()->NetWorkInfo()->key.clear();
    // Makes sure the refusal below comes from the missing login and not from an empty selection.
    ASSERT_TRUE(Recycle()->IsGradeSelected(GREEN));
    Sell();
    const std::vector<std::string> toasts = Toasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "出售失败：网络登录尚未完成"), toasts.end());
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"bow", 1}}));
}

TEST_F(UIRecycleTest, TheCoinsSaturateAtTheLargestTotal) {
    OpenWith({{"bow", 5}});
    // Five bows bring 150, which is 50 more than the room left below INT_MAX; a plain addition
    // would overflow.
    Bag().SetGoldNum(INT_MAX - 100);
    AnswerSale(INT_MAX);
    GradeButton(GREEN)->Press();
    Sell();
    EXPECT_EQ(Bag().GoldNum(), INT_MAX);
    StepFrames(4);
    EXPECT_EQ(BodyOf(RequestsTo("/UpdateCoins")[0])["coins"], INT_MAX);
}

TEST_F(UIRecycleTest, EveryRebuildOfTheCardsClearsTheSelection) {
    // A page holds twelve cards, so the thirteenth spear stands alone on the second one and is
    // worth 10 there.
    std::vector<Stack> stacks(13, Stack{"spear", 1});
    UIWeapon* page = OpenWith(stacks);
    GradeButton(WHITE)->Press();
    EXPECT_EQ(Worth(), "120");   // the twelve cards shown
    page->nextPageButton->Press();
    EXPECT_EQ(Worth(), "0");
    EXPECT_FALSE(Recycle()->IsGradeSelected(WHITE));
    GradeButton(WHITE)->Press();
    EXPECT_EQ(Worth(), "10");
    // A change of the bag from outside rebuilds the cards as well, and the selection must not
    // outlive them.
    Bag().AddWeaponItem("bow", 1);
    EXPECT_EQ(Worth(), "0");
    EXPECT_TRUE(Recycle()->SelectedCards().empty());
    Sell();
    EXPECT_TRUE(RequestsTo("/SetItemInventory").empty());
}

TEST_F(UIRecycleTest, NothingIsEquippedWhileASaleIsPending) {
    AnswerWritesWithSuccess();
    engine::Settings::Set(GameManager::DeveloperKeysSetting, "true");
    UIWeapon* page = OpenWith({{"spear", 1}, {"sword_frag", 5}});
    // This reply never arrives, which keeps the sale pending during the drag, the drop and the key
    // press.
    http->Answer("POST", "/SetItemInventory", [] {
        testsupport::ScriptedHttpTransport::Reply hang;
        hang.hang = true;
        return hang;
    }());
    GradeButton(WHITE)->Press();
    Sell();
    ASSERT_TRUE(Recycle()->IsRecyclePending());
    UIWeaponItem* fragments = Card("sword_frag");
    ASSERT_NE(fragments, nullptr);
    DragFromTo(ScreenOf(*fragments->gameObject()), ScreenOf(*Slot(LEIZHENZI)->gameObject()));
    EXPECT_FALSE(page->IsDragRecorded());
    Drop(ScreenOf(*Slot(LEIZHENZI)->gameObject()));
    EXPECT_EQ(Loadout(LEIZHENZI), "");
    // The developer keys are switched on above, so the unchanged bag shows that the pending sale
    // holds this key back too.
    PressKey(engine::KeyCode::T);
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"sword_frag", 5}}));
}

}  // namespace
