/*
 * Exercises the matching page, which pairs the player with a made-up opponent and shows a card and
 * two prop rows for each side. Most tests log in, create the page from its template, open it and
 * read back its labels, sprites and positions. What the page shows comes from shared state such as
 * the player's rank, the loadout and the chosen AI preset, so a test sets that state before it
 * calls Open. The opponent's level, win rate and avatar are random; tests that check their spread
 * seed the generator and open many pages.
 */
#include "game/ui/UIPiPei.h"

#include "PageTestSupport.h"

#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/ai/AIMatchSelection.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/online/GameData.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/LevelInfoConfig.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/StartPageTemplates.h"
#include "game/ui/UIRoleDataShow.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <set>

using namespace game;

namespace {

// Concrete active prop that does nothing when activated; the prop rows need only its id and icon.
class TestActiveProp : public engine::ConfigAssetBase<TestActiveProp, ActiveItemBase> {
protected:
    void OnActivate() override {}
};
class TestPassiveProp : public engine::ConfigAssetBase<TestPassiveProp, PassiveItemBase> {};

// The id doubles as the display name. An empty icon is allowed and gives the prop without a
// picture that the row test needs.
template <class T>
std::shared_ptr<ItemBase> Prop(const std::string& id, const std::string& icon) {
    auto prop = std::make_shared<T>();
    prop->itemId = id;
    prop->itemName = id;
    prop->icon = icon;
    return prop;
}

class UIPiPeiTest : public pagetest::PageTest {
protected:
    // A fresh matching page under the login scene's canvas, opened.
    UIPiPei* OpenMatchingPage(const std::function<void(UIPiPei&)>& prepare = {}) {
        // The canvas is used without a check, so a scene that has one must be loaded first. The
        // tests here call LogIn before this helper.
        engine::Canvas* canvas = engine::FindObjectOfType<engine::Canvas>();
        engine::GameObject* copy = engine::Templates::Instantiate(StartPageTemplates::PiPei, canvas->transform());
        auto* page = copy->GetComponent<UIPiPei>();
        // Runs between creation and Open, so an injected library or a renamed card is already in
        // place when Open looks for it.
        if (prepare) prepare(*page);
        page->Open();
        return page;
    }
    // An unset reference reads as an empty string, so a missing label shows up as a failed
    // comparison instead of a null access.
    static std::string Text(const engine::Ref<engine::Text>& text) { return text ? text->text() : ""; }
    static std::shared_ptr<const ItemLibrarySO> ShippedLibrary() {
        return engine::Assets::Load<ItemLibrarySO>(ItemLibrarySO::PropLibraryPath);
    }

    // Sets the local rank to the ladder's level at `index`.
    static void RankAtIndex(int index) {
        // The index is not checked, so callers pass one that lies within the ladder.
        const std::vector<const LevelData*> levels = UIPiPei::OrderedLevels();
        const LevelData* level = levels[static_cast<size_t>(index)];
        char code[16];
        // A rank code is two four-digit numbers: the level index plus one, then the level's rank
        // within it. Index 1 with rank 1 gives "00020001". The eight characters and the terminator
        // fit in the buffer.
        std::snprintf(code, sizeof(code), "%04d%04d", level->levelindex + 1, level->rankLevel);
        GameData::Instance()->SetCurLevelInfo(CurLevelInfo(code, 1));
    }
};

TEST_F(UIPiPeiTest, TheOpponentsLevelIsDrawnWithinThreeOfThePlayers) {
    struct Row {
        const char* name;
        int playerIndex;
        int count;
        int low;
        int high;
    };
    // Both bounds are inclusive and cut to the ladder. Index 1 of 12 would reach from -2 to 4 and
    // becomes 0 to 4; index 11 would reach 14 and stops at 11. A player who is not on the ladder
    // (-1) counts as standing at index 0, hence 0 to 3.
    const Row rows[] = {{"second level", 1, 12, 0, 4}, {"tenth of twelve", 10, 12, 7, 11}, {"absent", -1, 12, 0, 3},
                        {"top", 11, 12, 8, 11}, {"one level", 0, 1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [low, high] = UIPiPei::OpponentLevelRange(row.playerIndex, row.count);
        EXPECT_EQ(low, row.low);
        EXPECT_EQ(high, row.high);
    }
}

TEST_F(UIPiPeiTest, TheDrawnLevelsCoverTheRangeAroundThePlayersAndNoMore) {
    LogIn();
    const std::vector<const LevelData*> levels = UIPiPei::OrderedLevels();
    ASSERT_GE(levels.size(), 12u);
    struct Row {
        const char* name;
        int playerIndex;   // -1: a level the ladder does not hold
        int low;
        int high;
    };
    // The same rule on the shipped ladder: index 10 expects 7 to 13, three levels on either side
    // of the player's own.
    const Row rows[] = {{"second level", 1, 0, 4}, {"eleventh level", 10, 7, 13}, {"absent", -1, 0, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.playerIndex >= 0) {
            RankAtIndex(row.playerIndex);
        } else {
            // A rank of another ladder: its level is not among the shipped ones.
            auto other = std::make_shared<LevelInfoConfig>();
            // A config with a single level, which the code "00010001" points to: first group, rank
            // 1. Because the level comes from this config, the page cannot find it in its own
            // ladder and has to treat the player as absent.
            other->levelInfos.resize(1);
            LevelData foreign;
            foreign.rankName = "外邦";
            foreign.rankLevel = 1;
            foreign.MaxStar = 3;
            other->levelInfos[0].levels.push_back(foreign);
            GameData::Instance()->SetCurLevelInfo(CurLevelInfo(other, "00010001", 1));
        }
        // Seeding again for each row makes its draws repeatable and independent of the rows before
        // it.
        engine::Random::InitState(7);
        std::set<std::string> seen;
        // Each pass opens a new page and so draws a new opponent. The widest range here has seven
        // levels, so 120 draws leave ample room for each to turn up.
        for (int i = 0; i < 120; ++i) seen.insert(Text(OpenMatchingPage()->opponentInfo->duanweiText));
        std::set<std::string> expected;
        for (int i = row.low; i <= row.high; ++i) expected.insert(levels[static_cast<size_t>(i)]->GetDisplayName());
        // Comparing whole sets checks both directions: a level outside the range fails, and so
        // does a level inside it that was never drawn.
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(UIPiPeiTest, ThePlayersCardShowsTheRealRankAvatarAndWinRate) {
    LogIn([](PlayerNetworkInfo& info) {
        info.currentAvatarId = "avatar_003";
        info.totalWins = 1;
        info.totalLosses = 2;
        info.rankName = "00020001";
        info.rankStars = 1;
    });
    UIPiPei* page = OpenMatchingPage();
    ASSERT_TRUE(page->playerInfo);
    // Both cards carry the same component type, so the object names show that the page has not
    // swapped the two sides.
    EXPECT_EQ(page->playerInfo->gameObject()->name(), "我方信息");
    EXPECT_EQ(page->opponentInfo->gameObject()->name(), "敌方信息");
    EXPECT_EQ(Text(page->playerInfo->duanweiText), "百夫长.一");
    // One win in three games is 1 / 3, shown as a percentage with two decimals.
    EXPECT_EQ(Text(page->playerInfo->shenglvText), "33.33%");
    const ProfileInfo* avatar = ProfileInfoConfig::Instance()->Find("avatar_003");
    EXPECT_EQ(page->playerInfo->headIcon->sprite(), avatar->LoadSprite());
}

TEST_F(UIPiPeiTest, ANewPlayerShowsNoWinRateAndTheOpponentBetween45And70) {
    LogIn();
    engine::Random::InitState(11);
    std::set<int> rates;
    for (int i = 0; i < 200; ++i) {
        UIPiPei* page = OpenMatchingPage();
        // With no games played there is nothing to divide by, and the card must still show a plain
        // zero rate.
        EXPECT_EQ(Text(page->playerInfo->shenglvText), "0.00%");
        const std::string rate = Text(page->opponentInfo->shenglvText);
        ASSERT_EQ(rate.back(), '%');
        // The percent sign is cut off before parsing. std::stoi stops at the first character that
        // is not part of an integer, so the set holds whole percentages.
        rates.insert(std::stoi(rate.substr(0, rate.size() - 1)));
    }
    // The set is sorted, so its first and last elements are the lowest and highest rates drawn.
    // Testing for equality means both ends must really occur within the 200 draws, not merely that
    // no rate falls outside them.
    EXPECT_EQ(*rates.begin(), 45);
    EXPECT_EQ(*rates.rbegin(), 70);
}

TEST_F(UIPiPeiTest, TheOpponentNeverShowsThePlayersAvatar) {
    LogIn([](PlayerNetworkInfo& info) { info.currentAvatarId = "avatar_001"; });
    const auto mine = ProfileInfoConfig::Instance()->Find("avatar_001")->LoadSprite();
    engine::Random::InitState(3);
    // Avatars are told apart by sprite address, which works because loading the same avatar again
    // yields the same sprite, as the check against mine in the loop confirms.
    std::set<const engine::Sprite*> shown;
    for (int i = 0; i < 100; ++i) {
        UIPiPei* page = OpenMatchingPage();
        EXPECT_EQ(page->playerInfo->headIcon->sprite(), mine);
        shown.insert(page->opponentInfo->headIcon->sprite().get());
    }
    EXPECT_EQ(shown.count(mine.get()), 0u);
    // Every catalogue entry except the player's own has to appear at least once, so an opponent
    // drawn from too small a part of the catalogue fails here too.
    EXPECT_EQ(shown.size(), ProfileInfoConfig::Instance()->profileInfos.size() - 1);
}

TEST_F(UIPiPeiTest, PropRowsShowTheLoadoutsPropsAndHideWhenEmpty) {
    LogIn();
    auto library = std::make_shared<ItemLibrarySO>();
    library->items = {Prop<TestActiveProp>("炼丹炉", "Art/UI/Coin"), Prop<TestActiveProp>("练兵符", ""),
                      Prop<TestPassiveProp>("包子", "Art/UI/Star")};
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    // Four slots cover the cases: a prop with an icon, an empty slot, an id the library does not
    // hold, and a prop without an icon.
    loadout->activeItemIds = {"炼丹炉", "", "无此道具", "练兵符"};
    loadout->passiveItemIds = {};
    UIPiPei* page = OpenMatchingPage([&](UIPiPei& p) { p.itemLibrary = library; });

    engine::RectTransform* active = page->playerActiveItemParent.get();
    // The empty slot and the unknown id add no cell, so four ids leave two children, in loadout
    // order.
    ASSERT_EQ(active->childCount(), 2);
    EXPECT_TRUE(active->gameObject()->activeSelf());
    const auto* withIcon = active->GetChild(0)->gameObject()->GetComponent<engine::Image>();
    const auto* iconless = active->GetChild(1)->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(active->GetChild(0)->gameObject()->name(), "ItemIcon");
    EXPECT_EQ(withIcon->sprite(), engine::Sprites::Load("Art/UI/Coin"));
    EXPECT_FLOAT_EQ(withIcon->color().a, 1.0f);
    EXPECT_TRUE(withIcon->preserveAspect());
    // A prop without an icon keeps its cell but is drawn faint, so the player can still see that
    // the slot is taken.
    EXPECT_EQ(iconless->sprite(), nullptr);
    EXPECT_FLOAT_EQ(iconless->color().a, 0.25f);
    EXPECT_EQ(static_cast<engine::RectTransform*>(active->GetChild(1))->sizeDelta(), engine::Vector2(56.0f, 56.0f));
    const auto* layout = active->gameObject()->GetComponent<engine::HorizontalLayoutGroup>();
    ASSERT_NE(layout, nullptr);
    EXPECT_FLOAT_EQ(layout->spacing(), 6.0f);
    EXPECT_EQ(layout->childAlignment(), engine::TextAnchor::MiddleCenter);
    // The layout must not size its children, or the cells would lose their own 56 by 56. Two cells
    // with the spacing take 56 + 6 + 56 = 118 units.
    EXPECT_FALSE(layout->childControlWidth());
    EXPECT_FALSE(layout->childForceExpandWidth());
    EXPECT_TRUE(logs().Contains("未找到 ItemId 为 无此道具 的道具"));

    EXPECT_FALSE(page->playerPassiveItemParent->gameObject()->activeSelf());
    // Without a chosen preset the opponent's rows stay empty and hidden.
    EXPECT_FALSE(page->enemyActiveItemParent->gameObject()->activeSelf());
    EXPECT_FALSE(page->enemyPassiveItemParent->gameObject()->activeSelf());

    // A second open rebuilds the rows instead of adding to them.
    loadout->activeItemIds = {"练兵符"};
    loadout->passiveItemIds = {"包子"};
    page->Open();
    // Removed icons remain children until the frame ends, so a frame has to pass before counting.
    // Had the second open only added to the row, it would hold three icons.
    StepFrames(1);
    EXPECT_EQ(page->playerActiveItemParent->childCount(), 1);
    EXPECT_EQ(page->playerPassiveItemParent->childCount(), 1);
    // The passive row was hidden by the first open, so filling it must also switch it back on.
    EXPECT_TRUE(page->playerPassiveItemParent->gameObject()->activeSelf());
}

TEST_F(UIPiPeiTest, TheOpponentsRowsShowTheChosenPresetsProps) {
    LogIn();
    PlayerGameInDataSO::Instance()->activeItemIds.clear();
    PlayerGameInDataSO::Instance()->passiveItemIds.clear();
    // An empty loadout scores 0: the easiest presets. The shipped library holds both of 极简B's props.
    AIDifficultyPresetLibrarySO presets;
    AIDifficultyPresetGroup easy;
    easy.difficulty = AIDifficulty::极简;
    easy.presets = {"Config/AIPresets/极简B"};
    presets.groups = {easy};
    // Selection has to come before the page opens, because Open reads the stored choice. One group
    // with one preset leaves a single possible result.
    ASSERT_TRUE(AIMatchSelection::SelectForMatch(&presets, nullptr, nullptr));
    UIPiPei* page = OpenMatchingPage();
    engine::RectTransform* active = page->enemyActiveItemParent.get();
    ASSERT_TRUE(active->gameObject()->activeSelf());
    ASSERT_EQ(active->childCount(), 1);
    // No library is injected in this test, so the page's icons are compared with those of the
    // shipped one. Looking the icons up by id keeps the test valid when a prop's art changes.
    const std::shared_ptr<const ItemLibrarySO> library = ShippedLibrary();
    ASSERT_TRUE(library);
    EXPECT_EQ(active->GetChild(0)->gameObject()->GetComponent<engine::Image>()->sprite(),
              engine::Sprites::Load(library->FindItemById("砚台")->icon));
    engine::RectTransform* passive = page->enemyPassiveItemParent.get();
    ASSERT_TRUE(passive->gameObject()->activeSelf());
    ASSERT_EQ(passive->childCount(), 1);
    EXPECT_EQ(passive->GetChild(0)->gameObject()->GetComponent<engine::Image>()->sprite(),
              engine::Sprites::Load(library->FindItemById("续命丹")->icon));

    // A match without a chosen preset: both rows empty and hidden again.
    AIMatchSelection::Clear();
    page->Open();
    EXPECT_FALSE(page->enemyActiveItemParent->gameObject()->activeSelf());
    EXPECT_FALSE(page->enemyPassiveItemParent->gameObject()->activeSelf());
}

TEST_F(UIPiPeiTest, CardsSlideInFromBesideTheCanvasAndOutAgain) {
    LogIn();
    UIPiPei* page = OpenMatchingPage();
    const engine::Vector3 playerTarget = page->playerInfoTargetPosition;
    const engine::Vector3 opponentTarget = page->opponentInfoTargetPosition;
    // A canvas 1080 wide and cards 420 wide.
    const float d = 1080.0f + 420.0f + 80.0f;
    EXPECT_FLOAT_EQ(page->CardOffscreenDistance(), d);
    // No frame has passed since Open, so the cards still stand at their starting points, the
    // player's to the left and the opponent's to the right.
    EXPECT_FLOAT_EQ(page->playerInfoCard->localPosition().x, playerTarget.x - d);
    EXPECT_FLOAT_EQ(page->opponentInfoCard->localPosition().x, opponentTarget.x + d);
    SetTimeScale(0.0f);   // the cards move in real time
    // Half a second is enough for the entry to finish. With the time scale at zero, a slide driven
    // by scaled time would not have moved at all.
    StepSeconds(0.5f);
    EXPECT_NEAR(page->playerInfoCard->localPosition().x, playerTarget.x, 0.01f);
    EXPECT_NEAR(page->opponentInfoCard->localPosition().x, opponentTarget.x, 0.01f);

    // The call starts the exit and returns its length in seconds, so the 0.4 seconds stepped next
    // outlast it.
    EXPECT_FLOAT_EQ(page->PlayEnterGameExitAnimation(), 0.35f);
    StepSeconds(0.4f);
    EXPECT_NEAR(page->playerInfoCard->localPosition().x, playerTarget.x - d, 0.01f);
    EXPECT_NEAR(page->opponentInfoCard->localPosition().x, opponentTarget.x + d, 0.01f);
}

TEST_F(UIPiPeiTest, TheOffscreenDistanceCountsTheWiderCard) {
    LogIn();
    UIPiPei* page = OpenMatchingPage();
    page->playerInfoCard->SetSizeDelta({400.0f, 600.0f});
    page->opponentInfoCard->SetSizeDelta({360.0f, 600.0f});
    // 1080 + 400 + 80. Using the opponent's narrower card would give 1520 and leave part of the
    // player's card in view.
    EXPECT_FLOAT_EQ(page->CardOffscreenDistance(), 1560.0f);
}

TEST_F(UIPiPeiTest, WithoutCardsTheExitReportsNoDuration) {
    LogIn();
    UIPiPei* page = OpenMatchingPage([](UIPiPei& p) {
        // Inactive cards are included, so neither keeps its name. The components themselves stay,
        // which shows that the page finds its cards by object name.
        for (UIRoleDataShow* card : p.gameObject()->GetComponentsInChildren<UIRoleDataShow>(true)) {
            card->gameObject()->SetName("别的卡片");
        }
    });
    EXPECT_FALSE(page->playerInfoCard);
    EXPECT_FALSE(page->opponentInfoCard);
    // With no card to move, the exit reports zero, so a caller that waits for the returned time
    // goes on at once.
    EXPECT_FLOAT_EQ(page->PlayEnterGameExitAnimation(), 0.0f);
}

TEST_F(UIPiPeiTest, PictureAfterTheEntryShowsBothCards) {
    LogIn([](PlayerNetworkInfo& info) {
        info.rankName = "00030002";
        info.rankStars = 2;
        info.totalWins = 3;
        info.totalLosses = 1;
    });
    OpenMatchingPage();
    StepSeconds(0.6f);
    const auto picture = Picture("matching");
    ASSERT_TRUE(picture);
    // The player's card is blue-framed on the left, the opponent's red-framed on the right.
    const engine::Color left = picture->GetPixel(540 - 280 - 150, 960 + 230);
    const engine::Color right = picture->GetPixel(540 + 280 + 150, 960 + 230);
    EXPECT_GT(left.b, left.r + 0.2f);
    EXPECT_GT(right.r, right.b + 0.2f);
    // The title is gold.
    int gold = 0;
    // Takes 101 samples along one line through the title. Letters cover only part of that line, so
    // a handful of gold hits is enough.
    for (int x = 340; x <= 740; x += 4) gold += pagetest::IsGold(*picture, x, 960 + 700) ? 1 : 0;
    EXPECT_GT(gold, 5);
}

}  // namespace
