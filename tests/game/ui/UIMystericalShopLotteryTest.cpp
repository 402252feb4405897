// The shop's lottery tab: weights, pool, drawn cell, spin, ad requests and the prize.
#include "game/ui/UIMystericalShop.h"

#include "ShopTestSupport.h"

#include "game/online/GameAdService.h"
#include "game/ui/MysteriousShopOwnedItemSlot.h"
#include "game/ui/MysteriousShopReplacementPanel.h"

#include "engine/render/Texture2D.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

using namespace game;
using namespace shoptest;

namespace {

using IdList = std::vector<std::string>;

// The ad handler is replaced by one that stores both callbacks and counts the request, so a press
// leaves the shop waiting until the test itself runs adDone or adFailed. OpenLottery builds and
// opens the page on its lottery tab. Draw carries one press through ad, spin and prize.
class UIMystericalShopLotteryTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // Ads end when the test says so.
        GameAdService::SetShowRewardedAdHandler([this](GameAdService::Callback done, GameAdService::Callback failed) {
            ++adsShown;
            adDone = std::move(done);
            adFailed = std::move(failed);
        });
    }
    void TearDown() override {
        // The handler captures this fixture by pointer, so it is taken out before the base class
        // tears down what the tests used.
        GameAdService::ClearShowRewardedAdHandler();
        ShopTest::TearDown();
    }
    // A shop with `cells` cells (at most the template's 8) and a quick spin.
    UIMystericalShop* OpenLottery(std::vector<std::shared_ptr<ItemBase>> items, size_t cells = 8,
                                  std::function<void(UIMystericalShop&)> edit = {}) {
        UseLibrary(Library(std::move(items)), [cells, edit](UIMystericalShop& shop) {
            // The minimum keeps resize from growing the list, which would add empty cells. With 8
            // template cells, asking for 2 leaves 2, and asking for 20 would leave 8.
            shop.lotteryItems.resize(std::min(cells, shop.lotteryItems.size()));
            shop.lotteryCycleCount = 1;
            shop.lotteryFastInterval = 0.01f;
            shop.lotterySlowInterval = 0.01f;
            // Runs last so that a test's own values win over the quick ones: Spin(3, 0.06f, 0.28f)
            // replaces the single round and both 0.01 s intervals set just above.
            if (edit) edit(shop);
        });
        UIMystericalShop* shop = OpenShop();
        // False selects the lottery tab and true the shop tab. An opened page starts on the shop
        // tab.
        if (shop != nullptr) shop->SwitchTab(false);
        return shop;
    }
    // A spin of `cycles` rounds with its fastest and slowest step intervals.
    static std::function<void(UIMystericalShop&)> Spin(int cycles, float fast, float slow) {
        return [cycles, fast, slow](UIMystericalShop& shop) {
            shop.lotteryCycleCount = cycles;
            shop.lotteryFastInterval = fast;
            shop.lotterySlowInterval = slow;
        };
    }
    // Presses the button, ends the ad and steps until the spin is over.
    void Draw(UIMystericalShop& shop) {
        shop.lotteryButton->Press();
        // The exchange empties adDone before the callback runs, so one ad ends once and a later
        // Draw cannot replay it. The check covers a press that asked for no ad.
        if (adDone) std::exchange(adDone, nullptr)();
        // The limit of 600 frames turns a spin that never ends into failed expectations instead of
        // a hanging test.
        for (int i = 0; i < 600 && shop.IsSpinning(); ++i) StepFrames(1);
        // The spin's end starts the prize's save. These frames let the request go out and its
        // reply come back, since tests read the outcome directly after Draw.
        StepFrames(3);
    }

    int adsShown = 0;
    GameAdService::Callback adDone;
    GameAdService::Callback adFailed;
};

TEST_F(UIMystericalShopLotteryTest, TheWeightTableKeepsOneRowPerDrawnQuality) {
    UIMystericalShop* shop = OpenLottery({Active("a")}, 8, [](UIMystericalShop& s) {
        // Each kind of bad row is here once. The first 史诗 row wins over the second, and its -2 is
        // raised to 0. 普通 is not a drawn quality and is dropped, 传说 keeps its 3, and the absent 稀有
        // and 卓越 get 1. The result has a fixed order, whatever the order of the input.
        s.lotteryQualityWeights = {{ItemQuality::史诗, -2.0f}, {ItemQuality::史诗, 5.0f}, {ItemQuality::普通, 9.0f},
                                   {ItemQuality::传说, 3.0f}};
    });
    ASSERT_NE(shop, nullptr);
    const std::vector<LotteryQualityWeight>& table = shop->lotteryQualityWeights;
    ASSERT_EQ(table.size(), 4u);
    const std::pair<ItemQuality, float> expected[] = {
        {ItemQuality::稀有, 1.0f}, {ItemQuality::史诗, 0.0f}, {ItemQuality::传说, 3.0f}, {ItemQuality::卓越, 1.0f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table[i].quality, expected[i].first);
        EXPECT_EQ(table[i].weight, expected[i].second);
    }
}

TEST_F(UIMystericalShopLotteryTest, ThePoolWrapsTheCandidatesOverTheCells) {
    UIMystericalShop* shop = OpenLottery({Active("a"), Passive("p"), Pill()});
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->LotteryItemViews().size(), 8u);
    // Cell i takes candidate i modulo 3, in library order. Cell 4 gets candidate 1, "p", and cell
    // 7 gets it again.
    const char* expected[] = {"a", "p", "行军丸", "a", "p", "行军丸", "a", "p"};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(shop->LotteryItemViews()[i].Item()->itemId, expected[i]);
        EXPECT_EQ(shop->lotteryItems[i]->ItemNameText()->text(), expected[i]);
    }
    EXPECT_EQ(shop->LotteryItemViews()[0].QualityColor(), engine::Color::white());

    // The cell count is fixed when the page opens, so the second case needs a new one. Tearing
    // down first and setting up second keeps the pairs balanced with the SetUp and TearDown that
    // the test framework runs around the body.
    TearDown();
    SetUp();
    shop = OpenLottery({Active("a"), Passive("p"), Pill()}, 2);
    ASSERT_NE(shop, nullptr);
    // With fewer cells than candidates the pool is cut off: "a" and "p" have cells and 行军丸 cannot
    // be drawn.
    ASSERT_EQ(shop->LotteryItemViews().size(), 2u);
    EXPECT_EQ(shop->LotteryItemViews()[1].Item()->itemId, "p");
}

TEST_F(UIMystericalShopLotteryTest, TheDrawnCellFollowsTheQualityWeights) {
    struct Row {
        const char* name;
        std::vector<double> script;   // u, then the cell among those of the quality
        int cell;
    };
    // The cleared table is refilled with a weight of 1 per quality, but only 稀有 and 传说 have cells
    // here, so the total is 2. u = 0.4 gives 0.8, inside the first row's share of 1. u = 0.5 lands
    // on 1.0, which still belongs to that row, and 0.6 gives 1.2, which falls to 传说.
    const Row rows[] = {
        {"rare half, first rare cell", {0.4, 0.0}, 0},
        {"rare half, second rare cell", {0.4, 1.0}, 1},
        {"exactly at the border stays rare", {0.5, 0.0}, 0},
        {"legendary half", {0.6, 0.0}, 2},
        {"u = 1 is the last row", {1.0, 0.0}, 2},
    };
    UIMystericalShop* shop = OpenLottery({Active("r1"), Active("r2"), Active("L", ItemQuality::传说)}, 3,
                                         [](UIMystericalShop& s) { s.lotteryQualityWeights.clear(); });
    ASSERT_NE(shop, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first scripted number is a fraction of the total weight. The second is used as an
        // index among the cells of the chosen quality, so 1.0 means the second rare cell, r2.
        ScriptRandom(row.script);
        EXPECT_EQ(shop->GetWeightedLotteryWinnerIndex(), row.cell);
    }
    // No eligible row: a uniform pick over every cell, with a warning.
    shop->lotteryQualityWeights = {{ItemQuality::稀有, 0.0f}, {ItemQuality::史诗, 1.0f}, {ItemQuality::传说, 0.0f},
                                   {ItemQuality::卓越, 1.0f}};
    ScriptRandom({2.0});
    EXPECT_EQ(shop->GetWeightedLotteryWinnerIndex(), 2);
    EXPECT_TRUE(logs().Contains("抽奖品质权重总和为 0，已临时改为从抽奖池等概率抽取。"));
}

TEST_F(UIMystericalShopLotteryTest, StepCountsAndIntervals) {
    UIMystericalShop* shop = OpenLottery({Active("a")}, 8, Spin(3, 0.06f, 0.28f));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->LotteryStepCount(0, 5), 30);
    // The count is rounds times cells, plus the forward distance, plus one step that lights the
    // starting cell. From 6 to 5 is 7 steps forward around 8 cells, so 3 * 8 + 7 + 1 = 32. From 0
    // to 5 it is 24 + 5 + 1 = 30.
    EXPECT_EQ(shop->LotteryStepCount(6, 5), 8 + 24);
    shop->lotteryCycleCount = 0;   // counts as 1
    EXPECT_EQ(shop->LotteryStepCount(0, 5), 5 + 8 + 1);

    TearDown();
    SetUp();
    shop = OpenLottery({Active("a")}, 1, Spin(3, 0.06f, 0.28f));
    ASSERT_NE(shop, nullptr);
    // With one cell the distance is 0, which leaves 3 * 1 + 0 + 1 = 4 steps.
    const int steps = shop->LotteryStepCount(0, 0);
    ASSERT_EQ(steps, 4);
    // The interval grows with the square of the progress k / (steps - 1). For k = 1 of 4 steps
    // that is 0.06 + 0.22 * (1/3)^2 = 0.0844, and for k = 2 it is 0.06 + 0.22 * (2/3)^2 = 0.1578.
    const float expected[] = {0.06f, 0.0844444f, 0.1577778f, 0.28f};
    for (int k = 0; k < steps; ++k) EXPECT_NEAR(shop->LotteryStepInterval(k, steps), expected[k], 1e-4f) << k;
    // A single step has no progress to measure, as steps - 1 would be a zero divisor. It takes the
    // slow interval.
    EXPECT_FLOAT_EQ(shop->LotteryStepInterval(0, 1), 0.28f);
}

TEST_F(UIMystericalShopLotteryTest, TheSpinRunsInRealTimeWhileGameplayIsFrozen) {
    LogIn();
    UIMystericalShop* shop = OpenLottery({Active("a"), Active("b")}, 8, Spin(3, 0.06f, 0.28f));
    ASSERT_NE(shop, nullptr);
    // With the time scale at 0, scaled time stands still. A spin driven by it would never leave
    // its first cell, and the loop below would run into its 10 s limit.
    SetTimeScale(0.0f);
    ScriptRandom({0.5, 5.0});   // rare, then cell 5 of the eight rare cells
    shop->lotteryButton->Press();
    ASSERT_EQ(adsShown, 1);
    EXPECT_TRUE(shop->IsLotteryAdPending());
    shop->lotteryButton->Press();   // ignored while the ad runs
    EXPECT_EQ(adsShown, 1);
    std::exchange(adDone, nullptr)();
    EXPECT_TRUE(shop->IsSpinning());
    EXPECT_FALSE(shop->lotteryButton->interactable());
    float seconds = 0.0f;
    std::vector<int> visited;
    while (shop->IsSpinning() && seconds < 10.0f) {
        StepFrames(1, 0.01f);
        seconds += 0.01f;
        for (int i = 0; i < 8; ++i) {
            const float scale = shop->LotteryItemViews()[static_cast<size_t>(i)].CellRect()->localScale().x;
            // A cell counts as lit once it has grown past 1.05. It stays lit for several 0.01 s
            // frames, at least about six at the fastest interval, so an index is recorded when it
            // differs from the last one and each step adds one entry.
            if (scale > 1.05f && (visited.empty() || visited.back() != i)) visited.push_back(i);
        }
    }
    EXPECT_FALSE(shop->IsSpinning());
    EXPECT_TRUE(shop->HasDrawnLottery());
    EXPECT_EQ(shop->CurrentLotteryIndex(), 5);
    // 30 steps from 0.06 s to 0.28 s (about 4.04 s), then the 0.45 s punch.
    EXPECT_GT(seconds, 4.3f);
    // The steps take 30 * 0.06 + 0.22 * 8555 / 841, about 4.04 s, and with the punch about 4.49 s.
    // The bounds leave room for steps being rounded to whole frames.
    EXPECT_LT(seconds, 4.75f);
    ASSERT_GE(visited.size(), 29u);
    EXPECT_EQ(visited.front(), 0);
    // The first step lights cell 0, so eight steps later the first round has come back to it.
    EXPECT_EQ(visited[8], 0);
    EXPECT_EQ(visited.back(), 5);
    for (const LotteryItemView& view : shop->LotteryItemViews()) {
        EXPECT_NEAR(view.CellRect()->localScale().x, 1.0f, 1e-3f);
    }
    EXPECT_FALSE(shop->lotteryButton->interactable());
    // One draw per page object.
    shop->lotteryButton->Press();
    EXPECT_EQ(adsShown, 1);
}

TEST_F(UIMystericalShopLotteryTest, AdResultsOfAnEarlierShowingAreDroppedAndAFailureGivesTheButtonBack) {
    LogIn();
    UIMystericalShop* shop = OpenLottery({Active("a")});
    ASSERT_NE(shop, nullptr);
    shop->lotteryButton->Press();
    // The callback is kept beyond Close and Open to act as a reply from an earlier showing. Ad
    // replies are matched to a request version, the number StartLotteryAfterAd takes. Without that
    // match this one would start a spin nobody asked for.
    const GameAdService::Callback late = std::exchange(adDone, nullptr);
    shop->Close();
    StepFrames(1);
    shop->Open();
    StepFrames(1);
    late();   // the ad of the earlier showing ends now
    EXPECT_FALSE(shop->IsSpinning());
    EXPECT_FALSE(shop->IsLotteryAdPending());
    // Opening the page again has put it back on the shop tab.
    shop->SwitchTab(false);

    shop->lotteryButton->Press();
    EXPECT_EQ(adsShown, 2);
    // Switched off by hand so that the expectation after the failure proves that the failure path
    // itself switches the button on.
    shop->lotteryButton->SetInteractable(false);
    std::exchange(adFailed, nullptr)();
    EXPECT_FALSE(shop->IsLotteryAdPending());
    EXPECT_TRUE(shop->lotteryButton->interactable());
    EXPECT_FALSE(shop->HasDrawnLottery());
}

TEST_F(UIMystericalShopLotteryTest, FromTheTenthAdOfTheDayTheSpinStartsAtOnceWithoutAnAd) {
    LogIn();
    // Brings the day's count up to the threshold before the page opens, so the press needs no ad.
    for (int i = 0; i < GameAdService::DailyAdFreeThreshold; ++i) GameAdService::RecordCompletedAdView();
    UIMystericalShop* shop = OpenLottery({Active("a")});
    ASSERT_NE(shop, nullptr);
    shop->lotteryButton->Press();
    EXPECT_EQ(adsShown, 0);
    EXPECT_FALSE(shop->IsLotteryAdPending());
    // No frame has been stepped since the press, so the spin was started within the press itself.
    EXPECT_TRUE(shop->IsSpinning());
}

TEST_F(UIMystericalShopLotteryTest, PrizesAreSavedShownAgainOrRefused) {
    struct Row {
        const char* name;
        // Carried props are left out when the pool is filled. Setting the loadout afterwards is
        // what makes it possible to draw a prop that is already carried, as the second row needs.
        std::vector<std::string> carriedAfterPool;   // active ids set after the pool was filled
        const char* prize;
        std::vector<std::string> sent;   // empty: nothing sent
        std::vector<std::string> loadout;
        int shownActive;
    };
    const Row rows[] = {
        {"a new prop joins its kind", {"c"}, "a", {"c", "a"}, {"c", "a"}, 2},
        {"an already carried prop sends the list unchanged", {"a"}, "a", {"a"}, {"a"}, 2},
        {"the energy item grants nothing", {}, "行军丸", {}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        LogIn();
        std::shared_ptr<ItemBase> prize = std::string(row.prize) == "行军丸" ? Pill() : Active(row.prize);
        // One cell holds the first candidate, so the prize is fixed without a random script.
        UIMystericalShop* shop = OpenLottery({prize, Active("c")}, 1);
        ASSERT_NE(shop, nullptr);
        Carry(row.carriedAfterPool, {});
        shop->RefreshOwnedItemDisplay();
        Draw(*shop);
        EXPECT_TRUE(shop->HasDrawnLottery());
        // The prize is settled in all three rows. 行军丸 belongs to neither storage kind, so it is
        // dropped with a log entry rather than kept for another try.
        EXPECT_FALSE(shop->HasPendingPrize());
        if (row.sent.empty()) {
            EXPECT_TRUE(RequestsTo("/SetActiveItemInventory").empty());
            EXPECT_TRUE(logs().Contains("抽中的道具 行军丸 不是主动或被动道具，无法放入道具存放栏。"));
        } else {
            EXPECT_EQ(LastIds("/SetActiveItemInventory"), row.sent);
            EXPECT_TRUE(logs().Contains(std::string("抽奖道具保存成功: ") + row.prize + "，ItemId: " + row.prize));
        }
        EXPECT_EQ(ActiveIds(), row.loadout);
        EXPECT_EQ(shop->NextActiveItemIndex(), row.shownActive);
    }
}

TEST_F(UIMystericalShopLotteryTest, AFullKindAsksWhichPropThePrizeReplaces) {
    LogIn();
    UIMystericalShop* shop = OpenLottery({Active("a"), Active("c1"), Active("c2")}, 1);
    ASSERT_NE(shop, nullptr);
    // Two carried props fill both active slots. This comes after the pool was filled, and the
    // slots are then redrawn so that the page knows the kind is full.
    Carry({"c1", "c2"}, {});
    shop->RefreshOwnedItemDisplay();
    Draw(*shop);
    MysteriousShopReplacementPanel* dialog = shop->ReplacementPanel();
    ASSERT_TRUE(dialog->IsShowing());
    EXPECT_TRUE(RequestsTo("/SetActiveItemInventory").empty());
    dialog->optionParent->GetChild(0)->gameObject()->GetComponent<engine::Button>()->Press();
    dialog->confirmButton->Press();
    StepFrames(2);
    // The new id takes the place of the replaced one: c1 stood first, so the list sent is a, c2
    // and not c2, a.
    EXPECT_EQ(LastIds("/SetActiveItemInventory"), (IdList{"a", "c2"}));
    EXPECT_EQ(ActiveIds(), (IdList{"a", "c2"}));   // as the service holds it after the refresh
    EXPECT_TRUE(logs().Contains("抽奖道具替换成功：c1 -> a"));
    EXPECT_FALSE(shop->HasPendingPrize());
    EXPECT_FALSE(shop->IsShopOperationRunning());
}

TEST_F(UIMystericalShopLotteryTest, CancellingTheDialogForfeitsThePrize) {
    LogIn();
    UIMystericalShop* shop = OpenLottery({Active("a"), Active("c1"), Active("c2")}, 1);
    ASSERT_NE(shop, nullptr);
    Carry({"c1", "c2"}, {});
    shop->RefreshOwnedItemDisplay();
    Draw(*shop);
    ASSERT_TRUE(shop->ReplacementPanel()->IsShowing());
    shop->ReplacementPanel()->cancelButton->Press();
    StepFrames(2);
    EXPECT_FALSE(shop->HasPendingPrize());
    EXPECT_TRUE(RequestsTo("/SetActiveItemInventory").empty());
    EXPECT_EQ(ActiveIds(), (IdList{"c1", "c2"}));
    // A prize that was still pending would bring the dialog up on the next showing. Closing and
    // opening the page proves that the cancel gave it up for good.
    shop->Close();
    StepFrames(1);
    shop->Open();
    StepFrames(1);
    EXPECT_FALSE(shop->ReplacementPanel()->IsShowing());
}

TEST_F(UIMystericalShopLotteryTest, HidingMidSpinEndsTheDrawAtOnceAndGrantsThePrize) {
    LogIn();
    UIMystericalShop* shop = OpenLottery({Passive("p"), Passive("q")}, 8, Spin(3, 0.06f, 0.28f));
    ASSERT_NE(shop, nullptr);
    // The two candidates alternate over the eight cells, so cell 3 holds candidate 3 modulo 2 = 1,
    // which is "q".
    ScriptRandom({0.5, 3.0});
    shop->lotteryButton->Press();
    std::exchange(adDone, nullptr)();
    StepFrames(20);
    ASSERT_TRUE(shop->IsSpinning());
    // Close finishes the draw within the call. The winner, the drawn flag and the cell scales are
    // checked before another frame runs, because a hidden page cannot play the spin to its end.
    shop->Close();
    EXPECT_FALSE(shop->IsSpinning());
    EXPECT_TRUE(shop->HasDrawnLottery());
    EXPECT_EQ(shop->CurrentLotteryIndex(), 3);
    for (const LotteryItemView& view : shop->LotteryItemViews()) EXPECT_EQ(view.CellRect()->localScale(), engine::Vector3::one());
    StepFrames(2);
    EXPECT_EQ(LastIds("/SetPassiveItemInventory"), (IdList{"q"}));
    EXPECT_EQ(PassiveIds(), (IdList{"q"}));
    shop->Open();
    StepFrames(2);
    EXPECT_FALSE(shop->lotteryButton->interactable());
    // The prize was saved while the page was hidden and is no longer pending, so showing the page
    // again must not send it a second time.
    EXPECT_EQ(RequestsTo("/SetPassiveItemInventory").size(), 1u);
}

TEST_F(UIMystericalShopLotteryTest, APrizeNeedingTheDialogWhileHiddenAsksWhenShownAgain) {
    LogIn();
    // One cell and three rounds make 4 steps of 0.2 s, 0.8 s in all, so the page is closed a few
    // frames into the spin.
    UIMystericalShop* shop = OpenLottery({Active("a"), Active("c1"), Active("c2")}, 1, Spin(3, 0.2f, 0.2f));
    ASSERT_NE(shop, nullptr);
    Carry({"c1", "c2"}, {});
    shop->RefreshOwnedItemDisplay();
    shop->lotteryButton->Press();
    std::exchange(adDone, nullptr)();
    StepFrames(3);
    shop->Close();
    StepFrames(1);
    EXPECT_TRUE(shop->HasDrawnLottery());
    // The draw is finished, but the replacement choice cannot be asked on a hidden page. The prize
    // is kept pending, and Open picks it up.
    EXPECT_TRUE(shop->HasPendingPrize());
    EXPECT_FALSE(shop->ReplacementPanel()->IsShowing());
    shop->Open();
    StepFrames(1);
    EXPECT_TRUE(shop->ReplacementPanel()->IsShowing());
}

TEST_F(UIMystericalShopLotteryTest, AFailedSaveStaysPendingAndIsRetriedOnShowAndOnTheButton) {
    LogIn();
    // Two failures are used up by the save after the draw and the one on the next showing. The
    // third attempt, made with the button, goes through.
    service->Fail("/SetActiveItemInventory", 2);
    UIMystericalShop* shop = OpenLottery({Active("a")}, 1);
    ASSERT_NE(shop, nullptr);
    Draw(*shop);
    EXPECT_TRUE(logs().Contains("抽奖道具保存失败: "));
    EXPECT_TRUE(shop->HasPendingPrize());
    EXPECT_EQ(shop->NextActiveItemIndex(), 0);   // the slot went back to the loadout
    // The draw is used up, yet the button is on because it now serves to save the pending prize.
    // It goes off again once the save has succeeded.
    EXPECT_TRUE(shop->lotteryButton->interactable());
    EXPECT_TRUE(ActiveIds().empty());

    // Shown again: saved again (and it fails once more).
    shop->Close();
    StepFrames(1);
    shop->Open();
    StepFrames(3);
    EXPECT_EQ(RequestsTo("/SetActiveItemInventory").size(), 2u);
    EXPECT_TRUE(shop->HasPendingPrize());

    // The button saves it again without a second draw or ad.
    shop->SwitchTab(false);
    shop->lotteryButton->Press();
    StepFrames(3);
    EXPECT_EQ(adsShown, 1);
    EXPECT_EQ(RequestsTo("/SetActiveItemInventory").size(), 3u);
    EXPECT_FALSE(shop->HasPendingPrize());
    EXPECT_EQ(ActiveIds(), (IdList{"a"}));
    EXPECT_EQ(shop->NextActiveItemIndex(), 1);
    EXPECT_FALSE(shop->lotteryButton->interactable());
}

TEST_F(UIMystericalShopLotteryTest, WithoutALoginThePrizeWaitsForOne) {
    UIMystericalShop* shop = OpenLottery({Active("a")}, 1);
    ASSERT_NE(shop, nullptr);
    // The ad and the spin need no login. Only the save does, so the prize is drawn first and then
    // held.
    Draw(*shop);
    EXPECT_TRUE(logs().Contains("抽奖道具保存失败：网络登录尚未完成。"));
    EXPECT_TRUE(shop->HasPendingPrize());
    LogIn();
    shop->lotteryButton->Press();
    StepFrames(3);
    EXPECT_EQ(ActiveIds(), (IdList{"a"}));
    EXPECT_FALSE(shop->HasPendingPrize());
}

TEST_F(UIMystericalShopLotteryTest, APrizeWonDuringAPurchaseIsSavedAfterIt) {
    LogInWithCoins(500);
    UIMystericalShop* shop = OpenLottery({Active("a"), Passive("p")}, 1);
    ASSERT_NE(shop, nullptr);
    // The offer of the passive prop is bought while the prize is drawn.
    engine::Button* buy = nullptr;
    for (const ShopItemView& view : shop->ShopItemViews()) {
        if (!view.IsActiveItem) buy = view.SelectButton.get();
    }
    ASSERT_NE(buy, nullptr);
    shop->SwitchTab(true);
    service->Delay("/GetUpdateUserData", 60);   // the balance refresh outlasts the spin
    buy->Press();
    ASSERT_TRUE(shop->IsShopOperationRunning());
    // Passing the current version makes the call count as the reply to the latest request. An
    // older number would be dropped.
    shop->StartLotteryAfterAd(shop->LotteryAdRequestVersion());   // as if the ad had just ended
    for (int i = 0; i < 300 && shop->IsSpinning(); ++i) StepFrames(1);
    EXPECT_TRUE(shop->IsShopOperationRunning());
    EXPECT_TRUE(RequestsTo("/SetActiveItemInventory").empty());
    // Long enough for the delayed balance reply, the purchase's two writes and then the prize's
    // save.
    StepFrames(70);
    const std::vector<std::string> paths = Paths();
    const auto prize = std::find(paths.begin(), paths.end(), "/SetActiveItemInventory");
    const auto coins = std::find(paths.begin(), paths.end(), "/UpdateCoins");
    ASSERT_NE(prize, paths.end());
    ASSERT_NE(coins, paths.end());
    // The prize has to wait for the purchase's last write, /UpdateCoins. Two overlapping
    // operations could otherwise send lists built from a loadout that the other is about to
    // change.
    EXPECT_GT(prize, coins);
    EXPECT_EQ(ActiveIds(), (IdList{"a"}));
    EXPECT_EQ(PassiveIds(), (IdList{"p"}));
}

TEST_F(UIMystericalShopLotteryTest, PictureOfAHighlightedCell) {
    LogIn();
    UIMystericalShop* shop = OpenLottery({Active("a", ItemQuality::传说), Active("b", ItemQuality::传说)}, 8,
                                         Spin(3, 0.5f, 0.5f));
    ASSERT_NE(shop, nullptr);
    // All cells hold 传说 props, so the first number can select no other quality, and the second
    // picks cell 7. The 0.5 s interval keeps cell 0 lit while the picture is taken.
    ScriptRandom({0.5, 7.0});
    shop->lotteryButton->Press();
    std::exchange(adDone, nullptr)();
    StepFrames(20);   // cell 0 grown, the others as they were
    const auto picture = Picture("lottery");
    ASSERT_NE(picture, nullptr);
    const auto frameTop = [](const LotteryItemView& view) {
        engine::Vector3 corners[4];
        // Corners 1 and 2 are the top left and top right, so their mean is the middle of the top
        // edge. The null camera stands for a canvas drawn straight onto the screen.
        static_cast<engine::RectTransform*>(view.Background()->transform())->GetWorldCorners(corners);
        return engine::RectTransform::WorldToScreenPoint(nullptr, (corners[1] + corners[2]) * 0.5f);
    };
    const engine::Vector2 lit = frameTop(shop->LotteryItemViews()[0]);
    const engine::Vector2 plain = frameTop(shop->LotteryItemViews()[1]);
    EXPECT_GT(lit.y, plain.y + 8.0f);   // the highlighted cell is larger
    // Gold borders, and above the plain one's border the panel shows through.
    const engine::Color litBorder = picture->GetPixel(static_cast<int>(lit.x), static_cast<int>(lit.y) - 8);
    EXPECT_TRUE(pagetest::IsGold(*picture, static_cast<int>(lit.x), static_cast<int>(lit.y) - 8))
        << litBorder.r << "," << litBorder.g << "," << litBorder.b;
    EXPECT_TRUE(pagetest::IsGold(*picture, static_cast<int>(plain.x), static_cast<int>(plain.y) - 8));
    EXPECT_FALSE(pagetest::IsGold(*picture, static_cast<int>(plain.x), static_cast<int>(plain.y) + 4));
    // The height that is bare above the plain cell lies within the lit cell's gold border, because
    // the lit cell's top edge is more than 8 pixels higher.
    EXPECT_TRUE(pagetest::IsGold(*picture, static_cast<int>(lit.x), static_cast<int>(plain.y) + 4));
}

}  // namespace
