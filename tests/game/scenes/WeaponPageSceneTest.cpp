// The weapon page in the game as shipped, against the local game service over HTTPS: a new
// player logs in, the start page's weapon button opens the armory with the starter weapons, a
// weapon dragged onto a hero of its type is stored with the service and carried in the next
// match, and selling a grade pays coins that the service keeps.
#include "game/ui/UIWeapon.h"

#include "game/GameContent.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/YingLing.h"
#include "game/match/GameManager.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/TapTapLoginButton.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/RecycleGradeButtonView.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRecycle.h"
#include "game/ui/UISoliderItem.h"
#include "game/ui/UIWeaponItem.h"
#include "tests/support/service/ServiceSceneTest.h"
#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/Certificates.h"
#include "tools/game-service/GameService.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace game;

namespace {

class WeaponPageSceneTest : public servicetest::ServiceSceneTest {
protected:
    void SetUp() override {
        ServiceSceneTest::SetUp();
        RegisterGameContent();
        SetLoginSettings({"weapon-page-player", "武器测试", "weapon-test-client", "weapon-test-token"});
        app().RunBootHooks();
        stepLimit = std::chrono::seconds(10);
        StartService();
    }
    void TearDown() override {
        StopService();
        ServiceSceneTest::TearDown();
    }

    bool Settled() {
        return StepUntil([] { return engine::HttpClient::PendingCount() == 0; });
    }
    // Steps until the log holds the line, then until nothing is in flight.
    bool Logged(const std::string& line) {
        return StepUntil([this, &line] { return logs().Contains(line); }) && Settled();
    }
    // The profile as the service holds it now.
    bool RefreshProfile() {
        bool done = false;
        NetManager* net = NetManager::Instance();
        net->GetUpdateUserData(net->PlayerKey(), [&done] { done = true; }, nullptr);
        return StepUntil([&done] { return done; });
    }
    static engine::Vector2 ScreenOf(const engine::GameObject& go) {
        return engine::RectTransform::WorldToScreenPoint(nullptr, go.transform()->position());
    }
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        Press(from);
        Move({from.x + 40.0f, from.y + 40.0f});
        Move(to);
        Release(to);
    }

};

TEST_F(WeaponPageSceneTest, TheStarterWeaponsAreEquippedCarriedIntoAMatchAndSold) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(LoginScene::Name));
    StepFrames(1);
    engine::FindObjectOfType<TapTapLoginButton>(true)->button->Press();
    ASSERT_TRUE(StepUntil([] { return UIManager::Instance()->IsPageOpen<UIGameStart>(); })) << logs().Dump();
    ASSERT_TRUE(Logged("初始4把随机白色武器已同步到服务端。")) << logs().Dump();
    UIGameStart* start = nullptr;
    ASSERT_TRUE(UIManager::Instance()->TryGetPage(start));
    start->WeaponBn->Press();
    StepFrames(1);
    UIWeapon* page = nullptr;
    ASSERT_TRUE(UIManager::Instance()->TryGetPage(page));
    ASSERT_TRUE(page->gameObject()->activeInHierarchy());

    // The starter weapons are there as cards.
    std::vector<UIWeaponItem*> cards = page->WeaponPa->gameObject()->GetComponentsInChildren<UIWeaponItem>();
    ASSERT_FALSE(cards.empty()) << logs().Dump();
    UIWeaponItem* card = cards[0];
    ASSERT_NE(card->Weapon(), nullptr);
    const std::string weaponId = card->Weapon()->weaponId;

    // A hero of the weapon's type takes it.
    UISoliderItem* hero = nullptr;
    for (UISoliderItem* slot : page->SoliderPa->gameObject()->GetComponentsInChildren<UISoliderItem>()) {
        if (slot->needWeaponType->needWeaponType == card->Weapon()->type && slot->needWeaponType->hasweapon == nullptr) {
            hero = slot;
            break;
        }
    }
    ASSERT_NE(hero, nullptr);
    const std::string heroId = hero->Hero()->Id;
    Drag(ScreenOf(*card->gameObject()), ScreenOf(*hero->gameObject()));
    ASSERT_TRUE(Logged("武将武器配置同步成功。")) << logs().Dump();
    EXPECT_EQ(hero->needWeaponType->hasweapon->weaponId, weaponId);

    // The service kept it: a fresh profile still maps the hero to the weapon.
    ASSERT_TRUE(RefreshProfile());
    EXPECT_EQ(PlayerGameInDataSO::Instance()->GetWeaponId(heroId), weaponId);

    // Selling every white weapon on the page pays coins that the service keeps.
    const int coinsBefore = PlayerBag::Instance()->GoldNum();
    UIRecycle* recycle = page->RecyclePanel();
    ASSERT_NE(recycle, nullptr);
    recycle->SelectWeapons(0);
    const int worth = recycle->RecycleGoldNum();
    ASSERT_GT(worth, 0);   // the starter weapons are white and one of four is on the hero
    recycle->sellButton->Press();
    ASSERT_TRUE(Logged("武器出售成功：获得 " + std::to_string(worth))) << logs().Dump();
    ASSERT_TRUE(RefreshProfile());
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), coinsBefore + worth);
    EXPECT_EQ(NetManager::Instance()->NetWorkInfo()->coins, coinsBefore + worth);

    // The next match gives the hero that weapon.
    page->Close();
    StepFrames(1);
    start->StartGameBn->Press();
    ASSERT_TRUE(StepUntil([] { return GameManager::Instance() != nullptr; }));
    const WeaponBase* carried = PlayerGameInDataSO::Instance()->GetWeapon(heroId);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->weaponId, weaponId);
}

}  // namespace
