/*
 * Drives the start page through a fake HTTP service and hand-stepped frames, then checks what the
 * player sees and what was sent or spent. The match tests share one path: log in with some energy,
 * open the page, press the start button, let a frame deliver the reply, and step on until the
 * battle scene is active. Results are read from the page's widgets, the recorded requests, the log
 * and the GameData singleton. Login has to come before the page is opened, because the page shows
 * the profile's values. The remaining tests cover rank, coins, avatar, the scrolling line, energy
 * bar, character animation and a rendered picture.
 */
#include "game/ui/UIGameStart.h"

#include "PageTestSupport.h"

#include "game/ai/AIAttrSO.h"
#include "game/ai/AIMatchSelection.h"
#include "game/online/GameAdService.h"
#include "game/online/GameData.h"
#include "game/online/PlayerBag.h"
#include "game/scenes/KORMScene.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/UIAvatarSelect.h"
#include "game/ui/UIEnergy.h"
#include "game/ui/UINotice.h"
#include "game/ui/UIPiPei.h"
#include "game/ui/UIRank.h"
#include "game/ui/UISetting.h"

#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <chrono>

using namespace game;

namespace {

// The service's success reply. Both the HTTP status and the code inside the body are 200; the
// body's code is the one that can still refuse a request, as the 409 case below shows.
constexpr const char* CONSUMED = R"({"code":200,"currentEnergy":0})";

class UIGameStartTest : public pagetest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // This is the standing answer for every test of the fixture. A test that needs another
        // outcome queues its own with Answer, which is used ahead of this one.
        http->AnswerAlways("POST", "/ConsumeEnergy", {200, CONSUMED});
    }

    // Logs in with the energy, opens the start page and presses its start button.
    UIGameStart* PressStart(int energy) {
        LogIn([energy](PlayerNetworkInfo& info) { info.energy = energy; });
        UIGameStart* page = OpenStartPage();
        // ASSERT macros need a void function, so a page that did not open is handed back as null
        // and each caller asserts on the result before using it.
        if (page == nullptr) return nullptr;
        page->StartGameBn->Press();
        return page;
    }
    // Compares the active scene's name, so it turns true only once the load has been activated,
    // not when it starts.
    static bool InBattle() { return engine::SceneManager::ActiveSceneName() == KORMScene::Name; }
    // Steps frames of 1/100 s until the battle scene is active; the unscaled seconds that took.
    float SecondsUntilBattle(float limit) {
        // Counts the time stepped here and nothing before the call. When the limit runs out the
        // loop simply ends, so a caller has to check InBattle() to tell an arrival from a timeout.
        // Adding 0.01f repeatedly also gathers rounding error, which is why the tests compare with
        // a small tolerance.
        float elapsed = 0.0f;
        while (!InBattle() && elapsed < limit) {
            StepFrames(1, 0.01f);
            elapsed += 0.01f;
        }
        return elapsed;
    }
};

TEST_F(UIGameStartTest, ExactlyTheMatchsEnergyStartsAndOneLessIsRefused) {
    http->Answer("GET", "/GetUpdateUserData", {200, R"({"code":200,"energy":0})"});   // the refresh after the write
    UIGameStart* page = PressStart(5);
    ASSERT_NE(page, nullptr);
    // Checked before any frame is stepped: the press itself disables the button, so a second press
    // cannot start a second match while the reply is pending.
    EXPECT_FALSE(page->StartGameBn->interactable());
    StepFrames(2);
    const auto sent = RequestsTo("/ConsumeEnergy");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(BodyOf(sent[0])["Amount"], 5);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 0);
    EXPECT_TRUE(page->IsMatchRoutineRunning());
    // The opponent's preset is chosen from the shipped library once the service took the energy.
    EXPECT_TRUE(AIMatchSelection::HasSelection());
    EXPECT_TRUE(logs().Contains("[AI匹配] 玩家开局评分"));
    // The button stays disabled after the energy was taken, because the match routine is still
    // running.
    EXPECT_FALSE(page->StartGameBn->interactable());
}

TEST_F(UIGameStartTest, TooLittleEnergySendsNothingAndSaysSo) {
    // A match costs 5, so 4 is the largest amount that must be refused. The refusal is decided
    // locally: no request goes out, no opponent is selected and the button is usable again.
    UIGameStart* page = PressStart(4);
    ASSERT_NE(page, nullptr);
    StepFrames(2);
    EXPECT_FALSE(AIMatchSelection::HasSelection());
    EXPECT_TRUE(RequestsTo("/ConsumeEnergy").empty());
    EXPECT_TRUE(logs().Contains("体力不足，无法开始游戏。"));
    const std::vector<std::string> toasts = Toasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "体力不足");
    EXPECT_TRUE(page->StartGameBn->interactable());
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 4);
}

TEST_F(UIGameStartTest, ARefusedEnergyCostGivesTheButtonBack) {
    // The transport succeeds with status 200 while the body carries code 409. The page has to read
    // the body's code, otherwise this refusal would pass as a paid match.
    http->Answer("POST", "/ConsumeEnergy", {200, R"({"code":409,"message":"Not enough energy."})"});
    UIGameStart* page = PressStart(10);
    ASSERT_NE(page, nullptr);
    StepFrames(2);
    EXPECT_TRUE(page->StartGameBn->interactable());
    EXPECT_TRUE(logs().Contains("扣除体力失败：Not enough energy."));
    // The local energy still holds the 10 from the login, so a refused cost leaves no deduction
    // behind.
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 10);
    EXPECT_FALSE(page->IsMatchRoutineRunning());
}

TEST_F(UIGameStartTest, WithoutABattleSceneNothingIsSpent) {
    // Removes the scene's registration before the press. The page has to notice this ahead of the
    // energy request, or the player would pay for a match that cannot load.
    world().Service<engine::SceneManagerState>().scenes.erase(KORMScene::Name);
    UIGameStart* page = PressStart(10);
    ASSERT_NE(page, nullptr);
    StepFrames(2);
    EXPECT_TRUE(logs().Contains("无法加载战斗场景：KORMScene"));
    EXPECT_TRUE(RequestsTo("/ConsumeEnergy").empty());
    EXPECT_TRUE(page->StartGameBn->interactable());
}

TEST_F(UIGameStartTest, AFastLoadStillShowsTheMatchingPageForOneAndAHalfSeconds) {
    UIGameStart* page = PressStart(10);
    ASSERT_NE(page, nullptr);
    // This frame is not part of the measured time, since SecondsUntilBattle starts counting at
    // zero after it.
    StepFrames(1, 0.01f);   // the reply, the matching page, the load started
    ASSERT_NE(page->ActiveMatchPage(), nullptr);
    EXPECT_TRUE(logs().Contains("开始匹配，等待 1.5 秒后进入战斗场景。"));
    const float seconds = SecondsUntilBattle(5.0f);
    ASSERT_TRUE(InBattle());
    // 1.5 s shown, then the cards' exit starts and the scene follows 0.3 s later.
    EXPECT_GE(seconds, 1.8f - 0.005f);
    EXPECT_LE(seconds, 1.85f);
}

TEST_F(UIGameStartTest, ASlowLoadKeepsTheMatchingPageUntilItIsNearlyDone) {
    // The battle scene with 300 load steps, one per frame: 3 s at 100 frames a second.
    std::vector<std::function<void()>> steps(300, [] {});
    // Registering under the same name replaces the scene's quick load with the slow one, so it
    // must happen before the press starts loading.
    engine::SceneManager::Register(KORMScene::Name, KORMScene::Build, steps);
    ASSERT_NE(PressStart(10), nullptr);
    StepFrames(1, 0.01f);
    const float seconds = SecondsUntilBattle(6.0f);
    ASSERT_TRUE(InBattle());
    // Here the load of 300 x 0.01 s = 3 s outlasts the shortest showing time of 1.5 s and so sets
    // the pace; the 0.3 s exit follows it. The accepted range is 3.28 s to 3.36 s.
    EXPECT_GE(seconds, 3.0f + 0.3f - 0.02f);
    EXPECT_LE(seconds, 3.0f + 0.3f + 0.06f);
}

TEST_F(UIGameStartTest, WithoutAMatchingPageTemplateTheSceneFollowsTheShortestTimeWithoutTheExitWait) {
    LogIn([](PlayerNetworkInfo& info) { info.energy = 10; });
    UIGameStart* page = OpenStartPage();
    ASSERT_NE(page, nullptr);
    // PressStart cannot be used here, because the template has to be cleared between opening the
    // page and pressing the button.
    page->matchPageTemplate.clear();
    page->StartGameBn->Press();
    StepFrames(1, 0.01f);
    EXPECT_TRUE(logs().Contains("匹配页面预制体未配置，无法显示匹配页面。"));
    EXPECT_EQ(page->ActiveMatchPage(), nullptr);
    const float seconds = SecondsUntilBattle(5.0f);
    ASSERT_TRUE(InBattle());
    // With no cards to move out, the 0.3 s exit wait is dropped: the scene comes after 1.5 s
    // instead of 1.8 s.
    EXPECT_GE(seconds, 1.5f - 0.005f);
    EXPECT_LE(seconds, 1.55f);
}

TEST_F(UIGameStartTest, HidingThePageDoesNotStopTheMatchRoutine) {
    ASSERT_NE(PressStart(10), nullptr);
    StepFrames(1, 0.01f);
    // The page is closed after the routine has started. If the routine were bound to the page's
    // visibility, the energy would be spent and the battle would never come.
    UIManager::Instance()->ClosePage<UIGameStart>();
    EXPECT_FALSE(UIManager::Instance()->IsPageOpen<UIGameStart>());
    SecondsUntilBattle(5.0f);
    EXPECT_TRUE(InBattle());
}

TEST_F(UIGameStartTest, TheRankShowsItsNameAndAsManyStarsAsTheIconsHold) {
    struct Row {
        const char* name;
        const char* code;
        int stars;
        const char* text;
        bool unlimited;
        int litIcons;
    };
    // litIcons is the number of active star icons expected. Seven stars light all five icons and
    // no more, while a profile without a rank still lights one. The unlimited rank shows a number
    // on its own panel instead.
    const Row rows[] = {{"a normal rank", "00020002", 2, "百夫长.二", false, 2},
                        {"seven stars on five icons", "00050001", 7, "诸侯.一", false, 5},
                        {"the unlimited rank", "00070001", 12, "天子", true, 0},
                        {"no rank yet: the lowest level", "", 0, "士卒.一", false, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogIn([&row](PlayerNetworkInfo& info) {
            info.rankName = row.code;
            info.rankStars = row.stars;
        });
        UIGameStart* page = OpenStartPage();
        ASSERT_NE(page, nullptr);
        page->UpdateRank();
        EXPECT_EQ(page->rankNameText->text(), row.text);
        EXPECT_EQ(page->normalRankStarPanel->activeSelf(), !row.unlimited);
        EXPECT_EQ(page->emperorRankStarPanel->activeSelf(), row.unlimited);
        // The count text is expected to equal the larger of the two numbers: 7 for seven stars on
        // five icons, 12 for the unlimited rank, and 1 for the empty profile, whose 0 stars are
        // shown as the lowest level's one star.
        EXPECT_EQ(page->emperorRankStarCountText->text(), std::to_string(std::max(row.stars, row.litIcons)));
        int lit = 0;
        for (int i = 0; i < page->rankStarParent->childCount(); ++i) {
            lit += page->rankStarParent->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
        }
        // The icon panel is hidden for the unlimited rank, so the state of its icons has no
        // meaning there and is not checked.
        if (!row.unlimited) {
            EXPECT_EQ(lit, row.litIcons);
        }
    }
}

TEST_F(UIGameStartTest, TheCoinsFollowTheBag) {
    LogIn([](PlayerNetworkInfo& info) { info.coins = 321; });
    UIGameStart* page = OpenStartPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->coinText->text(), "321");
    // No frame is stepped before the next check: the bag notifies the page directly, and the text
    // changes within this call.
    PlayerBag::Instance()->SetGoldNum(77);
    EXPECT_EQ(page->coinText->text(), "77");
    UIManager::Instance()->ClosePage<UIGameStart>();
    PlayerBag::Instance()->SetGoldNum(5);
    EXPECT_EQ(page->coinText->text(), "77") << "a hidden page does not listen";
}

TEST_F(UIGameStartTest, TheProfilesAvatarShowsUntilTheAvatarPageSetsOne) {
    // LogIn returns a reference to the live profile, which lets the test change the avatar id
    // later, as if the service had sent a new one.
    PlayerNetworkInfo& info = LogIn([](PlayerNetworkInfo& i) { i.currentAvatarId = "avatar_002"; });
    UIGameStart* page = OpenStartPage();
    ASSERT_NE(page, nullptr);
    const auto sprite = [](const char* id) { return ProfileInfoConfig::Instance()->Find(id)->LoadSprite(); };
    EXPECT_EQ(page->avatarImage->overrideSprite(), sprite("avatar_002"));

    page->SetAvatar(sprite("avatar_005"));
    EXPECT_TRUE(page->IsAvatarManuallySet());
    info.currentAvatarId = "avatar_003";
    UIManager::Instance()->ClosePage<UIGameStart>();
    UIManager::Instance()->OpenPage<UIGameStart>();
    // The profile now names avatar_003, and the page has been reopened and synced. The sprite set
    // by hand still wins over both.
    page->SyncAvatarDisplay();
    EXPECT_EQ(page->avatarImage->overrideSprite(), sprite("avatar_005"));
    // A null sprite is ignored, so it neither blanks the image nor falls back to the profile's
    // avatar.
    page->SetAvatar(nullptr);
    EXPECT_EQ(page->avatarImage->overrideSprite(), sprite("avatar_005"));
}

TEST_F(UIGameStartTest, TheStatusTextCountsAdsThenCountsDownToTheReset) {
    using std::chrono::hours;
    using std::chrono::milliseconds;
    using std::chrono::minutes;
    using std::chrono::seconds;
    const long long span = milliseconds(hours(3) + minutes(7) + seconds(9)).count();
    EXPECT_EQ(UIGameStart::CarouselStatusText(0, span), "已观看：0次");
    EXPECT_EQ(UIGameStart::CarouselStatusText(9, span), "已观看：9次");
    // Ten views are the threshold: 9 still shows the count, while 10 and more show the time left.
    EXPECT_EQ(UIGameStart::CarouselStatusText(10, span), "免广倒计时：03:07:09");
    // Milliseconds are cut off, not rounded, so 999 ms more still reads 03:07:09. The hours do not
    // wrap at 24, and a negative span is shown as zero.
    EXPECT_EQ(UIGameStart::CarouselStatusText(12, span + 999), "免广倒计时：03:07:09");
    EXPECT_EQ(UIGameStart::CarouselStatusText(10, milliseconds(hours(26)).count()), "免广倒计时：26:00:00");
    EXPECT_EQ(UIGameStart::CarouselStatusText(10, -5), "免广倒计时：00:00:00");
}

TEST_F(UIGameStartTest, TheScrollingLineIsRemeasuredWhenTheStatusChanges) {
    engine::WallClock::SetUtcOffsetMinutes(0);
    engine::WallClock::Set(1751363400000LL);   // 09:50 UTC
    LogIn();
    // Nine views stay one short of the threshold, so the single view recorded later switches the
    // line from the count to the countdown.
    for (int i = 0; i < 9; ++i) GameAdService::RecordCompletedAdView();
    UIGameStart* page = OpenStartPage();
    ASSERT_NE(page, nullptr);
    page->carouselMoveSpeed = 400.0f;
    page->StartGameBn->gameObject()->SetActive(false);
    UIManager::Instance()->ClosePage<UIGameStart>();
    UIManager::Instance()->OpenPage<UIGameStart>();   // the scroll starts again at the new speed
    StepFrames(2);
    EXPECT_EQ(page->carouselText->text(), "欢迎来到 KORM 已观看：9次");
    auto* label = static_cast<engine::RectTransform*>(page->carouselText->transform());
    const float narrow = label->rect().width;

    GameAdService::RecordCompletedAdView();
    StepSeconds(0.5f);
    const float before = label->localPosition().x;
    StepSeconds(0.6f);   // past the next refresh
    // From 09:50 to midnight, with the offset set to 0, there are 14 h 10 min left.
    EXPECT_EQ(page->carouselText->text(), "欢迎来到 KORM 免广倒计时：14:10:00");
    const float wide = label->rect().width;
    EXPECT_GT(wide, narrow);
    EXPECT_LT(label->localPosition().x, before) << "it goes on from where it was";
    // At 400 units a second, 0.6 s moves the label at most 240 units to the left; the 10 are
    // tolerance. A restart of the scroll on the text change would break one of these two bounds.
    EXPECT_GT(label->localPosition().x, before - 0.6f * 400.0f - 10.0f);

    // Once past the left edge it starts again beyond the right edge, by the new width.
    const auto* strip = static_cast<const engine::RectTransform*>(label->parent());
    // localPosition is that of the pivot, so the width left of the pivot is added to bring the
    // label's left edge to the strip's right edge plus the padding. Using the old, narrower width
    // would let the line start too far left.
    const float startX = strip->rect().xMax() + wide * label->pivot().x + page->carouselEdgePadding;
    float previous = label->localPosition().x;
    bool wrapped = false;
    for (int i = 0; i < 600 && !wrapped; ++i) {
        StepFrames(1);
        const float x = label->localPosition().x;
        // The label moves left, so x falls from frame to frame; the first rise marks the jump
        // back. The loop stops in that very frame, before further scrolling can blur the position
        // compared below.
        wrapped = x > previous;
        previous = x;
    }
    ASSERT_TRUE(wrapped);
    EXPECT_NEAR(label->localPosition().x, startX, 1.0f);
}

TEST_F(UIGameStartTest, TheRoundButtonsOpenTheirPages) {
    LogIn();
    UIGameStart* page = OpenStartPage();
    ASSERT_NE(page, nullptr);
    UIManager* pages = UIManager::Instance();
    page->AvatarSelectBn->Press();
    EXPECT_TRUE(pages->IsPageOpen<UIAvatarSelect>());
    EXPECT_FALSE(logs().Contains("未找到页面：UIAvatarSelect"));
    page->RankBn->Press();
    EXPECT_TRUE(pages->IsPageOpen<UIRank>());
    page->SettingBn->Press();
    EXPECT_TRUE(pages->IsPageOpen<UISetting>());
    page->NoticeBn->Press();
    EXPECT_TRUE(pages->IsPageOpen<UINotice>());
    page->profile->Press();
    // The profile button is different from the others: it shows a panel of the start page and
    // opens no page through the manager.
    EXPECT_TRUE(page->selectprofile->activeSelf());
}

TEST_F(UIGameStartTest, TheEnergyBarShowsTheServicesEnergy) {
    LogIn([](PlayerNetworkInfo& info) { info.energy = 12; });
    UIGameStart* page = OpenStartPage();
    ASSERT_NE(page, nullptr);
    UIEnergy* energy = page->uienergy.get();
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->energyText->text(), "<color=#FFCC67>12</color>/30");
    EXPECT_FLOAT_EQ(energy->energySlider->maxValue(), 30.0f);
    EXPECT_FLOAT_EQ(energy->energySlider->value(), 12.0f);
    // 12 counts as insufficient and 25 as abundant. The test does not pin the exact limit between
    // them.
    EXPECT_FALSE(energy->abundantEnergyDisplay->activeSelf());
    EXPECT_TRUE(energy->insufficientEnergyDisplay->activeSelf());
    GameData::Instance()->SetCurrentEnergy(25);
    // Unlike the coin text, the energy bar is checked only after a frame has passed.
    StepFrames(1);
    EXPECT_EQ(energy->energyText->text(), "<color=#FFCC67>25</color>/30");
    EXPECT_TRUE(energy->abundantEnergyDisplay->activeSelf());
    EXPECT_FALSE(energy->EnergyUi->activeSelf());
    energy->openergyui->Press();
    EXPECT_TRUE(energy->EnergyUi->activeSelf());
    energy->closeEnergyUi->Press();
    EXPECT_FALSE(energy->EnergyUi->activeSelf());
}

TEST_F(UIGameStartTest, TheMainCharacterRunsAndUsesItsSkillEveryTenSeconds) {
    LogIn();
    UIGameStart* page = OpenStartPage();
    ASSERT_NE(page, nullptr);
    engine::AnimationState* state = page->mainCharacterAnimation->animationState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetCurrent(0)->animation()->name, "run");
    SetTimeScale(0.0f);   // the page runs in real time
    // Slightly more than ten seconds, so the skill has begun but not ended. After a further 1.3 s
    // the character is back to running.
    StepSeconds(10.05f);
    EXPECT_EQ(state->GetCurrent(0)->animation()->name, "skill");
    StepSeconds(1.3f);
    EXPECT_EQ(state->GetCurrent(0)->animation()->name, "run");
}

TEST_F(UIGameStartTest, PictureOfThePage) {
    LogIn([](PlayerNetworkInfo& info) {
        info.rankName = "00010002";
        info.rankStars = 2;
        info.energy = 25;
        info.coins = 350;
    });
    ASSERT_NE(OpenStartPage(), nullptr);
    StepFrames(10);
    const auto picture = Picture("start");
    ASSERT_TRUE(picture);
    // The start button is red, the avatar's ring gold, two of five rank stars lit.
    const engine::Color start = picture->GetPixel(540 - 250, 960 - 770);
    EXPECT_GT(start.r, start.g + 0.3f);
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 - 400 - 90, 960 + 810));
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 - 150 - 112, 960 + 780));
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 - 150 - 56, 960 + 780));
    // The icons sit 56 pixels apart, at x = 278, 334 and 390. The first two are gold and the third
    // is not, which matches the two stars of the profile.
    EXPECT_FALSE(pagetest::IsGold(*picture, 540 - 150, 960 + 780));
}

}  // namespace
