// The game's main road headless, against the local game service over HTTPS: login, the start
// page, matching, the battle (ended by the test), the result page and back to the start page, with
// energy, coins and rank as the service holds them afterwards.
#include "game/GameContent.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/match/GameManager.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/props/ItemLibrarySO.h"
#include "game/online/TapTapLoginButton.h"
#include "game/scenes/KORMScene.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/UIEnergy.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIGameVictory.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIMystericalShop.h"
#include "game/ui/UIPiPei.h"
#include "tests/support/service/ServiceSceneTest.h"
#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/Certificates.h"
#include "tools/game-service/GameService.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace game;

namespace {

class MainLoopTest : public servicetest::ServiceSceneTest {
protected:
    void SetUp() override {
        ServiceSceneTest::SetUp();
        RegisterGameContent();
        SetLoginSettings({"main-loop-player", "主线玩家", "main-loop-client", "main-loop-token"});
        app().RunBootHooks();
        StartService();
    }
    void TearDown() override {
        StopService();
        ServiceSceneTest::TearDown();
    }

    bool StepUntilIdle() {
        return StepUntil([] { return engine::HttpClient::PendingCount() == 0; });
    }

    static UIGameStart* StartPage() {
        UIGameStart* page = nullptr;
        const UIManager* pages = UIManager::Instance();
        return pages != nullptr && pages->TryGetPage(page) && page->gameObject()->activeInHierarchy() ? page : nullptr;
    }

};

struct Snapshot {
    int energy = 0;
    int coins = 0;
    std::string rankName;
    int rankStars = 0;
};

Snapshot FromProfile() {
    const PlayerNetworkInfo* info = NetManager::Instance()->NetWorkInfo();
    return {info->energy, info->coins, info->rankName, info->rankStars};
}

TEST_F(MainLoopTest, LoginMatchResultAndBackWithTheServicesValues) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(LoginScene::Name));
    StepFrames(1);
    TapTapLoginButton* login = engine::FindObjectOfType<TapTapLoginButton>(true);
    ASSERT_NE(login, nullptr);
    login->button->Press();
    ASSERT_TRUE(StepUntil([] { return StartPage() != nullptr; })) << logs().Dump();
    ASSERT_TRUE(StepUntilIdle());
    const Snapshot before = FromProfile();
    const CurLevelInfo rankBefore(before.rankName, before.rankStars);
    ASSERT_NE(rankBefore.data, nullptr);
    ASSERT_GE(before.energy, 5);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), before.energy);
    EXPECT_EQ(StartPage()->coinText->text(), std::to_string(PlayerBag::Instance()->GoldNum()));

    // Start: the energy goes to the service, the matching page shows, the battle scene follows.
    StartPage()->StartGameBn->Press();
    EXPECT_FALSE(StartPage()->StartGameBn->interactable());
    ASSERT_TRUE(StepUntil([] { return StartPage() != nullptr && StartPage()->ActiveMatchPage() != nullptr; }))
        << logs().Dump();
    EXPECT_TRUE(logs().Contains("开始匹配，等待 1.5 秒后进入战斗场景。"));
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), before.energy - 5);
    ASSERT_TRUE(StepUntil([] { return GameManager::Instance() != nullptr; })) << logs().Dump();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), KORMScene::Name);

    // The battle, ended here as the enemy's hero falling would end it.
    StepFrames(30);
    GameManager::Instance()->GameWin();
    StepFrames(1);
    UIGameVictory* victory = nullptr;
    ASSERT_TRUE(UIManager::Instance()->TryGetPage(victory));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(StepUntil([victory] { return !victory->IsSequencePlaying(); }));
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_TRUE(logs().Contains("段位数据同步成功")) << logs().Dump();

    // The reward, then back on the start page of a new login scene.
    victory->ReceiveBn->Press();
    ASSERT_TRUE(StepUntil([] {
        return engine::SceneManager::ActiveSceneName() == LoginScene::Name && StartPage() != nullptr;
    })) << logs().Dump();
    ASSERT_TRUE(StepUntilIdle());
    StepFrames(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The shop shows over the start page with its offers.
    UIMystericalShop* shop = nullptr;
    ASSERT_TRUE(UIManager::Instance()->TryGetPage(shop));
    EXPECT_TRUE(shop->gameObject()->activeInHierarchy());
    EXPECT_GT(shop->transform()->GetSiblingIndex(), StartPage()->transform()->GetSiblingIndex());
    EXPECT_GE(shop->ShopItemViews().size(), 1u);
    EXPECT_LE(shop->ShopItemViews().size(), 3u);

    const Snapshot after = FromProfile();
    CurLevelInfo expectedRank = rankBefore;
    expectedRank.Change(true, 1);
    EXPECT_EQ(after.energy, before.energy - 5);
    EXPECT_EQ(after.coins, before.coins + 20);
    EXPECT_EQ(after.rankName, expectedRank.CreateNetrankName());
    EXPECT_EQ(after.rankStars, expectedRank.CurStars);
    // What the page shows is what the service sent.
    UIGameStart* start = StartPage();
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), after.energy);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), after.coins);
    EXPECT_EQ(start->coinText->text(), std::to_string(after.coins));
    EXPECT_EQ(start->rankNameText->text(), expectedRank.data->GetDisplayName());
    ASSERT_TRUE(start->uienergy);
    EXPECT_NE(start->uienergy->energyText->text().find(std::to_string(after.energy) + "</color>/30"), std::string::npos);
    EXPECT_TRUE(start->StartGameBn->interactable());
    EXPECT_FALSE(logs().Contains(NetManager::Instance()->PlayerKey()));

    // A purchase in the shop goes to the service and into the carried props.
    const ItemBase* bun = shop->ItemLibrary()->FindItemById("包子");
    ASSERT_NE(bun, nullptr);
    ASSERT_GE(PlayerBag::Instance()->GoldNum(), bun->price);
    const int coins = PlayerBag::Instance()->GoldNum();
    shop->TryPurchaseItem(bun, bun->price, nullptr, nullptr, nullptr, false);
    ASSERT_TRUE(StepUntil([shop] { return shop->PurchasedItemIds().count("包子") > 0; })) << logs().Dump();
    // The coin write follows the list's reply a frame or more later, so no request may be in
    // flight in between: wait for the paid total itself.
    ASSERT_TRUE(StepUntil([coins, bun] { return FromProfile().coins == coins - bun->price; })) << logs().Dump();
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(PlayerGameInDataSO::Instance()->activeItemIds, std::vector<std::string>{"包子"});
    EXPECT_EQ(NetManager::Instance()->NetWorkInfo()->activeItemInventory, std::vector<std::string>{"包子"});
    EXPECT_EQ(FromProfile().coins, coins - bun->price);
    EXPECT_EQ(shop->NextActiveItemIndex(), 1);
}

}  // namespace
