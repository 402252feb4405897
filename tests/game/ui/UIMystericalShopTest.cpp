/*
 * Runs the shop page against a scripted service and checks what is sent, what the player's data
 * holds and what the page shows. A test typically fills the loadout, logs in, gives the page its
 * library, opens it, presses its buttons and steps frames so that replies arrive. A purchase goes
 * through profile refresh, then the inventory list or the energy gain, then the coins, and each
 * step waits for the one before. The loadout, bag and login data are singletons, so cases looped
 * inside one test tear down and set up in between.
 */
#include "game/ui/UIMystericalShop.h"

#include "ShopTestSupport.h"

#include "game/heroes/WeaponItemBase.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/ui/MysteriousShopItemView.h"
#include "game/ui/MysteriousShopOwnedItemSlot.h"
#include "game/ui/MysteriousShopReplacementPanel.h"
#include "game/match/GameManager.h"
#include "game/scenes/KORMScene.h"
#include "game/ui/UIGameStart.h"

#include "engine/core/SceneManager.h"
#include "engine/input/EventTrigger.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

using namespace game;
using namespace shoptest;

namespace {

using IdList = std::vector<std::string>;

// Helpers for finding cards by prop id and for reading the service's request log. Splitting
// refreshes from writes lets a test check the order of a purchase without depending on later
// profile reads.
class UIMystericalShopTest : public ShopTest {
protected:
    // The offer card of the prop, nullptr when it is not offered.
    static const MysteriousShopItemView* Card(UIMystericalShop& shop, const std::string& id) {
        // The argument true includes inactive objects. A card's object is named after its item id,
        // which is what the lookup relies on.
        for (const MysteriousShopItemView* card : shop.gameObject()->GetComponentsInChildren<MysteriousShopItemView>(true)) {
            if (card->gameObject()->name() == id) return card;
        }
        return nullptr;
    }
    // The writes sent so far, in order (refreshes and the health probe left out).
    std::vector<std::string> Writes() const {
        std::vector<std::string> writes;
        for (const std::string& path : Paths()) {
            if (path != "/GetUpdateUserData") writes.push_back(path);
        }
        return writes;
    }
    // Profile reads sent before the first write.
    int RefreshesBeforeFirstWrite() const {
        int count = 0;
        for (const std::string& path : Paths()) {
            // Stops at the first other path, so refreshes sent after a write are not counted.
            // Without any write, all the refreshes are.
            if (path != "/GetUpdateUserData") break;
            ++count;
        }
        return count;
    }
    static engine::Button* BuyButton(UIMystericalShop& shop, const std::string& id) {
        const MysteriousShopItemView* card = Card(shop, id);
        return card != nullptr ? card->SelectButton() : nullptr;
    }
    // Icons the slots of a kind show, in order ("" for an empty slot).
    static std::vector<bool> ShownSlots(const std::vector<engine::Ref<MysteriousShopOwnedItemSlot>>& cells) {
        std::vector<bool> shown;
        // A slot counts as filled when its icon object is itself active. {true, false} therefore
        // means that the first slot holds a prop and the second is empty.
        for (const auto& slot : cells) shown.push_back(slot->ItemImage()->gameObject()->activeSelf());
        return shown;
    }
};

// ---- set-up, candidates and offers ----

TEST_F(UIMystericalShopTest, WithoutALibraryTheSetUpStopsWithOneErrorAndThePageStillOpens) {
    UseLibrary(nullptr, [](UIMystericalShop& shop) { shop.itemLibrary = nullptr; });
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(logs().Contains("神秘商店没有配置 ItemLibrarySO，商店和抽奖无法读取道具。"));
    EXPECT_FALSE(shop->IsSetUp());
    EXPECT_TRUE(shop->ShopItemViews().empty());
    EXPECT_TRUE(shop->LotteryItemViews().empty());
    // The button still exists on a page that was not set up. Pressing it must neither crash nor
    // ask for an ad.
    shop->lotteryButton->Press();
    EXPECT_FALSE(shop->IsLotteryAdPending());
}

TEST_F(UIMystericalShopTest, WithoutACardTemplateOrCellsTheOtherPartsStillWork) {
    PlayerGameInDataSO::Instance()->activeItemIds = {"a"};
    // The two parts are removed together. Offers and lottery each log their own error and stay
    // empty, while the carried prop must still reach its slot.
    UseLibrary(Library({Active("a"), Active("b")}), [](UIMystericalShop& shop) {
        shop.shopItemTemplate.clear();
        shop.lotteryItems.clear();
    });
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(logs().Contains("神秘商店缺少 ItemLibrarySO、道具列表、商品模板或 shopItemParent，无法生成商品。"));
    EXPECT_TRUE(logs().Contains("抽奖池没有抽奖道具对象，或道具配置表没有有效数据。"));
    EXPECT_TRUE(shop->ShopItemViews().empty());
    EXPECT_EQ(ShownSlots(shop->activeItemCells), (std::vector<bool>{true, false}));
}

TEST_F(UIMystericalShopTest, CandidatesLeaveCarriedPropsOutButNeverTheEnergyItem) {
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    loadout->activeItemIds = {"a1", "行军丸"};
    loadout->passiveItemIds = {"p1"};
    auto weapon = std::make_shared<WeaponItemBase>();
    weapon->itemId = "w";
    // One entry for each reason to be left out: a1 and p1 are carried, the weapon is no prop, and
    // the last entry is null. 行军丸 stays although its id is in the loadout. The others keep the
    // library's order.
    UseLibrary(Library({Active("a1"), Active("a2"), Passive("p1"), Passive("p2"), Pill(), weapon, nullptr}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    std::vector<std::string> ids;
    for (const ItemBase* item : shop->GatherCandidates()) ids.push_back(item->itemId);
    EXPECT_EQ(ids, (IdList{"a2", "p2", "行军丸"}));
}

TEST_F(UIMystericalShopTest, OfferWeightsFollowTheEnergyAndSkipZeroWeights) {
    struct Row {
        const char* name;
        int energy;
        float pillWeight;
        std::vector<std::string> order;   // candidates, in order
        double u;
        const char* picked;
    };
    // At energy 10 the weights are 1, 1 and 5: u = 0.3 gives 2.1 of 7, past the first two, and u =
    // 0.2 gives 1.4, which is "b". At 11 the total is 3, so 0.3 gives 0.9 for "a" and 0.7 gives
    // 2.1 for the pill. A weight of -3 counts as 0, which leaves "a" as the whole total.
    const Row rows[] = {
        {"energy 10: the pill weighs 5 of 7", 10, 5.0f, {"a", "b", "行军丸"}, 0.3, "行军丸"},
        {"energy 10: below the pill's share", 10, 5.0f, {"a", "b", "行军丸"}, 0.2, "b"},
        {"energy 11: every candidate weighs 1", 11, 5.0f, {"a", "b", "行军丸"}, 0.3, "a"},
        {"energy 11: the last third", 11, 5.0f, {"a", "b", "行军丸"}, 0.7, "行军丸"},
        {"a zero weight never wins, even at u = 0", 10, 0.0f, {"行军丸", "a"}, 0.0, "a"},
        {"a negative weight counts as 0", 10, -3.0f, {"行军丸", "a"}, 0.0, "a"},
        {"a zero total picks uniformly", 10, 0.0f, {"行军丸"}, 0.0, "行军丸"},
    };
    LogIn();
    UseLibrary(Library({Active("a"), Active("b"), Pill()}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameData::Instance()->SetCurrentEnergy(row.energy);
        shop->lowEnergyXingJunWanWeight = row.pillWeight;
        std::vector<const ItemBase*> candidates;
        for (const std::string& id : row.order) candidates.push_back(shop->ItemLibrary()->FindItemById(id));
        ScriptRandom({row.u});
        const int picked = shop->PickShopItem(candidates);
        // The result indexes the candidates below, so a negative one has to stop the test here.
        ASSERT_GE(picked, 0);
        EXPECT_EQ(candidates[static_cast<size_t>(picked)]->itemId, row.picked);
    }
}

TEST_F(UIMystericalShopTest, UpToThreeOffersWithoutRepeatsAndTheirCards) {
    UseLibrary(Library({Active("a", ItemQuality::传说, -20), Passive("p", ItemQuality::史诗, 300), Pill("行军丸", 50),
                        Active("b")}));
    // With u = 0 the picks are "a", "p" and 行军丸. Each pick is removed before the next, otherwise
    // "a" would come three times. The fourth candidate, "b", gets no card.
    ScriptRandom({0.0, 0.0, 0.0});   // always the first remaining candidate
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->ShopItemViews().size(), 3u);
    EXPECT_EQ(shop->CurrentInitShopIndex(), 3);
    EXPECT_EQ(Card(*shop, "b"), nullptr);
    const MysteriousShopItemView* a = Card(*shop, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->BuyingPriceText()->text(), "0");   // a negative price costs nothing
    EXPECT_EQ(a->ItemDescriptionText()->text(), "主动道具：a 的说明");
    EXPECT_EQ(a->QualityBackground()->sprite(), shop->lotteryLegendaryQualitySprite);
    EXPECT_EQ(a->PurchaseTypeImage()->sprite(), shop->coinPurchaseSprite);
    EXPECT_TRUE(a->BuyingDisplay()->activeSelf());
    EXPECT_FALSE(a->SoldOutDisplay()->activeSelf());
    EXPECT_EQ(Card(*shop, "p")->ItemDescriptionText()->text(), "被动道具：p 的说明");
    EXPECT_EQ(Card(*shop, "行军丸")->ItemDescriptionText()->text(), "其他道具：");
    EXPECT_TRUE(shop->ShopItemViews()[0].IsActiveItem);
    EXPECT_FALSE(shop->ShopItemViews()[1].IsActiveItem);
}

TEST_F(UIMystericalShopTest, QualitySpritesOfPropsAndWeapons) {
    UseLibrary(Library({Active("a")}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    struct Row {
        bool weapon;
        ItemQuality quality;
        // A pointer to member lets the table name the sprite field before it is read from the shop
        // that is open.
        std::shared_ptr<engine::Sprite> UIMystericalShop::*sprite;
    };
    // Props have four sprites for five qualities, with 普通 sharing the one of 稀有. Weapons have a
    // sprite of their own for each quality, so the same quality gives a different sprite depending
    // on the item's type.
    const Row rows[] = {
        {false, ItemQuality::普通, &UIMystericalShop::lotteryRareQualitySprite},
        {false, ItemQuality::稀有, &UIMystericalShop::lotteryRareQualitySprite},
        {false, ItemQuality::史诗, &UIMystericalShop::lotteryEpicQualitySprite},
        {false, ItemQuality::传说, &UIMystericalShop::lotteryLegendaryQualitySprite},
        {false, ItemQuality::卓越, &UIMystericalShop::lotteryExcellentQualitySprite},
        {true, ItemQuality::普通, &UIMystericalShop::weaponWhiteQualitySprite},
        {true, ItemQuality::稀有, &UIMystericalShop::weaponGreenQualitySprite},
        {true, ItemQuality::史诗, &UIMystericalShop::weaponPurpleQualitySprite},
        {true, ItemQuality::传说, &UIMystericalShop::weaponGoldQualitySprite},
        {true, ItemQuality::卓越, &UIMystericalShop::weaponBlueQualitySprite},
    };
    for (const Row& row : rows) {
        // Labels a failing row with the quality's number, raised by 10 for weapons so that the two
        // halves of the table can be told apart.
        SCOPED_TRACE(static_cast<int>(row.quality) + (row.weapon ? 10 : 0));
        std::shared_ptr<ItemBase> item = row.weapon ? std::make_shared<WeaponItemBase>() : Active("x");
        item->quality = row.quality;
        // Two missing sprites would compare equal, so the expected one must exist before the
        // comparison means anything.
        ASSERT_NE(shop->*row.sprite, nullptr);
        EXPECT_EQ(shop->GetItemQualitySprite(item.get()), shop->*row.sprite);
    }
    EXPECT_EQ(shop->GetItemQualitySprite(nullptr), shop->lotteryRareQualitySprite);
}

TEST_F(UIMystericalShopTest, TabsFadePanelsWithoutDeactivatingThemAndSwapIcons) {
    UseLibrary(Library({Active("a")}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const auto group = [](const engine::Ref<engine::RectTransform>& panel) {
        return panel->gameObject()->GetComponent<engine::CanvasGroup>();
    };
    shop->lotteryTabButton->Press();
    // The hidden panel stays active and is put out of use through its CanvasGroup. Alpha alone
    // would not do, since an invisible panel that still blocks raycasts would catch clicks meant
    // for the other tab.
    EXPECT_TRUE(shop->shopPanel->gameObject()->activeSelf());
    EXPECT_EQ(group(shop->shopPanel)->alpha(), 0.0f);
    EXPECT_FALSE(group(shop->shopPanel)->blocksRaycasts());
    EXPECT_FALSE(group(shop->shopPanel)->interactable());
    EXPECT_EQ(group(shop->lotteryPanel)->alpha(), 1.0f);
    EXPECT_TRUE(group(shop->lotteryPanel)->blocksRaycasts());
    EXPECT_EQ(shop->shopTabIcon->sprite(), shop->shopTabNormalIcon);
    EXPECT_EQ(shop->lotteryTabIcon->sprite(), shop->lotteryTabSelectedIcon);
    // Shown again: the default tab.
    shop->Close();
    StepFrames(1);
    shop->Open();
    StepFrames(1);
    EXPECT_EQ(group(shop->shopPanel)->alpha(), 1.0f);
    EXPECT_EQ(group(shop->lotteryPanel)->alpha(), 0.0f);
    EXPECT_EQ(shop->shopTabIcon->sprite(), shop->shopTabSelectedIcon);
    EXPECT_EQ(shop->lotteryTabIcon->sprite(), shop->lotteryTabNormalIcon);
}

TEST_F(UIMystericalShopTest, TheHoverTipShowsTheNameInItsQualityColourAboveTheTarget) {
    PlayerGameInDataSO::Instance()->activeItemIds = {"a"};
    UseLibrary(Library({Active("a", ItemQuality::史诗), Active("b")}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->itemtip->gameObject()->activeSelf());
    // If the tip's name caught the pointer, it could take the hover away from the prop underneath
    // and end the tip that had just appeared.
    EXPECT_FALSE(shop->itemTipName->raycastTarget());
    engine::Image* icon = shop->activeItemCells[0]->ItemImage();
    engine::RectTransform* target = static_cast<engine::RectTransform*>(icon->transform());
    shop->ShowItemTip(target, shop->ItemLibrary()->FindItemById("a"));
    EXPECT_TRUE(shop->itemtip->gameObject()->activeSelf());
    EXPECT_EQ(shop->itemTipName->text(), "a");
    EXPECT_EQ(shop->itemTipName->color(), engine::Color(0.63f, 0.2f, 0.82f, 1.0f));
    EXPECT_EQ(shop->itemTipDescription->text(), "a 的说明");
    engine::Vector3 targetCorners[4];
    engine::Vector3 tipCorners[4];
    target->GetWorldCorners(targetCorners);
    shop->itemtip->GetWorldCorners(tipCorners);
    EXPECT_GT(tipCorners[0].y, targetCorners[1].y);   // the tip's bottom above the target's top
    // Corners 0 and 3 are the bottom ones and 1 and 2 the top ones, so this compares the
    // horizontal middles of tip and target, with half a unit allowed for rounding.
    EXPECT_NEAR((tipCorners[0].x + tipCorners[3].x) / 2, (targetCorners[1].x + targetCorners[2].x) / 2, 0.5f);
    shop->HideItemTip();
    EXPECT_FALSE(shop->itemtip->gameObject()->activeSelf());
}

// ---- purchase ----

TEST_F(UIMystericalShopTest, APurchaseRefreshesTheBalanceThenWritesTheListThenTheCoins) {
    PlayerGameInDataSO::Instance()->activeItemIds = {"a0"};
    LogInWithCoins(500);
    UseLibrary(Library({Active("a0"), Active("a", ItemQuality::稀有, 300)}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    engine::Button* buy = BuyButton(*shop, "a");
    ASSERT_NE(buy, nullptr);
    buy->Press();
    // Checked before any frame runs: the press itself switches the button off, so a second click
    // cannot slip in while the balance refresh is under way.
    EXPECT_FALSE(buy->interactable());
    StepFrames(4);
    EXPECT_EQ(RefreshesBeforeFirstWrite(), 1);
    EXPECT_EQ(Writes(), (IdList{"/SetActiveItemInventory", "/UpdateCoins"}));
    // The request carries the complete list after the purchase, the carried prop included, and not
    // just the new id.
    EXPECT_EQ(LastIds("/SetActiveItemInventory"), (IdList{"a0", "a"}));
    EXPECT_EQ(BodyOf(RequestsTo("/UpdateCoins")[0])["coins"], 200);
    EXPECT_EQ(ActiveIds(), (IdList{"a0", "a"}));
    // The new balance of 500 - 300 = 200 has to reach both the bag and the login data, which the
    // page would otherwise show or use with different values.
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 200);
    EXPECT_EQ(NetManager::Instance()->NetWorkInfo()->coins, 200);
    EXPECT_TRUE(shop->PurchasedItemIds().count("a"));
    EXPECT_FALSE(Card(*shop, "a")->BuyingDisplay()->activeSelf());
    EXPECT_TRUE(Card(*shop, "a")->SoldOutDisplay()->activeSelf());
    EXPECT_FALSE(buy->interactable());
    EXPECT_EQ(ShownSlots(shop->activeItemCells), (std::vector<bool>{true, true}));
    EXPECT_TRUE(logs().Contains("道具获取成功: a，ItemId: a，剩余金币: 200"));
    EXPECT_FALSE(shop->IsShopOperationRunning());
    // A sold offer stays sold across hide and show.
    shop->Close();
    StepFrames(1);
    shop->Open();
    StepFrames(1);
    // The sold state is taken from the purchased ids and not from the button, so showing the page
    // again does not put the offer back on sale.
    EXPECT_TRUE(Card(*shop, "a")->SoldOutDisplay()->activeSelf());
    EXPECT_FALSE(buy->interactable());
}

TEST_F(UIMystericalShopTest, TooFewCoinsAfterTheRefreshIsTheToastOnTheStartScene) {
    LogInWithCoins(299);
    UseLibrary(Library({Active("a", ItemQuality::稀有, 300)}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    engine::Button* buy = BuyButton(*shop, "a");
    buy->Press();
    StepFrames(2);
    // One coin short of the price: the purchase ends after the refresh, and nothing is written.
    EXPECT_EQ(Paths(), (IdList{"/GetUpdateUserData"}));
    EXPECT_EQ(Toasts(), (IdList{"金币不足"}));
    EXPECT_TRUE(buy->interactable());
    // The refresh runs again before the next attempt; coins equal to the price are enough.
    service->coins = 300;
    buy->Press();
    StepFrames(4);
    // One refresh for the refused attempt and one for this one. The price of 300 is met exactly,
    // which leaves 0 coins.
    EXPECT_EQ(RefreshesBeforeFirstWrite(), 2);
    EXPECT_EQ(Writes(), (IdList{"/SetActiveItemInventory", "/UpdateCoins"}));
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 0);
}

TEST_F(UIMystericalShopTest, TooFewCoinsDuringAMatchIsTheInMatchTip) {
    // The match scene brings a GameManager. The same shortage that gives a toast on the start
    // scene must then use the tip of the running match.
    ASSERT_TRUE(engine::SceneManager::LoadScene(KORMScene::Name));
    StepFrames(1);
    ASSERT_NE(GameManager::Instance(), nullptr);
    LogInWithCoins(10);
    UseLibrary(Library({Active("a", ItemQuality::稀有, 300)}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    BuyButton(*shop, "a")->Press();
    StepFrames(2);
    EXPECT_TRUE(Toasts().empty());
    bool tipShown = false;
    // The tip is recognised by its words among the active labels of the scene.
    for (const engine::Text* label : engine::FindObjectsOfType<engine::Text>(false)) {
        if (label->text() == "金币不足") tipShown = true;
    }
    EXPECT_TRUE(tipShown);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(UIMystericalShopTest, RefusalsBeforeAnythingIsSent) {
    UseLibrary(Library({Active("a")}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    BuyButton(*shop, "a")->Press();   // no login
    StepFrames(1);
    EXPECT_TRUE(logs().Contains("购买失败：网络登录尚未完成。"));
    // The missing login is only logged, while a failed refresh also raises a toast, as the second
    // half of this test shows.
    EXPECT_TRUE(Toasts().empty());
    LogInWithCoins(500);
    service->Fail("/GetUpdateUserData");
    BuyButton(*shop, "a")->Press();
    StepFrames(2);
    EXPECT_EQ(Toasts().back(), "金币同步失败，请重试");
    EXPECT_TRUE(logs().Contains("购买前刷新金币失败："));
    EXPECT_TRUE(BuyButton(*shop, "a")->interactable());
    // Without a fresh balance the purchase stops, so the service never receives an inventory list
    // that might not be affordable.
    EXPECT_TRUE(RequestsTo("/SetActiveItemInventory").empty());
}

TEST_F(UIMystericalShopTest, TheEnergyItemGainsEnergyThenPaysAndNeverTouchesTheSlots) {
    PlayerGameInDataSO::Instance()->activeItemIds = {"a1", "a2"};   // active storage full
    LogInWithCoins(500);
    // The last two numbers are the price, 50, and the energy restored, 10.
    UseLibrary(Library({Active("a1"), Active("a2"), Pill("行军丸", 50, 10)}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    BuyButton(*shop, "行军丸")->Press();
    StepFrames(4);
    // /GainEnergy takes the place of the inventory write, and payment again comes last.
    EXPECT_EQ(Writes(), (IdList{"/GainEnergy", "/UpdateCoins"}));
    EXPECT_EQ(BodyOf(RequestsTo("/GainEnergy")[0])["Amount"], 10);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 40);
    EXPECT_TRUE(logs().Contains("体力请求接收成功，道具: 行军丸，恢复体力: 10"));
    // Both active slots are taken, yet no replacement is asked for, because the energy item needs
    // no slot. The next free index stays at 2.
    EXPECT_FALSE(shop->ReplacementPanel()->IsShowing());
    EXPECT_EQ(ActiveIds(), (IdList{"a1", "a2"}));
    EXPECT_EQ(shop->NextActiveItemIndex(), 2);
    EXPECT_TRUE(Card(*shop, "行军丸")->SoldOutDisplay()->activeSelf());
}

TEST_F(UIMystericalShopTest, AFailureAtEitherRequestRebuildsTheSlotsFromTheLoadout) {
    const char* steps[] = {"/SetPassiveItemInventory", "/UpdateCoins"};
    for (const char* failing : steps) {
        SCOPED_TRACE(failing);
        // A new environment for each failing path, so that the first round's coins, loadout and
        // planned failure do not carry over.
        TearDown();
        SetUp();
        PlayerGameInDataSO::Instance()->passiveItemIds = {"p0"};
        LogInWithCoins(500);
        service->Fail(failing);
        UseLibrary(Library({Passive("p0"), Passive("p")}));
        UIMystericalShop* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        engine::Button* buy = BuyButton(*shop, "p");
        buy->Press();
        StepFrames(4);
        EXPECT_TRUE(logs().Contains("购买道具失败："));
        // Coins are taken from the bag after the last request has been accepted, so a failure at
        // either step leaves the full 500.
        EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 500);
        if (std::string(failing) == "/SetPassiveItemInventory") {
            EXPECT_EQ(PassiveIds(), (IdList{"p0"}));
            EXPECT_EQ(ShownSlots(shop->passiveItemCells), (std::vector<bool>{true, false, false, false}));
            // The slot shown for "p" is cleared again, and the next prop goes to index 1, right
            // after p0.
            EXPECT_EQ(shop->NextPassiveItemIndex(), 1);
        } else {
            // The service kept the list it accepted; the profile refresh brings it to the loadout.
            EXPECT_EQ(PassiveIds(), (IdList{"p0", "p"}));
            // This is an upper bound, as two carried props can fill at most two slots.
            EXPECT_LE(shop->NextPassiveItemIndex(), 2);
        }
        EXPECT_TRUE(buy->interactable());
        EXPECT_FALSE(Card(*shop, "p")->SoldOutDisplay()->activeSelf());
        EXPECT_FALSE(shop->IsShopOperationRunning());
    }
}

TEST_F(UIMystericalShopTest, NoSecondPurchaseOrDeletionStartsDuringAChain) {
    PlayerGameInDataSO::Instance()->activeItemIds = {"a0"};
    LogInWithCoins(500);
    UseLibrary(Library({Active("a0"), Active("a"), Passive("p")}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    BuyButton(*shop, "a")->Press();
    // No frame has run since the press, so the chain is still waiting for its first reply.
    EXPECT_TRUE(shop->IsShopOperationRunning());
    EXPECT_FALSE(BuyButton(*shop, "p")->interactable());
    EXPECT_FALSE(shop->activeItemCells[0]->DeleteButton()->interactable());
    // Called directly, both are refused.
    shop->TryPurchaseItem(shop->ItemLibrary()->FindItemById("p"), 100, BuyButton(*shop, "p"), nullptr, nullptr, false);
    shop->TryDeleteOwnedItem(shop->ItemLibrary()->FindItemById("a0"), UIMystericalShop::ItemKind::Active,
                             shop->activeItemCells[0].get());
    // Redrawing the purchase states during a chain must not switch the other offers back on.
    shop->RefreshShopPurchaseStates();
    EXPECT_FALSE(BuyButton(*shop, "p")->interactable());
    StepFrames(5);
    // The writes belong to the purchase of "a" alone. Neither the refused purchase of "p" nor the
    // refused deletion has sent anything.
    EXPECT_EQ(Writes(), (IdList{"/SetActiveItemInventory", "/UpdateCoins"}));
    EXPECT_TRUE(BuyButton(*shop, "p")->interactable());
    EXPECT_TRUE(shop->activeItemCells[0]->DeleteButton()->interactable());
}

TEST_F(UIMystericalShopTest, AFullKindOpensTheDialogWhoseCancelChangesNothing) {
    PlayerGameInDataSO::Instance()->activeItemIds = {"a1", "a2"};
    LogInWithCoins(500);
    UseLibrary(Library({Active("a1"), Active("a2"), Active("a")}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    engine::Button* buy = BuyButton(*shop, "a");
    buy->Press();
    // The dialog comes after the refresh reply, so a player who cannot pay is turned away before
    // being asked which prop to give up.
    StepFrames(2);
    MysteriousShopReplacementPanel* dialog = shop->ReplacementPanel();
    ASSERT_TRUE(dialog->IsShowing());
    EXPECT_EQ(dialog->optionParent->childCount(), 2);
    dialog->cancelButton->Press();
    StepFrames(1);
    EXPECT_FALSE(dialog->IsShowing());
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(ActiveIds(), (IdList{"a1", "a2"}));
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 500);
    EXPECT_TRUE(buy->interactable());
    // The cancel has to end the operation as well. Otherwise all buying and deleting would stay
    // blocked, and the second attempt below could not start.
    EXPECT_FALSE(shop->IsShopOperationRunning());

    // Again, and this time the second carried prop goes.
    buy->Press();
    StepFrames(2);
    ASSERT_TRUE(dialog->IsShowing());
    engine::Button* second = dialog->optionParent->GetChild(1)->gameObject()->GetComponent<engine::Button>();
    second->Press();
    dialog->confirmButton->Press();
    StepFrames(4);
    // "a" takes the position of the replaced a2, so a1 stays first. The price is 100, which leaves
    // 500 - 100 = 400 coins.
    EXPECT_EQ(LastIds("/SetActiveItemInventory"), (IdList{"a1", "a"}));
    EXPECT_EQ(BodyOf(RequestsTo("/UpdateCoins")[0])["coins"], 400);
    EXPECT_EQ(ActiveIds(), (IdList{"a1", "a"}));
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 400);
    EXPECT_TRUE(Card(*shop, "a")->SoldOutDisplay()->activeSelf());
    EXPECT_TRUE(logs().Contains("购买并替换道具成功：a2 -> a"));
}

TEST_F(UIMystericalShopTest, AFailedReplacingPurchaseToastsAndRebuilds) {
    PlayerGameInDataSO::Instance()->activeItemIds = {"a1", "a2"};
    LogInWithCoins(500);
    service->Fail("/SetActiveItemInventory");
    UseLibrary(Library({Active("a1"), Active("a2"), Active("a")}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    BuyButton(*shop, "a")->Press();
    StepFrames(2);
    MysteriousShopReplacementPanel* dialog = shop->ReplacementPanel();
    dialog->optionParent->GetChild(0)->gameObject()->GetComponent<engine::Button>()->Press();
    dialog->confirmButton->Press();
    StepFrames(3);
    EXPECT_NE(std::find(Toasts().begin(), Toasts().end(), "替换道具失败"), Toasts().end());
    EXPECT_TRUE(logs().Contains("购买替换道具失败："));
    EXPECT_EQ(ActiveIds(), (IdList{"a1", "a2"}));
    EXPECT_TRUE(BuyButton(*shop, "a")->interactable());
    // The failed list ends the chain before the payment, so the player keeps both the old props
    // and the coins.
    EXPECT_TRUE(RequestsTo("/UpdateCoins").empty());
}

TEST_F(UIMystericalShopTest, RepliesAfterThePageIsGoneStillFinishThePurchase) {
    LogInWithCoins(500);
    UseLibrary(Library({Active("a", ItemQuality::稀有, 300)}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    BuyButton(*shop, "a")->Press();
    StepFrames(1);   // the refresh's reply: the list is on its way
    ASSERT_EQ(RequestsTo("/SetActiveItemInventory").size(), 1u);
    // The page is destroyed between the list request and its reply. From here the chain may not
    // touch the shop, its cards or its slots, but it still has to send the coins and update the
    // shared player data. The test reads nothing through the shop pointer after this.
    engine::Object::DestroyImmediate(shop->gameObject());
    StepFrames(4);
    // The service does not keep a prop without its price, and the loadout follows it.
    EXPECT_EQ(service->active, (IdList{"a"}));
    EXPECT_EQ(service->coins, 200);
    EXPECT_EQ(ActiveIds(), (IdList{"a"}));
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 200);
}

TEST_F(UIMystericalShopTest, HoverEntriesPileUpSoTheLastPropAddedShows) {
    UseLibrary(Library({Active("a", ItemQuality::稀有), Active("b", ItemQuality::卓越)}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    engine::GameObject* target = shop->activeItemCells[0]->gameObject();
    shop->AddItemTipEvents(target, shop->ItemLibrary()->FindItemById("a"));
    shop->AddItemTipEvents(target, shop->ItemLibrary()->FindItemById("b"));
    auto* trigger = target->GetComponent<engine::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    // Each call adds an enter and an exit entry and removes none, so two calls make four.
    EXPECT_EQ(trigger->triggers.size(), 4u);
    engine::PointerEventData pointer(nullptr);
    // Both enter entries run in the order they were added. The tip is first filled with "a" and
    // then overwritten with "b".
    trigger->OnPointerEnter(pointer);
    EXPECT_TRUE(shop->itemtip->gameObject()->activeSelf());
    EXPECT_EQ(shop->itemTipName->text(), "b");
    EXPECT_EQ(shop->itemTipName->color(), engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    trigger->OnPointerExit(pointer);
    EXPECT_FALSE(shop->itemtip->gameObject()->activeSelf());
}

// ---- owned slots ----

TEST_F(UIMystericalShopTest, OnlyCountedIdsAreShownCountedAndSentBack) {
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    // Only a1, a2 and a3 count as active. The repeated a1 counts once, the empty id, "missing" and
    // test_active_item name nothing in this library, and p1 is of the other kind.
    loadout->activeItemIds = {"test_active_item", "a1", "", "a1", "missing", "p1", "a2", "a3"};
    loadout->passiveItemIds = {"p1", "p1", "test_passive_item", "a1"};
    UseLibrary(Library({Active("a1"), Active("a2"), Active("a3"), Passive("p1"), Passive("p2")}));
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // a3 is in the list although there are only two slots. The ids sent back come from the loadout
    // and not from what is shown, so a prop without a slot is not lost.
    EXPECT_EQ(shop->GetValidOwnedItemIds(UIMystericalShop::ItemKind::Active), (IdList{"a1", "a2", "a3"}));
    EXPECT_EQ(shop->GetValidOwnedItemIds(UIMystericalShop::ItemKind::Passive), (IdList{"p1"}));
    // Three valid ids against two slots. Full means at least as many props as slots, not exactly
    // as many.
    EXPECT_TRUE(shop->IsOwnedItemStorageFull(UIMystericalShop::ItemKind::Active));
    EXPECT_FALSE(shop->IsOwnedItemStorageFull(UIMystericalShop::ItemKind::Passive));
    EXPECT_EQ(ShownSlots(shop->activeItemCells), (std::vector<bool>{true, true}));
    EXPECT_EQ(ShownSlots(shop->passiveItemCells), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(shop->activeItemCells.size(), 2u);
    EXPECT_EQ(shop->passiveItemCells.size(), 4u);
}

TEST_F(UIMystericalShopTest, WithoutPassiveSlotsPassiveStorageIsAlwaysFull) {
    UseLibrary(Library({Passive("p")}), [](UIMystericalShop& shop) {
        // Removing the object that holds the passive slots leaves the page with none of them to
        // find.
        engine::GameObject* group = engine::GameObject::Find("被动道具");
        if (group != nullptr) engine::Object::DestroyImmediate(group);
        (void)shop;
    });
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(logs().Contains("神秘商店道具框解析不完整：主动 2 个，被动 0 个。"));
    // No props against no slots already counts as full, so a passive prop is never placed into a
    // slot that does not exist.
    EXPECT_TRUE(shop->IsOwnedItemStorageFull(UIMystericalShop::ItemKind::Passive));
}

TEST_F(UIMystericalShopTest, DeletingSucceedsFailsOrNeedsALogin) {
    UseLibrary(Library({Active("a1"), Active("a2")}));
    PlayerGameInDataSO::Instance()->activeItemIds = {"a1", "a2"};
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    engine::Button* first = shop->activeItemCells[0]->DeleteButton();
    first->Press();   // no login
    // The login is checked before the slot is emptied, which is why both props are still shown.
    EXPECT_EQ(Toasts(), (IdList{"删除失败：网络登录尚未完成"}));
    EXPECT_EQ(ShownSlots(shop->activeItemCells), (std::vector<bool>{true, true}));

    LogIn();
    Carry({"a1", "a2"}, {});
    service->Fail("/SetActiveItemInventory");
    first->Press();
    // The slot is cleared on the press, ahead of the reply. The failure below therefore has to
    // rebuild the slots from the loadout, which was not changed.
    EXPECT_EQ(ShownSlots(shop->activeItemCells), (std::vector<bool>{false, true}));   // emptied at once
    StepFrames(2);
    // A deletion sends the remaining list, here just a2.
    EXPECT_EQ(LastIds("/SetActiveItemInventory"), (IdList{"a2"}));
    EXPECT_EQ(ShownSlots(shop->activeItemCells), (std::vector<bool>{true, true}));
    EXPECT_EQ(Toasts().back(), "删除道具失败");
    EXPECT_TRUE(logs().Contains("删除道具失败："));
    EXPECT_EQ(ActiveIds(), (IdList{"a1", "a2"}));

    first->Press();
    StepFrames(2);
    EXPECT_EQ(ActiveIds(), (IdList{"a2"}));
    // The slots are refilled from the front: a2 moves from the second slot to the first, and the
    // next free index becomes 1.
    EXPECT_EQ(ShownSlots(shop->activeItemCells), (std::vector<bool>{true, false}));
    EXPECT_EQ(shop->NextActiveItemIndex(), 1);
    EXPECT_TRUE(logs().Contains("已删除道具：a1"));
}

TEST_F(UIMystericalShopTest, TheLocalReplacementRemovesTheOldIdAndAppendsTheNew) {
    UseLibrary(Library({Active("a1"), Active("a2"), Active("a3")}));
    PlayerGameInDataSO::Instance()->activeItemIds = {"a1", "a2"};
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const ItemLibrarySO* library = shop->ItemLibrary();
    shop->ApplyLocalItemReplacement(library->FindItemById("a1"), library->FindItemById("a3"),
                                    UIMystericalShop::ItemKind::Active);
    // The old id is removed and the new one goes to the end, giving a2, a3. This differs from the
    // list sent to the service for a replacement, where the new id takes the old one's position.
    EXPECT_EQ(ActiveIds(), (IdList{"a2", "a3"}));
    EXPECT_EQ(shop->NextActiveItemIndex(), 2);
}

// ---- the built-in dialog ----

TEST_F(UIMystericalShopTest, TheBuiltInDialogsLayoutAndCardClicks) {
    UseLibrary(Library({Active("a1"), Active("a2"), Active("a")}));
    PlayerGameInDataSO::Instance()->activeItemIds = {"a1", "a2"};
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    MysteriousShopReplacementPanel* dialog = shop->ReplacementPanel();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->gameObject()->name(), "道具替换界面");
    EXPECT_FALSE(dialog->IsShowing());
    EXPECT_EQ(dialog->GetComponent<engine::Image>()->color(), engine::Color(0.0f, 0.0f, 0.0f, 0.72f));
    // The dialog's own object is the dark shade over the page, and the window is its first child.
    const engine::GameObject* window = dialog->gameObject()->ChildAt(0);
    EXPECT_EQ(window->name(), "窗口");
    EXPECT_EQ(static_cast<engine::RectTransform*>(window->transform())->sizeDelta(), engine::Vector2(1050.0f, 720.0f));
    EXPECT_EQ(window->GetComponent<engine::Image>()->color(), engine::Color(0.2f, 0.14f, 0.08f, 0.98f));
    EXPECT_EQ(dialog->optionParent->gameObject()->name(), "可替换道具");
    EXPECT_EQ(dialog->optionParent->anchorMin(), engine::Vector2(0.06f, 0.31f));
    EXPECT_EQ(dialog->optionParent->anchorMax(), engine::Vector2(0.94f, 0.55f));
    EXPECT_EQ(dialog->incomingItemParent->gameObject()->name(), "获得的道具");
    EXPECT_EQ(dialog->detailText->text(), "点击道具查看详情");
    // Nothing has been chosen yet, and the button stays off until a carried prop is selected.
    EXPECT_FALSE(dialog->confirmButton->interactable());
    EXPECT_EQ(dialog->confirmButton->gameObject()->name(), "确定");
    EXPECT_EQ(dialog->cancelButton->gameObject()->GetComponentInChildren<engine::Text>(true)->text(), "取消");

    const ItemBase* chosen = nullptr;
    bool cancelled = false;
    // Opens the dialog without a purchase or a prize. The two callbacks just record the answer, so
    // the test can see which of them ran and with what.
    shop->ShowReplacementSelection(
        shop->ItemLibrary()->FindItemById("a"), UIMystericalShop::ItemKind::Active,
        [&chosen](const ItemBase* item) { chosen = item; }, [&cancelled] { cancelled = true; });
    ASSERT_TRUE(dialog->IsShowing());
    ASSERT_EQ(dialog->incomingItemParent->childCount(), 1);
    ASSERT_EQ(dialog->optionParent->childCount(), 2);
    auto card = [](engine::RectTransform* parent, int i) {
        return parent->GetChild(i)->gameObject()->GetComponent<engine::Button>();
    };
    engine::Button* incoming = card(dialog->incomingItemParent.get(), 0);
    engine::Button* a2 = card(dialog->optionParent.get(), 1);
    EXPECT_EQ(a2->gameObject()->name(), "a2");

    a2->Press();
    EXPECT_TRUE(dialog->confirmButton->interactable());
    EXPECT_EQ(a2->transform()->localScale(), MysteriousShopReplacementPanel::SelectedScale);
    EXPECT_EQ(dialog->detailText->text(), "a2\n主动道具：a2 的说明");
    incoming->Press();   // the incoming card drops the choice
    // The incoming prop can be selected to read its details, but it is not something to give up,
    // so the confirm button goes off and the earlier choice loses its larger scale.
    EXPECT_FALSE(dialog->confirmButton->interactable());
    EXPECT_EQ(a2->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(dialog->SelectedItem(), nullptr);
    // A second press on the selected card clears the selection, and the detail text returns to its
    // hint.
    incoming->Press();   // and again: nothing selected
    EXPECT_EQ(dialog->SelectedButton(), nullptr);
    EXPECT_EQ(dialog->detailText->text(), "点击道具查看详情");
    // Called directly, since the disabled button would not pass the press on. Confirm has to check
    // for a choice itself.
    dialog->Confirm();   // nothing chosen: nothing happens
    EXPECT_TRUE(dialog->IsShowing());
    a2->Press();
    dialog->confirmButton->Press();
    EXPECT_FALSE(dialog->IsShowing());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->itemId, "a2");
    // An answer runs one callback: after the confirm, the cancel callback has not been called.
    EXPECT_FALSE(cancelled);
}

TEST_F(UIMystericalShopTest, ARegisteredDialogTemplateComesBeforeTheBuiltInOne) {
    // Registered before the page opens, because the page looks for this template when it creates
    // its dialog. The template has a cancel button and nothing else: no card parents, detail text
    // or confirm button.
    engine::Templates::RegisterWithRoot<engine::RectTransform>(
        UIMystericalShop::ReplacementPanelPath, [](engine::GameObject& root) {
            auto* panel = root.AddComponent<MysteriousShopReplacementPanel>();
            engine::GameObject* cancel = engine::GameObject::CreateWith<engine::RectTransform>("Cancel", &root);
            cancel->AddComponent<engine::Image>();
            panel->cancelButton = cancel->AddComponent<engine::Button>();
        });
    UseLibrary(Library({Active("a1"), Active("a")}));
    PlayerGameInDataSO::Instance()->activeItemIds = {"a1"};
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    MysteriousShopReplacementPanel* dialog = shop->ReplacementPanel();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->gameObject()->name(), "神秘商店道具替换界面");
    EXPECT_FALSE(dialog->IsShowing());
    bool cancelled = false;
    // Parts the template lacks are skipped.
    shop->ShowReplacementSelection(shop->ItemLibrary()->FindItemById("a"), UIMystericalShop::ItemKind::Active,
                                   [](const ItemBase*) {}, [&cancelled] { cancelled = true; });
    // Showing must work without the parents that the cards would go into, and the cancel button
    // still has to answer and close the dialog.
    EXPECT_TRUE(dialog->IsShowing());
    dialog->cancelButton->Press();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(dialog->IsShowing());
}

TEST_F(UIMystericalShopTest, PictureOfTheBuiltInDialog) {
    Carry({"神兵符", "练兵符"}, {});
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    StepFrames(1);
    const auto before = Picture("shop-without-dialog");
    shop->ShowReplacementSelection(shop->ItemLibrary()->FindItemById("毛笔"), UIMystericalShop::ItemKind::Active,
                                   [](const ItemBase*) {});
    StepFrames(1);
    const auto after = Picture("dialog");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    // The shade darkens the page outside the window to 28 %.
    const engine::Color page = before->GetPixel(540, 960 + 700);
    const engine::Color shaded = after->GetPixel(540, 960 + 700);
    // The shade is black with an alpha of 0.72, so 1 - 0.72 = 0.28 of each page colour remains.
    EXPECT_NEAR(shaded.r, page.r * 0.28f, 0.02f);
    EXPECT_NEAR(shaded.g, page.g * 0.28f, 0.02f);
    EXPECT_NEAR(shaded.b, page.b * 0.28f, 0.02f);
    // Everything of the page lies under the shade, the tab icons included.
    const engine::Color icon = before->GetPixel(540 - 250, 960 + 640);
    const engine::Color shadedIcon = after->GetPixel(540 - 250, 960 + 640);
    // The pixel must be bright to begin with, since a dark one would match the shaded value even
    // if the icon were drawn above the shade.
    EXPECT_GT(icon.r, 0.8f);
    EXPECT_NEAR(shadedIcon.r, icon.r * 0.28f, 0.03f);
    // The window's own brown, beside its texts.
    const engine::Color window = after->GetPixel(540 - 500, 960);
    EXPECT_NEAR(window.r, 0.2f, 0.02f);
    EXPECT_NEAR(window.g, 0.14f, 0.02f);
    EXPECT_NEAR(window.b, 0.08f, 0.02f);
    // Three cards: the incoming prop above, the two carried ones below.
    EXPECT_EQ(shop->ReplacementPanel()->incomingItemParent->childCount(), 1);
    EXPECT_EQ(shop->ReplacementPanel()->optionParent->childCount(), 2);
}

TEST_F(UIMystericalShopTest, PictureOfTheShopTab) {
    LogIn();
    Carry({"神兵符"}, {});
    UIGameStart* start = OpenStartPage();
    ASSERT_NE(start, nullptr);
    // Zeros pick the first remaining candidate each time. 神兵符 is carried and left out, which makes
    // 练兵符 the first offer.
    ScriptRandom({0.0, 0.0, 0.0});
    UIMystericalShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    StepFrames(1);
    const auto picture = Picture("shop");
    ASSERT_NE(picture, nullptr);
    // The first offer (the first candidate: 练兵符, rare) has the green frame.
    const MysteriousShopItemView* first = Card(*shop, "练兵符");
    ASSERT_NE(first, nullptr);
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(first->QualityBackground()->transform())->GetWorldCorners(corners);
    const engine::Vector2 top = engine::RectTransform::WorldToScreenPoint(nullptr, (corners[1] + corners[2]) * 0.5f);
    // Four pixels below the middle of the card's top edge, which lies within the frame.
    const engine::Color frame = picture->GetPixel(static_cast<int>(top.x), static_cast<int>(top.y) - 4);
    EXPECT_GT(frame.a, 0.9f);
    // Compares the channels with each other instead of with a fixed colour, so the shade of green
    // may vary as long as green clearly leads.
    EXPECT_GT(frame.g, frame.r + 0.2f);
    EXPECT_GT(frame.g, frame.b + 0.2f);
    // The carried prop's slot shows its epic purple frame.
    static_cast<engine::RectTransform*>(shop->activeItemCells[0]->QualityBackground()->transform())->GetWorldCorners(corners);
    const engine::Vector2 slotTop = engine::RectTransform::WorldToScreenPoint(nullptr, (corners[1] + corners[2]) * 0.5f);
    const engine::Color slot = picture->GetPixel(static_cast<int>(slotTop.x), static_cast<int>(slotTop.y) - 3);
    // Purple means that red and blue both stand clearly above green.
    EXPECT_GT(slot.r, slot.g + 0.2f);
    EXPECT_GT(slot.b, slot.g + 0.3f);
    // The second active slot is empty: no frame there.
    static_cast<engine::RectTransform*>(shop->activeItemCells[1]->transform())->GetWorldCorners(corners);
    const engine::Vector2 empty = engine::RectTransform::WorldToScreenPoint(nullptr, (corners[1] + corners[2]) * 0.5f);
    const engine::Color emptyColour = picture->GetPixel(static_cast<int>(empty.x), static_cast<int>(empty.y) - 3);
    // Takes the brightest channel, so a frame of any strong colour would fail here.
    EXPECT_LT(std::max({emptyColour.r, emptyColour.g, emptyColour.b}), 0.5f);
}

}  // namespace
