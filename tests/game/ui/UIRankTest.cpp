/*
 * Exercises the leaderboard page, which lists the ranked players the service sent and shows the
 * player's own standing. OpenBoard stores the entries and the own standing in the network info at
 * login, opens the page through UIManager and lets a frame pass; Rows then collects the list
 * entries for checking. The page reads the network info again each time it opens, so some tests
 * change that data and call Open once more. Other tests cover the avatar fallbacks, the daily
 * reward popup and the statistics line.
 */
#include "game/ui/UIRank.h"

#include "PageTestSupport.h"

#include "game/online/GameStatsManager.h"
#include "game/online/MyRankInfo.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerRankInfo.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/GameStatsUI.h"
#include "game/ui/LevelData.h"
#include "game/ui/LobbyPageTemplates.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/UIDailyReward.h"
#include "game/ui/UIMyRankItem.h"
#include "game/ui/UIRankItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace game;

namespace {

// The rank is the place on the board, while the code is the eight-digit ladder rank that the page
// turns into a display name.
PlayerRankInfo Row(int rank, const std::string& user, const std::string& nickname, const std::string& code, int stars,
                   const std::string& avatar) {
    PlayerRankInfo row;
    row.rank = rank;
    row.username = user;
    row.nickname = nickname;
    row.rankName = code;
    row.rankStars = stars;
    row.currentAvatarId = avatar;
    return row;
}

std::string TextOf(const engine::GameObject* object) {
    const engine::Text* label = object != nullptr ? object->GetComponentInChildren<engine::Text>(true) : nullptr;
    return label != nullptr ? label->text() : "<none>";
}

// The lookup result is used unchecked, so the id must exist in the catalogue.
std::shared_ptr<engine::Sprite> Avatar(const std::string& id) {
    return ProfileInfoConfig::Instance()->Find(id)->LoadSprite();
}

class UIRankTest : public pagetest::PageTest {
protected:
    // A place of 0 means the player is not on the board.
    UIRank* OpenBoard(std::vector<PlayerRankInfo> rows, int myRank, const std::string& myCode = "00020001") {
        LogIn([&](PlayerNetworkInfo& info) {
            // The current avatar differs on purpose from the one in the board's own entry below,
            // so a test can tell which of the two the page used.
            info.currentAvatarId = "avatar_004";
            info.playerRankInfos = rows;
            MyRankInfo mine;
            mine.myRank = myRank;
            mine.myUsername = "page-tester";
            mine.myRankName = myCode;
            mine.myRankStars = 2;
            mine.myCurrentAvatarId = "avatar_002";
            info.myRankInfo = mine;
        });
        // The markup in the nickname lets a test check that names are shown as written.
        NetManager::Instance()->TapTapNickname = "<b>我</b>";
        UIManager::Instance()->OpenPage<UIRank>();
        StepFrames(1);
        return LivePage<UIRank>();
    }
    std::vector<UIRankItem*> Rows(const UIRank& page) const {
        std::vector<UIRankItem*> rows;
        for (int i = 0; i < page.rankContentPa->childCount(); ++i) {
            engine::GameObject* row = page.rankContentPa->GetChild(i)->gameObject();
            // Rows replaced by a reopening stay children until the frame ends, so those marked for
            // destruction are left out. A row without the component would be returned as null.
            if (!row->IsPendingDestroy()) rows.push_back(row->GetComponent<UIRankItem>());
        }
        return rows;
    }
};

TEST_F(UIRankTest, NoRowsAndNoPlaceShowsNotListed) {
    UIRank* page = OpenBoard({}, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Rows(*page).empty());
    EXPECT_TRUE(page->myUnrankedDisplay->activeSelf());
    EXPECT_FALSE(page->myRankDisplay->activeSelf());
    EXPECT_EQ(TextOf(page->myUnrankedDisplay.get()), "未上榜");
}

TEST_F(UIRankTest, RowsFollowTheServicesOrderWithBadgesForTheFirstThree) {
    // The player's place, 7, and user name match none of these rows, so each one keeps the avatar
    // that was sent with it.
    UIRank* page = OpenBoard({Row(1, "a", "甲", "00070001", 40, "avatar_002"), Row(2, "b", "乙", "00050001", 3, "avatar_003"),
                              Row(3, "c", "丙", "00040002", 1, "avatar_002"), Row(4, "d", "丁", "00030001", 2, "avatar_003")},
                             7);
    ASSERT_NE(page, nullptr);
    const std::vector<UIRankItem*> rows = Rows(*page);
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        UIRankItem* row = rows[i];
        // Exactly one of the four displays is on for each row: the medals for places 1 to 3 and
        // the plain number from place 4.
        EXPECT_EQ(row->firstRankDisplay->activeSelf(), i == 0);
        EXPECT_EQ(row->secondRankDisplay->activeSelf(), i == 1);
        EXPECT_EQ(row->thirdRankDisplay->activeSelf(), i == 2);
        EXPECT_EQ(row->normalRankDisplay->activeSelf(), i == 3);
    }
    EXPECT_EQ(TextOf(rows[2]->thirdRankDisplay.get()), "3");
    EXPECT_EQ(rows[2]->rankFrameObject->GetComponent<engine::Image>()->sprite(), rows[2]->thirdPlaceFrame);
    EXPECT_EQ(TextOf(rows[3]->normalRankDisplay.get()), "4");
    // Place 4 keeps the template's frame.
    EXPECT_EQ(rows[3]->rankFrameObject->GetComponent<engine::Image>()->sprite()->texture(),
              engine::Sprites::Load(LobbyPageTemplates::RowFrame)->texture());
    EXPECT_EQ(TextOf(rows[0]->nameObject.get()), "甲");
    EXPECT_EQ(TextOf(rows[0]->rankNameObject.get()), CurLevelInfo("00070001", 40).data->GetDisplayName());
    EXPECT_EQ(TextOf(rows[0]->rankStarsObject.get()), "40");
    // The avatar is set as the override sprite, so a check of the image's own sprite would not see
    // it.
    EXPECT_EQ(rows[1]->avatarImage->overrideSprite(), Avatar("avatar_003"));
}

TEST_F(UIRankTest, ThePlayersOwnEntryShowsTheCurrentAvatar) {
    // Found by place, and by user name at another place (the list was sent before a change).
    UIRank* page = OpenBoard({Row(1, "x", "某人", "00050001", 3, "avatar_003"), Row(2, "page-tester", "我", "00050001", 2, "avatar_002"),
                              Row(3, "y", "他", "00050001", 1, "avatar_002")},
                             3);
    ASSERT_NE(page, nullptr);
    const std::vector<UIRankItem*> rows = Rows(*page);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->avatarImage->overrideSprite(), Avatar("avatar_003"));
    EXPECT_EQ(rows[1]->avatarImage->overrideSprite(), Avatar("avatar_004"));
    EXPECT_EQ(rows[2]->avatarImage->overrideSprite(), Avatar("avatar_004"));
    // The own row: the place, the platform's nickname as written, the current avatar.
    EXPECT_TRUE(page->myRankDisplay->activeSelf());
    EXPECT_FALSE(page->myUnrankedDisplay->activeSelf());
    EXPECT_EQ(TextOf(page->myRankItem->rankDisplayImage->gameObject()), "3");
    EXPECT_EQ(TextOf(page->myRankItem->nameObject.get()), "<b>我</b>");
    // Comparing the string is not enough, because the text is the same whether or not the tags are
    // interpreted. Rich text must be off for them to appear literally.
    EXPECT_FALSE(page->myRankItem->nameObject->GetComponentInChildren<engine::Text>(true)->supportRichText());
    EXPECT_EQ(page->myRankItem->avatarImage->overrideSprite(), Avatar("avatar_004"));
    // The own row takes its rank from the player's separate standing, "00020001", and not from the
    // listed entry, which says "00050001".
    EXPECT_EQ(TextOf(page->myRankItem->rankNameObject.get()), CurLevelInfo("00020001", 2).data->GetDisplayName());
}

TEST_F(UIRankTest, AvatarsFallBackToTheDefaultAndThenTheFirstEntry) {
    const auto catalogue = ProfileInfoConfig::Instance();
    ASSERT_TRUE(catalogue);
    // An empty id means no avatar was chosen and gives the default, avatar_001. An id that is not
    // in the catalogue gives the first entry instead, and a known id gives its own sprite.
    EXPECT_EQ(UIRank::AvatarFor(""), Avatar("avatar_001"));
    EXPECT_EQ(UIRank::AvatarFor("avatar_999"), catalogue->profileInfos.front().LoadSprite());
    EXPECT_EQ(UIRank::AvatarFor("avatar_005"), Avatar("avatar_005"));
}

// The ladder reads a code it cannot parse as its lowest rank; the row's stars are the entry's.
TEST_F(UIRankTest, AnUnreadableRankCodeStillShowsTheStarsAndATaggedNameAsWritten) {
    UIRank* page = OpenBoard({Row(5, "z", "<color=#FF0000>红名</color>", "junk", 9, "")}, 0);
    ASSERT_NE(page, nullptr);
    const std::vector<UIRankItem*> rows = Rows(*page);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(TextOf(rows[0]->rankNameObject.get()), CurLevelInfo::CreateDefault().data->GetDisplayName());
    // Only the rank name falls back. The nine stars come straight from the entry and are not
    // replaced by those of the default rank.
    EXPECT_EQ(TextOf(rows[0]->rankStarsObject.get()), "9");
    EXPECT_EQ(TextOf(rows[0]->nameObject.get()), "<color=#FF0000>红名</color>");
    EXPECT_FALSE(rows[0]->nameObject->GetComponentInChildren<engine::Text>(true)->supportRichText());
    EXPECT_EQ(rows[0]->avatarImage->overrideSprite(), Avatar("avatar_001"));
}

TEST_F(UIRankTest, EveryOpeningRebuildsTheRowsAndAMissingBoardLeavesThem) {
    UIRank* page = OpenBoard({Row(1, "a", "甲", "00050001", 3, ""), Row(2, "b", "乙", "00050001", 3, "")}, 0);
    ASSERT_NE(page, nullptr);
    NetManager::Instance()->NetWorkInfo()->playerRankInfos.pop_back();
    page->Open();
    // Checked before a frame passes, so Rows has to skip the two old entries. The child count
    // after the step then shows that they are really gone.
    EXPECT_EQ(Rows(*page).size(), 1u);
    StepFrames(1);
    EXPECT_EQ(page->rankContentPa->childCount(), 1);
    // With both the own standing and the list gone there is no board to show, and the row from the
    // previous opening must survive.
    NetManager::Instance()->NetWorkInfo()->myRankInfo.reset();
    NetManager::Instance()->NetWorkInfo()->playerRankInfos.clear();
    page->Open();
    EXPECT_EQ(Rows(*page).size(), 1u);
}

TEST_F(UIRankTest, ARowTemplateWithoutItsComponentIsLoggedAndSkipped) {
    // Registers a row template that adds no components, so each row made from it lacks UIRankItem.
    engine::Templates::Register("Test/BareRow", [](engine::GameObject&) {});
    LogIn([](PlayerNetworkInfo& info) {
        info.playerRankInfos = {Row(1, "a", "甲", "00050001", 3, "")};
        info.myRankInfo = MyRankInfo{};
    });
    UIManager::Instance()->OpenPage<UIRank>();
    UIRank* page = LivePage<UIRank>();
    ASSERT_NE(page, nullptr);
    // The page has to exist before its template can be swapped, so it is opened once normally and
    // then again with the bare row.
    page->rankItemTemplate = "Test/BareRow";
    page->Open();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "排行榜项缺少 UIRankItem 组件。"));
    // The own standing is still filled in, so one faulty row does not stop the rest of the
    // opening. A default MyRankInfo counts as not listed.
    EXPECT_TRUE(page->myUnrankedDisplay->activeSelf());
}

TEST_F(UIRankTest, OpeningShowsAPendingDailyRewardOnce) {
    LogIn();
    NetManager::Instance()->dailyRewardPending = true;
    UIManager* pages = UIManager::Instance();
    pages->OpenPage<UIRank>();
    EXPECT_TRUE(pages->IsPageOpen<UIDailyReward>());
    // The popup is closed before the second opening, so if it is open at the end, that opening
    // must have shown it.
    pages->ClosePage<UIDailyReward>();
    pages->ClosePage<UIRank>();
    EXPECT_FALSE(pages->IsPageOpen<UIRank>());
    pages->OpenPage<UIRank>();
    // The first opening used up the pending flag, so the reward is not offered twice.
    EXPECT_FALSE(pages->IsPageOpen<UIDailyReward>());
}

TEST_F(UIRankTest, TheStatisticsLineFollowsTheStatistics) {
    UIRank* page = OpenBoard({}, 0);
    ASSERT_NE(page, nullptr);
    GameStatsUI* stats = page->gameObject()->GetComponentInChildren<GameStatsUI>();
    ASSERT_NE(stats, nullptr);
    // The numbers arrive while the page is already open, so the labels must update without a
    // reopening. The total is worked out as 3 + 2 = 5, while the win rate is shown as sent: three
    // wins in five games would otherwise read 60%.
    GameStatsManager::Instance()->UpdateStatsFromServer("0.00%", 3, 2);
    EXPECT_EQ(stats->winRateText->text(), "胜率: 0.00%");
    EXPECT_EQ(stats->dailyWinsText->text(), "今日胜: 3");
    EXPECT_EQ(stats->dailyLossesText->text(), "今日负: 2");
    EXPECT_EQ(stats->totalGamesText->text(), "今日总局: 5");
}

TEST_F(UIRankTest, PictureOfThePage) {
    ASSERT_NE(OpenBoard({Row(1, "a", "天下第一", "00070001", 40, "avatar_002"), Row(2, "b", "次席", "00050001", 3, "avatar_003"),
                         Row(3, "c", "探花", "00040002", 1, "avatar_005"), Row(4, "d", "第四名", "00030001", 2, "")},
                        12),
              nullptr);
    StepFrames(3);
    const auto picture = Picture("rank");
    ASSERT_TRUE(picture);
    // The first row's gold medal at the top of the list, the close button red.
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 - 385 - 18, 960 + 80 + 520 - 70 - 12));
    const engine::Color close = picture->GetPixel(540 + 430 + 30, 960 + 790);
    // Red has to lead green by a clear margin, so a white or grey button would fail.
    EXPECT_GT(close.r, close.g + 0.3f);
}

}  // namespace
