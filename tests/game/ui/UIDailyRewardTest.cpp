/*
 * Checks the daily reward page: the rank, coins and stars it shows, and that closing it pays the
 * withheld coins exactly once. The helper logs in with a rank, marks a reward of 40 coins as
 * pending and withheld, then opens the page over the start page. The tests read the page's texts
 * and star icons, the player's bag and, at the end, a rendered picture.
 */
#include "game/ui/UIDailyReward.h"

#include "PageTestSupport.h"

#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/UIGameStart.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace game;

namespace {

class UIDailyRewardTest : public pagetest::PageTest {
protected:
    // Logged in with 100 shown coins and a withheld reward of 40; the page opened over the start page.
    UIDailyReward* OpenWithReward(const std::string& rankCode, int stars) {
        LogIn([&](PlayerNetworkInfo& info) {
            info.rankName = rankCode;
            info.rankStars = stars;
        });
        NetManager* net = NetManager::Instance();
        // The three fields belong together: a reward is pending, its coins are not yet shown, and
        // this is how many there are. They must be set before the page opens and reads them.
        net->dailyRewardPending = true;
        net->dailyRewardCoinsWithheld = true;
        net->pendingDailyRewardCoins = 40;
        if (OpenStartPage() == nullptr) return nullptr;
        UIManager::Instance()->OpenPage<UIDailyReward>();
        StepFrames(1);
        return LivePage<UIDailyReward>();
    }
    int LitStars(const UIDailyReward& page) const {
        int lit = 0;
        // Adds the active flag as 0 or 1, so the sum is the number of lit icons.
        for (int i = 0; i < page.starParent->childCount(); ++i) lit += page.starParent->GetChild(i)->gameObject()->activeSelf();
        return lit;
    }
};

TEST_F(UIDailyRewardTest, ShowsTheRankTheCoinsAndTheStarsTheIconsHold) {
    UIDailyReward* page = OpenWithReward("00010002", 3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rankText->text(), GameData::Instance()->curLevelInfo().data->GetDisplayName());
    EXPECT_EQ(page->rewardCoinsText->text(), "40");
    ASSERT_EQ(page->starParent->childCount(), 5);
    struct Row {
        int stars;
        int lit;
    };
    // The lit count is held between 0 and the five icons: 7 stars light 5 and -2 light none.
    for (const Row row : {Row{3, 3}, Row{7, 5}, Row{-2, 0}, Row{0, 0}}) {
        SCOPED_TRACE(row.stars);
        CurLevelInfo rank = GameData::Instance()->curLevelInfo();
        rank.CurStars = row.stars;
        GameData::Instance()->SetCurLevelInfo(rank);
        // Shrinks the first star to nothing, so the check below passes only if Open puts its scale
        // back to 1.
        page->starParent->GetChild(0)->SetLocalScale({0.0f, 0.0f, 0.0f});
        page->Open();
        EXPECT_EQ(LitStars(*page), row.lit);
        EXPECT_EQ(page->starParent->GetChild(0)->localScale().x, 1.0f);
    }
}

TEST_F(UIDailyRewardTest, ClosingReleasesTheCoinsOnce) {
    UIDailyReward* page = OpenWithReward("00010002", 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 100);
    page->closeButton->Press();
    EXPECT_FALSE(UIManager::Instance()->IsPageOpen<UIDailyReward>());
    // 100 shown plus 40 withheld makes 140.
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 140);
    // A second opening and closing finds nothing left to pay, so the total stays at 140 and does
    // not become 180.
    UIManager::Instance()->OpenPage<UIDailyReward>();
    UIManager::Instance()->ClosePage<UIDailyReward>();
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 140);
    // The start page's coin text is read only after a frame has run.
    StepFrames(1);
    EXPECT_EQ(LivePage<UIGameStart>()->coinText->text(), "140");
}

TEST_F(UIDailyRewardTest, PictureOfThePage) {
    ASSERT_NE(OpenWithReward("00010002", 3), nullptr);
    StepFrames(2);
    const auto picture = Picture("daily-reward");
    ASSERT_TRUE(picture);
    // Three of five stars lit at the card's star row (100 above the centre), the green button.
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 - 232, 960 + 100));
    EXPECT_TRUE(pagetest::IsGold(*picture, 540, 960 + 100));
    EXPECT_FALSE(pagetest::IsGold(*picture, 540 + 116, 960 + 100));
    const engine::Color button = picture->GetPixel(540 - 150, 960 - 450 + 110);
    // Asks for green clearly above red, so a grey or gold button would fail.
    EXPECT_GT(button.g, button.r + 0.15f);
}

}  // namespace
