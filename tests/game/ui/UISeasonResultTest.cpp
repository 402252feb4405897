/*
 * Opens the season result page with chosen old and new ranks and follows its animation by stepping
 * time. The ranks are put into the network info at login, before the page opens, because its texts
 * are filled from there. The level list scrolls first and the stars, or the counter of the top
 * level, pop up after it. Closing stops the sequence, puts the list back and opens the page again
 * if another result is pending.
 */
#include "game/ui/UISeasonResult.h"

#include "PageTestSupport.h"

#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/LobbyPageTemplates.h"
#include "game/ui/UIGameStart.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace game;

namespace {

class UISeasonResultTest : public pagetest::PageTest {
protected:
    // Returns null if the start page did not open, so callers assert the result before using it.
    // The number para is handed to the page as its opening argument.
    UISeasonResult* OpenResult(const std::string& oldCode, int oldStars, const std::string& newCode, int newStars,
                               int para = 0) {
        LogIn([&](PlayerNetworkInfo& info) {
            info.seasonName = "S3";
            info.originalRankName = oldCode;
            info.originalRankStars = oldStars;
            info.newRankName = newCode;
            info.newRankStars = newStars;
            // The current rank differs from the old and new codes the tests pass, so a page that
            // showed it by mistake would give the wrong name.
            info.rankName = "00010001";
            info.rankStars = 1;
        });
        if (OpenStartPage() == nullptr) return nullptr;
        UIManager::Instance()->OpenPage<UISeasonResult>(para);
        return LivePage<UISeasonResult>();
    }
    // Gives one number per star slot: -1 for a slot switched off, otherwise its scale. A star that
    // is on but has not popped yet reads 0, so three earned stars of five start as 0, 0, 0, -1,
    // -1.
    static std::vector<float> StarScales(const UISeasonResult& page) {
        std::vector<float> scales;
        for (int i = 0; i < page.starParent->childCount(); ++i) {
            const engine::Transform* star = page.starParent->GetChild(i);
            scales.push_back(star->gameObject()->activeSelf() ? star->localScale().x : -1.0f);
        }
        return scales;
    }
    // Expected names come from the same level lookup the game has, so the tests do not depend on
    // the wording.
    static std::string Name(const std::string& code, int stars) { return CurLevelInfo(code, stars).data->GetDisplayName(); }
};

TEST_F(UISeasonResultTest, TheNumberItOpensWithChangesNothing) {
    UISeasonResult* page = OpenResult("00030002", 2, "00020001", 1, 3);
    ASSERT_NE(page, nullptr);
    // Longer than the whole sequence, so the stars and the list are compared at rest.
    StepSeconds(2.0f);
    const std::string title = page->titleText->text();
    const std::string oldName = page->oldRankText->text();
    const std::string newName = page->newRankText->text();
    const std::vector<float> stars = StarScales(*page);
    const float listY = page->levelContent->anchoredPosition().y;
    page->Close();
    // Closing keeps the page object, and this opens the same one again; the pointer from above
    // stays in use.
    UIManager::Instance()->OpenPage<UISeasonResult>(0);
    StepSeconds(2.0f);
    EXPECT_EQ(page->titleText->text(), title);
    EXPECT_EQ(page->oldRankText->text(), oldName);
    EXPECT_EQ(page->newRankText->text(), newName);
    EXPECT_EQ(StarScales(*page), stars);
    EXPECT_FLOAT_EQ(page->levelContent->anchoredPosition().y, listY);
    EXPECT_EQ(oldName, Name("00030002", 2));
    EXPECT_EQ(newName, Name("00020001", 1));
}

TEST_F(UISeasonResultTest, TheTopLevelShowsTheBuiltCounterAndNoStarRow) {
    UISeasonResult* page = OpenResult("00070001", 30, "00070001", 12);
    ASSERT_NE(page, nullptr);
    // The template leaves the counter to the page, which builds it from its own star and text.
    ASSERT_TRUE(page->emperorRankStarPanel);
    EXPECT_EQ(page->emperorRankStarPanel->name(), "天子星星");
    EXPECT_EQ(page->emperorRankStarCountText->gameObject()->name(), "天子星星数量");
    EXPECT_NE(page->emperorRankStarPanel->transform()->Find("天子星星图标"), nullptr);
    EXPECT_EQ(page->emperorRankStarCountText->text(), "12");
    EXPECT_TRUE(page->emperorRankStarPanel->activeSelf());
    EXPECT_FALSE(page->normalRankStarPanel->activeSelf());
    // The panel is switched on from the start but scaled to nothing, so activeSelf alone does not
    // tell whether the counter can be seen.
    EXPECT_EQ(page->emperorRankStarPanel->transform()->localScale().x, 0.0f);
    // Small steps keep the two checks close to the moment the scrolling ends: at 1.05 seconds the
    // counter has not begun, at 1.25 it has its full size.
    StepSeconds(1.05f, 0.01f);   // still scrolling
    EXPECT_EQ(page->emperorRankStarPanel->transform()->localScale().x, 0.0f);
    StepSeconds(0.2f, 0.01f);
    EXPECT_FLOAT_EQ(page->emperorRankStarPanel->transform()->localScale().x, 1.0f);
}

TEST_F(UISeasonResultTest, TheLastOfThreeStarsIsFullyShownAfterOnePointFourSixSecondsEvenWhenTimeStands) {
    // With the time scale at zero the sequence must still advance, so it has to run on unscaled
    // time.
    SetTimeScale(0.0f);
    UISeasonResult* page = OpenResult("00030002", 2, "00040001", 3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(StarScales(*page), (std::vector<float>{0, 0, 0, -1, -1}));
    // The checks at 1.40 and 1.48 seconds enclose the end at 1.46: at the first the second star is
    // done and the third still moving, at the second nothing moves any more.
    StepSeconds(1.40f, 0.01f);
    const std::vector<float> early = StarScales(*page);
    EXPECT_FLOAT_EQ(early[1], 1.0f);
    EXPECT_NE(early[2], 1.0f);   // popping, past 1 on its overshoot
    EXPECT_TRUE(page->IsAnimating());
    StepSeconds(0.08f, 0.01f);
    EXPECT_EQ(StarScales(*page), (std::vector<float>{1, 1, 1, -1, -1}));
    EXPECT_FALSE(page->IsAnimating());
    // The list moved by the distance between the two names.
    EXPECT_FLOAT_EQ(page->levelContent->anchoredPosition().y, 100.0f);
}

TEST_F(UISeasonResultTest, EverySeasonNamePlaceholderIsReplacedAsPlainText) {
    UISeasonResult* page = OpenResult("00030002", 2, "00020001", 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleText->text(), "S3 结算");
    // With rich text on, markup inside a season name would be interpreted instead of shown.
    EXPECT_FALSE(page->titleText->supportRichText());

    // Hand-made pages: the title's text at creation is the template.
    const char* const templates[] = {"{sn}·{sn}", "赛季结算"};
    // The first template has the placeholder twice and both must be filled; the second has none
    // and stays as it is. The tags come out letter for letter.
    const char* const shown[] = {"<color=#FF0000>S4</color>·<color=#FF0000>S4</color>", "赛季结算"};
    NetManager::Instance()->NetWorkInfo()->seasonName = "<color=#FF0000>S4</color>";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(templates[i]);
        engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>("Season");
        // Kept inactive while it is put together, so the title and its template text are in place
        // before the page wakes up.
        root->SetActive(false);
        auto* custom = root->AddComponent<UISeasonResult>();
        engine::GameObject* label = engine::GameObject::CreateWith<engine::RectTransform>("Title", root);
        custom->titleText = label->AddComponent<engine::Text>();
        custom->titleText->SetText(templates[i]);
        root->SetActive(true);
        // Only the title is assigned here, so opening must also cope with the page's other
        // references being empty.
        custom->Open();
        EXPECT_EQ(custom->titleText->text(), shown[i]);
    }
}

TEST_F(UISeasonResultTest, WithoutAnOldRankBothNamesShowTheNewOneAndWithoutANewOneTheCurrentRank) {
    UISeasonResult* page = OpenResult("", 0, "00020001", 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->oldRankText->text(), Name("00020001", 1));
    EXPECT_EQ(page->newRankText->text(), Name("00020001", 1));
    page->Close();
    // The old rank is still empty from the login, so now neither season rank is there and the
    // current one has to stand in.
    NetManager::Instance()->NetWorkInfo()->newRankName.clear();
    UIManager::Instance()->OpenPage<UISeasonResult>();
    EXPECT_EQ(page->newRankText->text(), GameData::Instance()->curLevelInfo().data->GetDisplayName());
    StepSeconds(1.2f, 0.01f);
    // The list travels its full distance even when there is no old rank to scroll away from.
    EXPECT_FLOAT_EQ(page->levelContent->anchoredPosition().y, 100.0f);
}

TEST_F(UISeasonResultTest, ClosingStopsTheAnimationResetsTheListAndAsksForTheNextResult) {
    UISeasonResult* page = OpenResult("00030002", 2, "00040001", 3);
    ASSERT_NE(page, nullptr);
    NetManager* net = NetManager::Instance();
    net->seasonResultPending = true;   // another result waits
    // Stops in the middle of the sequence, so the close below interrupts a running animation.
    StepSeconds(0.9f, 0.01f);
    EXPECT_TRUE(page->IsAnimating());
    page->closeButton->Press();
    // The next pending result opened the page again at once, from the start.
    EXPECT_FALSE(net->seasonResultPending);
    EXPECT_TRUE(UIManager::Instance()->IsPageOpen<UISeasonResult>());
    // Zero shows that the interrupted scroll was undone before the page opened again.
    EXPECT_FLOAT_EQ(page->levelContent->anchoredPosition().y, 0.0f);
    // Nothing is pending this time, so the page stays closed.
    page->Close();
    EXPECT_FALSE(page->IsAnimating());
    EXPECT_FALSE(UIManager::Instance()->IsPageOpen<UISeasonResult>());
}

TEST_F(UISeasonResultTest, PictureAfterTheSequence) {
    ASSERT_NE(OpenResult("00030002", 2, "00040001", 3), nullptr);
    // Past the 1.46 seconds the three stars need, so the picture shows the final state.
    StepSeconds(1.6f);
    const auto picture = Picture("season-result");
    ASSERT_TRUE(picture);
    // Three of five stars lit in the row 10 above the centre.
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 - 232, 960 + 10));
    // The stars stand 116 apart around the centre: -232 is the first, 0 the third and last one
    // lit, +116 the fourth.
    EXPECT_TRUE(pagetest::IsGold(*picture, 540, 960 + 10));
    EXPECT_FALSE(pagetest::IsGold(*picture, 540 + 116, 960 + 10));
}

}  // namespace
