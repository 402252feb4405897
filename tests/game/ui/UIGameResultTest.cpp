/*
 * Runs the victory and defeat pages in two settings: alone, with a rank placed in the game data,
 * and inside a battle scene whose match manager pays the reward. Opening a page applies the result
 * to the shared rank at once, and the star sequence then plays out on a clock that ignores the
 * stopped time scale, so tests step to chosen seconds and look at where things are. The rank must
 * therefore be set before the page opens, and the old rank kept apart for comparison. The claim
 * tests follow a button press through the ad and the coin request to the return to the start page.
 */
#include "game/ui/UIGameResult.h"

#include "PageTestSupport.h"

#include "game/match/GameManager.h"
#include "game/online/GameAdService.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/scenes/KORMScene.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/UIGameFail.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIGameVictory.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIMystericalShop.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Texture2D.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace game;
using engine::Vector3;

namespace {

// Averages two opposite corners, so the result does not depend on the pivot and a star can be
// compared with a slot that has another one. The transform must be a RectTransform, since the cast
// is not checked.
Vector3 Centre(const engine::Transform* transform) {
    Vector3 corners[4];
    static_cast<const engine::RectTransform*>(transform)->GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

std::vector<int> VisibleStars(const UIGameResult& page) {
    std::vector<int> visible;
    for (size_t i = 0; i < page.Stars().size(); ++i) {
        // Looks at the icon's own flag, so an icon inside a hidden panel still counts as visible.
        // Indices come out in ascending order.
        if (page.Stars()[i]->activeSelf()) visible.push_back(static_cast<int>(i));
    }
    return visible;
}

class UIGameResultTest : public pagetest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        SetTimeScale(0.0f);   // the match has stopped time; the page plays on regardless
    }

    // A fresh result page for a rank, opened as the match opens it.
    UIGameResult* OpenResult(bool victory, const std::string& code, int stars) {
        // Inactive pages are removed as well, and the frame lets the destruction take effect, so
        // LivePage cannot find the page of an earlier row.
        for (UIGameResult* old : engine::FindObjectsOfType<UIGameResult>(true)) engine::Object::Destroy(old->gameObject());
        StepFrames(1);
        // Opening applies the win or loss to this rank, so it has to be in place first.
        GameData::Instance()->SetCurLevelInfo(CurLevelInfo(code, stars));
        UIManager* pages = UIManager::Instance();
        if (victory) {
            pages->OpenPage<UIGameVictory>();
            return LivePage<UIGameVictory>();
        }
        pages->OpenPage<UIGameFail>(1);
        return LivePage<UIGameFail>();
    }
    // A reference to the shared rank, so it shows the state after the page has changed it.
    static const CurLevelInfo& Rank() { return GameData::Instance()->curLevelInfo(); }
};

// A win fills the next star, or at a full level moves up and starts with one. A loss takes a star,
// or at zero drops to the level below with one star missing: 0 of 3 becomes 2 of 3. The lowest
// level keeps its last star, and a move index of -1 means that no star moves.
TEST_F(UIGameResultTest, TheSixStarCasesEndWithTheRightStarsAndRank) {
    struct Row {
        const char* name;
        bool victory;
        const char* code;
        int stars;
        std::vector<int> litAtOpen;
        std::vector<int> litAtEnd;
        const char* levelAfter;
        int starsAfter;
        bool levelChanges;
        int moveIndex;
    };
    const Row rows[] = {
        {"win at 1 of 3", true, "00010002", 1, {0}, {0, 1}, "士卒.二", 2, false, 1},
        {"win at 3 of 3", true, "00010002", 3, {0, 1, 2}, {0}, "士卒.三", 1, true, 0},
        {"win into the unlimited level", true, "00060005", 5, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, "天子", 1, true, 0},
        {"loss at 2 of 3", false, "00010002", 2, {0, 1}, {0}, "士卒.二", 1, false, 1},
        {"loss at 0 above the lowest", false, "00010002", 0, {0, 1, 2}, {0, 1}, "士卒.一", 2, true, 2},
        {"loss at the lowest with 1", false, "00010001", 1, {0}, {0}, "士卒.一", 1, false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A separate copy of the old rank. The shared one is changed as soon as the page opens, so
        // the old name could no longer be read from it.
        const CurLevelInfo before(row.code, row.stars);
        const UIGameResult::StarCounts counts = UIGameResult::ComputeStarCounts(&before, row.victory, 1, 5);
        EXPECT_EQ(counts.levelChanges, row.levelChanges);
        EXPECT_EQ(counts.moveIndex, row.moveIndex);

        UIGameResult* page = OpenResult(row.victory, row.code, row.stars);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(VisibleStars(*page), row.litAtOpen);
        // The rank changes once, at the open, before anything moves.
        ASSERT_NE(Rank().data, nullptr);
        EXPECT_EQ(Rank().data->GetDisplayName(), row.levelAfter);
        EXPECT_EQ(Rank().CurStars, row.starsAfter);
        EXPECT_EQ(page->oldRankText->text(), before.data->GetDisplayName());
        EXPECT_EQ(page->newRankText->text(), row.levelAfter);

        // Longer than the longest sequence, so the checks below see the final state.
        StepSeconds(4.0f);
        EXPECT_FALSE(page->IsSequencePlaying());
        const bool unlimited = Rank().data->unlimitedStars;
        EXPECT_EQ(page->normalRankStarPanel->activeSelf(), !unlimited);
        EXPECT_EQ(page->emperorRankStarPanel->activeSelf(), unlimited);
        // The unlimited level shows a number in its own panel, so the end state of the star row is
        // checked for normal levels alone.
        if (!unlimited) {
            EXPECT_EQ(VisibleStars(*page), row.litAtEnd);
        }
        // Stars travel across the page, so each visible one must have landed on the slot with its
        // own index, within half a unit.
        for (int icon : VisibleStars(*page)) {
            const Vector3 star = Centre(page->Stars()[static_cast<size_t>(icon)]->transform());
            const Vector3 slot = Centre(page->hasstarpa->parent()->GetChild(icon));
            EXPECT_NEAR(star.x, slot.x, 0.5f);
            EXPECT_NEAR(star.y, slot.y, 0.5f);
        }
        // The sequence must leave nothing halfway: the glow is gone, the flag hangs straight and
        // the bottom part has its full size.
        EXPECT_FALSE(page->starillusion->activeSelf());
        EXPECT_TRUE(page->flag->activeSelf());
        EXPECT_NEAR(page->flag->transform()->localEulerAngles().z, 0.0f, 0.01f);
        EXPECT_NEAR(page->bottom->transform()->localScale().x, 1.0f, 1e-4f);
        EXPECT_EQ(page->titleText->text(), row.victory ? "胜利" : "失败");
        // The old and new names share one scrolled strip, which moves by 90 units when the level
        // changes and stays at rest otherwise.
        if (row.levelChanges) {
            EXPECT_NEAR(page->LevelContent->localPosition().y, 90.0f, 0.01f) << "the new name took the old one's place";
        } else {
            EXPECT_NEAR(page->LevelContent->localPosition().y, 0.0f, 0.01f);
        }
    }
}

TEST_F(UIGameResultTest, AWinFliesTheNewStarInFromBelowAndFlashesIt) {
    UIGameResult* page = OpenResult(true, "00010002", 1);
    // Start and slot are read before time moves, as the two ends against which the star's flight
    // is measured.
    const Vector3 source = page->nomaxstarinitpos->position();
    const Vector3 slot = Centre(page->hasstarpa->parent()->GetChild(1));
    EXPECT_NEAR(page->StarPic->transform()->localScale().x, 0.0f, 1e-4f);
    StepSeconds(0.45f);
    // A win at 1 star lights the second icon, index 1.
    engine::GameObject* star = page->Stars()[1].get();
    ASSERT_TRUE(star->activeSelf());
    const Vector3 at = Centre(star->transform());
    // At 0.45 s the flight has just begun, so the star is nearer to its source than to its slot.
    EXPECT_LT((at - source).Magnitude(), (at - slot).Magnitude());
    StepSeconds(0.55f);   // 1.0 s: the glow grows over the new star
    ASSERT_TRUE(page->starillusion->activeSelf());
    const Vector3 glow = Centre(page->starillusion->transform());
    EXPECT_NEAR(glow.x, slot.x, 0.5f);
    EXPECT_NEAR(glow.y, slot.y, 0.5f);
    // The glow is caught while larger than its normal size. By the end of the sequence it is
    // hidden again.
    EXPECT_GT(page->starillusion->transform()->localScale().x, 1.0f);
}

// Going up a level has two phases: the three full stars fly to the collecting point and vanish,
// then one star of the new level flies in.
TEST_F(UIGameResultTest, AWonLevelCollectsItsStarsBeforeTheNewLevelsFirstStar) {
    UIGameResult* page = OpenResult(true, "00010002", 3);
    const Vector3 collect = page->starcollectpoint->position();
    std::vector<Vector3> starts;
    // Recorded before any time passes, because the midpoint below is worked out from where each
    // star began.
    for (const auto& star : page->Stars()) starts.push_back(star->transform()->position());
    StepSeconds(1.3f);   // halfway along the arcs
    for (size_t i = 0; i < 3; ++i) {
        const Vector3 now = page->Stars()[i]->transform()->position();
        // Halfway along a straight flight the height would be the mean of start and end. Lying
        // more than 30 units above it shows the arc, and this holds just at the midpoint.
        const float straightY = (starts[i].y + collect.y) * 0.5f;
        EXPECT_GT(now.y, straightY + 30.0f) << "star " << i << " arcs above the straight line";
    }
    StepSeconds(0.35f);   // 1.65 s: collected, hidden, and the first star of the new level on its way
    EXPECT_EQ(VisibleStars(*page), std::vector<int>{0});
    // A new level's first star comes from a different starting point than a star added within a
    // level.
    const Vector3 source = page->maxstarinitpos->position();
    const Vector3 slot = Centre(page->hasstarpa->parent()->GetChild(0));
    const Vector3 at = Centre(page->Stars()[0]->transform());
    // Still nearer to its source, so the new star cannot have set off before the old ones were
    // collected.
    EXPECT_LT((at - source).Magnitude(), (at - slot).Magnitude());
}

// A loss at 2 stars takes the one at index 1, which fades in place before it is hidden.
TEST_F(UIGameResultTest, ALossFadesTheLastLitStar) {
    UIGameResult* page = OpenResult(false, "00010002", 2);
    StepSeconds(0.6f);
    engine::GameObject* star = page->Stars()[1].get();
    ASSERT_TRUE(star->activeSelf());
    const auto* group = star->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The wide range shows a fade under way without tying the test to the exact curve.
    EXPECT_GT(group->alpha(), 0.2f);
    EXPECT_LT(group->alpha(), 0.8f);
    StepSeconds(1.0f);
    EXPECT_FALSE(star->activeSelf());
    // The opacity is restored once the icon is hidden, so an icon lit again later does not come up
    // transparent.
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(UIGameResultTest, TheUnlimitedPanelShowsTheCountAndWarnsWhenMissing) {
    // The unlimited level has no upper bound to reach: a win simply counts 12 up to 13.
    UIGameResult* page = OpenResult(true, "00070001", 12);
    EXPECT_EQ(page->emperorRankStarCountText->text(), "13");
    EXPECT_TRUE(page->emperorRankStarPanel->activeSelf());
    EXPECT_FALSE(page->normalRankStarPanel->activeSelf());

    // With the reference gone, opening must log the warning and carry on. The rank is still
    // updated, from 13 to 14.
    page->emperorRankStarPanel = nullptr;
    page->Open();
    EXPECT_TRUE(logs().Contains("UIGameVictory 缺少天子面板或天子星数文本引用，请在预制体上拖拽。"));
    EXPECT_EQ(Rank().CurStars, 14) << "opening again applies another result";
}

TEST_F(UIGameResultTest, TheNewRankIsSentOnceWhenLoggedIn) {
    // Answers as often as asked, so a second sending would succeed and show up in the count below.
    http->AnswerAlways("POST", "/UpdateRank", {200, R"({"code":200,"seasonId":1,"rankName":"00010002","rankStars":2})"});
    OpenResult(true, "00010002", 1);
    EXPECT_TRUE(RequestsTo("/UpdateRank").empty()) << "nothing without a login";

    LogIn();
    // OpenResult sets the rank back to 1 star, so this win again ends at 2, and the request
    // carries the rank after the result.
    OpenResult(true, "00010002", 1);
    StepFrames(3);
    const auto sent = RequestsTo("/UpdateRank");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(BodyOf(sent[0])["rankName"], "00010002");
    EXPECT_EQ(BodyOf(sent[0])["rankStars"], 2);
    EXPECT_TRUE(logs().Contains("段位数据同步成功: 00010002, 星数: 2"));
}

TEST_F(UIGameResultTest, PictureOfTheVictoryPageAfterItsSequence) {
    OpenResult(true, "00010002", 1);
    // Late enough for the stars to have settled, so the picture shows the finished page.
    StepSeconds(2.0f);
    const auto picture = Picture("victory");
    ASSERT_TRUE(picture);
    // Gold banner above, two lit stars of five in the star row, the two buttons below.
    int bannerGold = 0;
    // Takes 51 points across the banner and asks for more than 20 in gold, which leaves room for
    // points that fall on something else, such as the title.
    for (int x = 340; x <= 740; x += 8) bannerGold += pagetest::IsGold(*picture, x, 960 + 650 - 45) ? 1 : 0;
    EXPECT_GT(bannerGold, 20);
    // The star slots lie 124 pixels apart, so these are the first, second and third. A win at 1
    // star lights two, and the third must not be gold.
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 - 248, 960 + 300));
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 - 124, 960 + 300));
    EXPECT_FALSE(pagetest::IsGold(*picture, 540, 960 + 300));
    const engine::Color receive = picture->GetPixel(540 + 210 - 150, 960 - 520);
    EXPECT_GT(receive.g, receive.r + 0.15f);
}

TEST_F(UIGameResultTest, PictureOfTheDefeatPageIsGrey) {
    OpenResult(false, "00010002", 2);
    StepSeconds(2.0f);
    const auto picture = Picture("defeat");
    ASSERT_TRUE(picture);
    int bannerGrey = 0;
    // The same 51 points as on the victory page, so the two pages are told apart by colour alone.
    for (int x = 340; x <= 740; x += 8) bannerGrey += pagetest::IsGrey(*picture, x, 960 + 650 - 45) ? 1 : 0;
    EXPECT_GT(bannerGrey, 20);
}

// ---- the reward, with a battle scene and its match manager ----

class ResultClaimTest : public UIGameResultTest {
protected:
    // The order matters: the login gives the coin base, the scene brings the match manager, and
    // the rank and the answers must be ready before GameWin opens the page and sends the result. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        UIGameResultTest::SetUp();
        // The base of the expected totals: a plain claim adds 20 and ends at 120, a doubled one
        // adds 40 and ends at 140.
        LogIn([](PlayerNetworkInfo& info) { info.coins = 100; });
        ASSERT_TRUE(engine::SceneManager::LoadScene(KORMScene::Name));
        StepFrames(2);
        ASSERT_NE(GameManager::Instance(), nullptr);
        GameData::Instance()->SetCurLevelInfo(CurLevelInfo("00010002", 1));
        http->AnswerAlways("POST", "/UpdateRank", {200, R"({"code":200,"rankName":"00010002","rankStars":2})"});
        http->AnswerAlways("POST", "/RecordGameResult", {200, R"({"code":200,"totalWins":1})"});
        GameManager::Instance()->GameWin();
        page = LivePage<UIGameVictory>();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        // The handlers capture locals of the test body, which are gone by now, so they must not
        // stay with the service.
        GameAdService::ClearShowRewardedAdHandler();
        UIGameResultTest::TearDown();
    }

    // Waits at most 20 frames for the scene to change, so a claim that never returns fails and
    // does not hang. One more frame lets the start page open.
    bool BackOnTheStartPage() {
        for (int i = 0; i < 20 && engine::SceneManager::ActiveSceneName() != LoginScene::Name; ++i) StepFrames(1);
        StepFrames(1);
        return engine::SceneManager::ActiveSceneName() == LoginScene::Name &&
               UIManager::Instance()->IsPageOpen<UIGameStart>();
    }

    // A plain pointer into the battle scene. It must not be used after the return, which destroys
    // the page.
    UIGameResult* page = nullptr;
};

TEST_F(ResultClaimTest, ADoublePressAsksForOneAdAndAFailedAdGivesTheButtonsBack) {
    int requests = 0;
    GameAdService::Callback failAd;
    GameAdService::SetShowRewardedAdHandler([&](GameAdService::Callback, GameAdService::Callback onFailed) {
        // Keeps the failure callback, so the ad stays open while the locked buttons are checked.
        ++requests;
        failAd = onFailed;
    });
    page->DoubleReceiveBn->Press();
    EXPECT_TRUE(page->IsDoubleRewardRequestPending());
    EXPECT_FALSE(page->DoubleReceiveBn->interactable());
    EXPECT_FALSE(page->ReceiveBn->interactable());
    // Goes past the disabled button: the handler itself must refuse while a request is pending.
    page->OnDoubleReceiveClicked();
    EXPECT_EQ(requests, 1);
    ASSERT_TRUE(failAd);
    failAd();
    EXPECT_FALSE(page->IsDoubleRewardRequestPending());
    EXPECT_TRUE(page->DoubleReceiveBn->interactable());
    EXPECT_TRUE(page->ReceiveBn->interactable());
    // On this page a failed ad gives the buttons back without a message.
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(ResultClaimTest, AWatchedAdPaysTheDoubledRewardAndReturns) {
    GameAdService::SetShowRewardedAdHandler([](GameAdService::Callback onCompleted, GameAdService::Callback) {
        onCompleted();
    });
    // The sum is 100 + 2 * 20 = 140, sent as the new total and not as the gain.
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":140})"});
    page->DoubleReceiveBn->Press();
    StepFrames(4);
    const auto sent = RequestsTo("/UpdateCoins");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(BodyOf(sent[0])["coins"], 140);
    ASSERT_TRUE(BackOnTheStartPage()) << logs().Dump();
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 140);
}

TEST_F(ResultClaimTest, AFailedClaimCanBeTriedAgainAndAPaidOneIsNeverRepeated) {
    // The two answers are used in turn: the first refuses inside an HTTP 200, the second pays.
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":500,"message":"down"})"});
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":120})"});
    page->ReceiveBn->Press();
    EXPECT_FALSE(page->ReceiveBn->interactable());
    StepFrames(4);
    EXPECT_TRUE(page->ReceiveBn->interactable());
    EXPECT_TRUE(page->DoubleReceiveBn->interactable());
    EXPECT_TRUE(logs().Contains("结算金币领取失败。"));
    const std::vector<std::string> toasts = Toasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "金币领取失败，请重试"), toasts.end());
    // The failed claim must stay in the battle scene, or there would be no page left for the
    // second try.
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), KORMScene::Name);

    // This reference turns false once its object is destroyed, so it can be tested after the scene
    // has gone, when the plain pointer cannot.
    const engine::Ref<UIGameResult> shown = page;
    page->ReceiveBn->Press();
    // The paid claim closes the page and the battle scene goes with it: no button is left to press.
    ASSERT_TRUE(BackOnTheStartPage()) << logs().Dump();
    EXPECT_FALSE(shown);
    // One refused and one paid request, with no third sent on the way back.
    EXPECT_EQ(RequestsTo("/UpdateCoins").size(), 2u);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 120);
}

TEST_F(ResultClaimTest, TheReturnOpensTheStartPageThenTheShopThenTheSeasonResult) {
    // Set before the claim, so the return finds a season result waiting for the start page.
    NetManager::Instance()->seasonResultPending = true;
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":120})"});
    page->ReceiveBn->Press();
    ASSERT_TRUE(BackOnTheStartPage()) << logs().Dump();
    // The match had stopped time, and the return has to start it again for the start page.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The shop lies over the start page; the season result was asked for after both.
    UIMystericalShop* shop = nullptr;
    UIGameStart* start = nullptr;
    ASSERT_TRUE(UIManager::Instance()->TryGetPage(shop));
    ASSERT_TRUE(UIManager::Instance()->TryGetPage(start));
    EXPECT_TRUE(shop->gameObject()->activeInHierarchy());
    // Among siblings the later one is drawn on top, so a higher index puts the shop over the start
    // page.
    EXPECT_GT(shop->transform()->GetSiblingIndex(), start->transform()->GetSiblingIndex());
    EXPECT_TRUE(logs().Contains("在游戏主界面打开赛季结算页面。"));
    // Cleared once the page has been asked for, so a later visit does not open it again.
    EXPECT_FALSE(NetManager::Instance()->seasonResultPending);
}

TEST_F(ResultClaimTest, TheAgeGatesHoldIsKeptOnTheReturn) {
    app().RunBootHooks();   // the platform wrapper, its check not passed: gameplay stays held
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":120})"});
    page->ReceiveBn->Press();
    ASSERT_TRUE(BackOnTheStartPage()) << logs().Dump();
    // The same return gives a scale of 1 without the hold. Here it must stay 0, so the return
    // cannot simply write 1 over it.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

// The claim is paid through the match manager. Without one it must fail inside the press, before
// any frame, and free the button without sending a coin total.
TEST_F(ResultClaimTest, WithoutAMatchManagerTheClaimFailsAtOnce) {
    engine::Object::Destroy(GameManager::Instance()->gameObject());
    // Lets the destruction take effect before the button is pressed.
    StepFrames(1);
    page->ReceiveBn->Press();
    EXPECT_TRUE(page->ReceiveBn->interactable());
    EXPECT_TRUE(logs().Contains("结算金币领取失败。"));
    EXPECT_TRUE(RequestsTo("/UpdateCoins").empty());
}

}  // namespace
