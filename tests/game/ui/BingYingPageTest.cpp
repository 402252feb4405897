/*
 * Tests the barracks page through the HUD that holds it, along with the developer panel that adds
 * units to the bag. The fixture deals a small hero card pool, then finds the panel and its button
 * under the HUD; tests press that button and read texts, sprites and active flags from the page.
 * HeroCardPoolRuntime is the shared state: draws, returns and new deals go through its static
 * calls, and an open page follows them through its Changed event. The second fixture switches the
 * developer setting on before the common set-up runs, so the extra panel exists.
 */
#include "game/ui/BingYingPage.h"

#include "HudTestSupport.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/YingLing.h"
#include "game/match/CharacterLibrarySO.h"
#include "game/match/BagSlot.h"
#include "game/match/GameManager.h"
#include "game/match/HeroCardPoolRuntime.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/TemplatePrototypes.h"
#include "game/ui/AvatarConfigSO.h"
#include "game/ui/BingYingGridItem.h"
#include "game/ui/BingYingPageTemplates.h"
#include "game/ui/CharacterBagTestPanel.h"
#include "game/ui/CharacterPortraitConfigSO.h"
#include "game/ui/GameInUI.h"
#include "game/ui/OnceChooseItem.h"
#include "game/ui/TuJianItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/RenderService.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace game;

namespace {

// The order matters: the tests expect the hero of DECK[i] in cell i. The same paths serve as pool
// entries and as keys for TemplatePrototypes::Find.
const std::vector<std::string> DECK = {"Characters/Heroes/AoBing", "Characters/Heroes/NeZha", "Characters/Heroes/YangJian"};
// Two cards each is the least that shows every state of a cell: x2 when full, x1 after one draw,
// and the used-up marker after the second.
constexpr int CARDS_EACH = 2;

class BingYingPageTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failed base set-up would
        // otherwise run on into the use of hud.
        if (HasFatalFailure()) return;
        // The cards are dealt while the page is still closed, so the first opening already has
        // three heroes to list.
        Deal(DECK);
        engine::Transform* panel = hud->transform()->Find(BingYingPageTemplates::HudBarracksPanel);
        ASSERT_NE(panel, nullptr);
        page = panel->gameObject()->GetComponent<BingYingPage>();
        engine::Transform* button = hud->transform()->Find(BingYingPageTemplates::HudBarracksButton);
        ASSERT_NE(button, nullptr);
        openButton = button->gameObject()->GetComponent<engine::Button>();
    }
    // Every hero gets the same weight and the same number of cards, so the total is 2 * 3 = 6 for
    // the whole deck and 2 for a single hero. A second call during a test replaces the pool that
    // was dealt before.
    static void Deal(const std::vector<std::string>& heroes) {
        std::vector<PlacedItemEntry> entries;
        for (const std::string& path : heroes) entries.push_back({path, 1.0f});
        const int total = CARDS_EACH * static_cast<int>(heroes.size());
        HeroCardPoolRuntime::InitializeForMatch(entries, CARDS_EACH, CARDS_EACH, total);
    }
    // With a single candidate the draw has no choice, so a success takes a card of exactly this
    // hero. The drawn path is dropped and only the success is passed on; callers assert it,
    // because the counts they check next depend on it.
    static bool Draw(const std::string& hero) {
        std::string drawn;
        return HeroCardPoolRuntime::TryDraw({{hero, 1.0f}}, drawn);
    }
    // The index is not checked here. The tests stay within the three cells that the first opening
    // of the page gives them.
    BingYingGridItem& Cell(int index) const { return *page->GridItems()[static_cast<size_t>(index)]; }
    // Reads the flag of the object that carries the component, so that a hidden text can be told
    // from a text with old content.
    static bool Shown(const engine::Component* part) { return part->gameObject()->activeSelf(); }

    // Both pointers lead into the HUD's objects; the fixture does not own them.
    BingYingPage* page = nullptr;
    engine::Button* openButton = nullptr;
};

TEST_F(BingYingPageTest, TheHudButtonOpensTheDeckWithIconsAndCounts) {
    EXPECT_FALSE(page->gameObject()->activeSelf()) << "hidden until opened";
    openButton->Press();
    ASSERT_TRUE(page->gameObject()->activeSelf());
    ASSERT_EQ(page->GridItems().size(), DECK.size());
    const auto icons = AvatarConfigSO::TryLoad();
    for (size_t i = 0; i < DECK.size(); ++i) {
        SCOPED_TRACE(DECK[i]);
        const BingYingGridItem& cell = Cell(static_cast<int>(i));
        // The expected sprite comes from the same lookup the page is meant to use. Two null
        // sprites would compare equal, so the next line also rules out a missing icon.
        EXPECT_EQ(cell.iconImg->sprite(), AvatarConfigSO::HeroIcon(icons.get(), *TemplatePrototypes::Find(DECK[i])));
        EXPECT_NE(cell.iconImg->sprite(), nullptr);
        EXPECT_EQ(cell.countText->text(), "x2");
        EXPECT_TRUE(Shown(cell.countText.get()));
        EXPECT_FALSE(cell.useEndShow->activeSelf());
    }
    EXPECT_TRUE(page->startChooseItem->showPage->activeSelf()) << "the deck is the start tab";
    page->Close();
    EXPECT_FALSE(page->gameObject()->activeSelf());
}

// Calls SetItem on the cell directly, which allows a count such as -2 without having to bring the
// pool into that state.
TEST_F(BingYingPageTest, ACellShowsTheMarkerInsteadOfACountWhenNoneIsLeft) {
    openButton->Press();
    struct Row {
        const char* name;
        int count;
        bool countShown;
    } rows[] = {{"cards left", 3, true}, {"none left", 0, false}, {"a negative count", -2, false}};
    // The page's own icon is reused for every row, so that only the count differs between them.
    const std::shared_ptr<engine::Sprite> icon = Cell(0).iconImg->sprite();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Cell(0).SetItem(icon, row.count);
        EXPECT_TRUE(Shown(Cell(0).iconImg.get()));
        EXPECT_EQ(Shown(Cell(0).countText.get()), row.countShown);
        // The marker and the count exclude each other: exactly one of them is visible for any
        // count, and zero or less selects the marker.
        EXPECT_EQ(Cell(0).useEndShow->activeSelf(), !row.countShown);
        if (row.countShown) {
            EXPECT_EQ(Cell(0).countText->text(), "x3");
        }
    }
    // The count is positive here, so the missing sprite alone must hide the icon.
    Cell(0).SetItem(nullptr, 1);
    EXPECT_FALSE(Shown(Cell(0).iconImg.get())) << "no icon given, none shown";
}

// Follows one hero's count through 2, 1, 0 and back to 1 while the page is open, then repeats a
// draw with the page closed. No refresh is called by hand, so the texts can only change through
// the pool's event or through opening.
TEST_F(BingYingPageTest, DrawsAndReturnsShowAtOnceWhileOpenAndNotWhileClosed) {
    openButton->Press();
    ASSERT_TRUE(Draw(DECK[1]));
    EXPECT_EQ(Cell(1).countText->text(), "x1");
    // The second draw takes the last of the two cards, which swaps the count for the marker.
    ASSERT_TRUE(Draw(DECK[1]));
    EXPECT_TRUE(Cell(1).useEndShow->activeSelf());
    EXPECT_FALSE(Shown(Cell(1).countText.get()));
    // The pool takes the card back by its prototype, not by its path. The count goes from 0 to 1,
    // so the marker has to give way to the text again.
    HeroCardPoolRuntime::Return(TemplatePrototypes::Find(DECK[1]));
    EXPECT_EQ(Cell(1).countText->text(), "x1");
    EXPECT_FALSE(Cell(1).useEndShow->activeSelf());

    // Taken while the page listens. Closing must remove exactly one listener, and the same number
    // must be reached again after reopening.
    const size_t listening = HeroCardPoolRuntime::Changed().Count();
    page->Close();
    EXPECT_EQ(HeroCardPoolRuntime::Changed().Count(), listening - 1);
    ASSERT_TRUE(Draw(DECK[0]));
    // The pool already holds one card here; the cell still has the text from before closing.
    EXPECT_EQ(Cell(0).countText->text(), "x2") << "a closed panel hears nothing";
    // Opening has to read the pool afresh, because the draw made in between was not heard.
    page->Open();
    EXPECT_EQ(Cell(0).countText->text(), "x1");
    // Toggles the object directly instead of through Close and Open. Subscribing and unsubscribing
    // must stay paired on this path too, or one draw would refresh the page more than once.
    page->gameObject()->SetActive(false);
    page->gameObject()->SetActive(true);
    EXPECT_EQ(HeroCardPoolRuntime::Changed().Count(), listening) << "never subscribed twice";
}

TEST_F(BingYingPageTest, ExtraCellsAreBlankAndAnEmptyDeckClearsThem) {
    openButton->Press();
    // A new deal while the page is open: one hero is left for three existing cells. DECK[2] has to
    // move up into cell 0, and the other two cells must lose the icon, count and marker of their
    // earlier heroes.
    Deal({DECK[2]});
    ASSERT_EQ(page->GridItems().size(), DECK.size()) << "cells are reused, never destroyed";
    EXPECT_EQ(Cell(0).iconImg->sprite(), AvatarConfigSO::HeroIcon(AvatarConfigSO::TryLoad().get(), *TemplatePrototypes::Find(DECK[2])));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Shown(Cell(i).iconImg.get()));
        EXPECT_FALSE(Shown(Cell(i).countText.get()));
        EXPECT_FALSE(Cell(i).useEndShow->activeSelf());
    }
    // An empty pool must blank cell 0 as well. The refresh is called by hand, so this check does
    // not rest on whether an empty deal is announced.
    HeroCardPoolRuntime::InitializeForMatch({}, 1, 1, 0);
    page->RefreshDisplay();
    EXPECT_FALSE(Shown(Cell(0).iconImg.get()));
}

// The detail area must be filled for the first hero of the roster as soon as the page opens,
// without any click on an entry.
TEST_F(BingYingPageTest, TheCodexListsTheRosterAndFillsTheDetailArea) {
    openButton->Press();
    const std::shared_ptr<const CharacterLibrarySO> roster = GameManager::Instance()->characterLibrary;
    ASSERT_NE(roster, nullptr);
    // The page's list is the roster in the same order, which lets the entries below be matched to
    // heroes by index.
    ASSERT_EQ(page->yingLings, roster->characters);
    ASSERT_EQ(page->TuJianItems().size(), roster->characters.size());
    // The skill fields belong to YingLing, so the prototype has to be cast before its texts can be
    // compared.
    const auto* first = dynamic_cast<const YingLing*>(TemplatePrototypes::Find(roster->characters[0]));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page->tuJian_heroName->text(), first->ItemName);
    EXPECT_EQ(page->tujian_name->text(), first->skillName);
    EXPECT_EQ(page->tujian_description->text(), first->skillDescripts);
    const auto portraits = CharacterPortraitConfigSO::TryLoad();
    ASSERT_NE(portraits, nullptr);
    EXPECT_EQ(page->selectedHeroImage->sprite(), portraits->GetPortrait(first->Id));
    EXPECT_TRUE(page->selectedHeroImage->enabled());

    // A click on the third entry shows its hero.
    const auto* third = dynamic_cast<const YingLing*>(TemplatePrototypes::Find(roster->characters[2]));
    // The tabs are siblings under one parent. Every tab except the start tab is pressed, which
    // brings the codex up without relying on the order of the tabs.
    const auto tabs = page->startChooseItem->transform()->parent()->gameObject()->GetComponentsInChildren<OnceChooseItem>();
    for (OnceChooseItem* tab : tabs) {
        if (tab != page->startChooseItem.get()) tab->chooseBtn->Press();
    }
    page->TuJianItems()[2]->button->Press();
    EXPECT_EQ(page->tuJian_heroName->text(), third->ItemName);
    EXPECT_EQ(page->TuJianItems()[2]->img1->sprite(), page->GetHeroAvatar(third));
}

// Covers three sources of a missing text: a blank string, a roster place without a hero, and an
// entry that was never given a hero.
TEST_F(BingYingPageTest, BlankSkillTextsAndAbsentHeroesShowNone) {
    EXPECT_EQ(BingYingPage::GetDisplayText(""), "无");
    EXPECT_EQ(BingYingPage::GetDisplayText(" \t\n"), "无");
    // A blank made of several bytes counts as blank too, so testing for ASCII white space alone
    // would not be enough.
    EXPECT_EQ(BingYingPage::GetDisplayText("\xE3\x80\x80"), "无");
    // A text with any visible character comes back unchanged, with its outer blanks kept.
    EXPECT_EQ(BingYingPage::GetDisplayText(" 冰 "), " 冰 ");

    openButton->Press();
    auto* hero = dynamic_cast<YingLing*>(TemplatePrototypes::Find(page->yingLings[0]));
    ASSERT_NE(hero, nullptr);
    // Copied now, since the roster path that leads to this hero is cleared further down.
    const std::string name = hero->ItemName;
    hero->skillDescripts = "   ";
    // The edit above went into the prototype itself; the entries have to be set up again before
    // the detail area shows it.
    page->InitTuJian();
    EXPECT_EQ(page->tujian_description->text(), "无");
    EXPECT_EQ(page->tuJian_heroName->text(), name);

    // An absent first hero: its entry hides and keeps what it stored, which the detail area shows.
    page->yingLings[0].clear();
    // Moves the detail area to the second hero first. The first hero's name can then only come
    // back because InitTuJian chooses the first entry again.
    page->TuJianItems()[1]->ChooseThis();
    page->InitTuJian();
    EXPECT_FALSE(page->TuJianItems()[0]->gameObject()->activeSelf());
    EXPECT_EQ(page->tuJian_heroName->text(), name);

    // An entry never filled shows none in every text and no portrait.
    engine::GameObject* fresh = engine::Templates::Instantiate(BingYingPageTemplates::TuJianEntry, page->tuJianItemParent.get());
    ASSERT_NE(fresh, nullptr);
    // Choosing an entry writes into the page's detail area. The earlier hero's name, texts and
    // portrait must all be replaced, not left standing.
    fresh->GetComponent<TuJianItem>()->ChooseThis();
    EXPECT_EQ(page->tuJian_heroName->text(), "无");
    EXPECT_EQ(page->tujian_name->text(), "无");
    EXPECT_EQ(page->tujian_description->text(), "无");
    EXPECT_FALSE(page->selectedHeroImage->enabled());
}

TEST_F(BingYingPageTest, ATabShowsItsPageAndHidesTheOther) {
    openButton->Press();
    std::vector<OnceChooseItem*> tabs = page->startChooseItem->transform()->parent()->gameObject()->GetComponentsInChildren<OnceChooseItem>();
    ASSERT_EQ(tabs.size(), 2u);
    OnceChooseItem* deck = page->startChooseItem.get();
    // The search may return the two tabs in either order, so the codex is found as the one that is
    // not the start tab.
    OnceChooseItem* codex = tabs[0] == deck ? tabs[1] : tabs[0];
    // Begins with the codex because the deck is already chosen after opening; a first press on the
    // deck would change nothing. The sequence then covers the way back and a repeated choice.
    const OnceChooseItem* order[] = {codex, deck, codex};
    for (const OnceChooseItem* chosen : order) {
        const_cast<OnceChooseItem*>(chosen)->chooseBtn->Press();
        for (const OnceChooseItem* tab : {deck, codex}) {
            const bool isChosen = tab == chosen;
            EXPECT_EQ(tab->showPage->activeSelf(), isChosen);
            EXPECT_EQ(tab->chooseShow->activeSelf(), isChosen);
            EXPECT_EQ(tab->chooseHide->activeSelf(), !isChosen);
        }
    }
    // The last press left the codex chosen, so the deck can only be visible below if opening
    // resets the choice.
    page->Close();
    page->Open();
    EXPECT_TRUE(deck->showPage->activeSelf()) << "opening chooses the start tab again";
}

// This fixture does not set the developer setting, and the search must then find no panel at all.
TEST_F(BingYingPageTest, TheTestPanelIsNotBuiltWithoutDeveloperKeys) {
    EXPECT_TRUE(engine::FindObjectsOfType<CharacterBagTestPanel>(true).empty());
}

TEST_F(BingYingPageTest, PictureOfTheDeckWithAUsedUpCell) {
    openButton->Press();
    // Both cards of the middle hero are drawn, so cell 1 shows the marker while its neighbour,
    // cell 0, still shows a count.
    ASSERT_TRUE(Draw(DECK[1]));
    ASSERT_TRUE(Draw(DECK[1]));
    StepFrames(1);
    const auto picture = world().Service<engine::RenderService>().RenderToTexture();
    ASSERT_NE(picture, nullptr);
    picture->SavePNG(tempDir() + "/barracks_deck.png");
    // The marker's red letters show on the used-up cell and not on the one beside it.
    const auto redPixels = [&](const BingYingGridItem& cell) {
        // Counts inside a box around the cell's centre on the screen: 141 pixels wide and 61 high,
        // 8601 in all.
        const engine::Vector2 centre = ScreenCentre(cell.transform());
        int count = 0;
        for (int y = -30; y <= 30; ++y) {
            for (int x = -70; x <= 70; ++x) {
                // Channels are fractions of 1, for example 0xE2 = 226 and 226 / 255 = 0.886. The
                // tolerance of 0.06 is about 15 steps of 255 for each channel, and all three must
                // match for a pixel to count.
                const engine::Color c = picture->GetPixel(static_cast<int>(centre.x) + x, static_cast<int>(centre.y) + y);
                // The marker's letters: #E2513C.
                if (std::abs(c.r - 0.886f) < 0.06f && std::abs(c.g - 0.318f) < 0.06f && std::abs(c.b - 0.235f) < 0.06f) ++count;
            }
        }
        return count;
    };
    // The two limits lie well apart, so a few stray pixels of a similar colour do not decide the
    // result.
    EXPECT_GT(redPixels(Cell(1)), 100);
    EXPECT_LT(redPixels(Cell(0)), 20);
    // KORM_PAGE_PICTURES keeps a copy of the deck and the codex for a look by eye.
    if (const char* keep = std::getenv("KORM_PAGE_PICTURES"); keep != nullptr && *keep != '\0') {
        // Reached only when the variable is set and not empty; its value is used as the target
        // directory.
        picture->SavePNG(std::string(keep) + "/barracks_deck.png");
        for (OnceChooseItem* tab : page->startChooseItem->transform()->parent()->gameObject()->GetComponentsInChildren<OnceChooseItem>()) {
            if (tab != page->startChooseItem.get()) tab->chooseBtn->Press();
        }
        // The codex was chosen just above, so a frame has to pass before the second picture is
        // rendered.
        StepFrames(1);
        world().Service<engine::RenderService>().RenderToTexture()->SavePNG(std::string(keep) + "/barracks_codex.png");
    }
}

// The panel with developer keys: a unit of any id and level into the bag.
class CharacterBagTestPanelTest : public BingYingPageTest {
protected:
    void SetUp() override {
        // Must come before the base set-up, which starts the game with these settings; added
        // later, the panel would not be there to find.
        extraSettings.push_back({GameManager::DeveloperKeysSetting, "true"});
        BingYingPageTest::SetUp();
        if (HasFatalFailure()) return;
        const auto panels = engine::FindObjectsOfType<CharacterBagTestPanel>(true);
        ASSERT_EQ(panels.size(), 1u);
        panel = panels[0];
        openButton->Press();
    }
    // Works the panel as a user would, with two inputs and a press, and returns the message. The
    // text is read straight after the press, so the panel has to answer within that call. It needs
    // resultText to be set.
    std::string Add(const std::string& id, const std::string& level) {
        panel->characterIdInput->SetText(id);
        panel->levelInput->SetText(level);
        panel->addButton->Press();
        return panel->resultText->text();
    }
    // Compares with the panel's own configured colour, so a different colour scheme does not break
    // the tests.
    bool InFailureColour() const { return panel->resultText->color() == panel->failureColor; }

    CharacterBagTestPanel* panel = nullptr;
};

TEST_F(CharacterBagTestPanelTest, EachRefusalHasItsMessage) {
    auto* hero = dynamic_cast<CommonAndHeChengBase*>(TemplatePrototypes::Find(DECK[0]));
    ASSERT_NE(hero, nullptr);
    // Set on the prototype so that the range in the messages is fixed at 1-5, whatever the hero
    // ships with.
    hero->maxLevel = 5;
    const std::string id = hero->Id;
    // The level must be a whole number from its first to its last character: 1.5 and 2级 are
    // refused, not cut down to 1 and 2. The range is closed, so with a maximum of 5 both 0 and 6
    // lie just outside.
    struct Row {
        const char* name;
        std::string id;
        std::string level;
        std::string expected;
    } rows[] = {
        {"empty id", "  ", "1", "失败：请输入角色ID"},
        {"empty level", id, " ", "失败：等级必须是整数"},
        {"a fraction", id, "1.5", "失败：等级必须是整数"},
        {"letters after the number", id, "2级", "失败：等级必须是整数"},
        {"unknown id", "无名氏", "1", "失败：找不到角色ID“无名氏”"},
        {"above the maximum", id, "6", "失败：等级范围为 1-5"},
        {"zero", id, "0", "失败：等级范围为 1-5"},
        {"negative", id, "-1", "失败：等级范围为 1-5"},
    };
    EXPECT_EQ(panel->resultText->text(), "") << "the result starts empty";
    // A refusal must leave the bag alone, so the free slots are compared before and after all
    // rows.
    const int emptyBefore = GameManager::Instance()->playerItemGridParent->EmptySlotCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Add(row.id, row.level), row.expected);
        EXPECT_TRUE(InFailureColour());
    }
    EXPECT_EQ(GameManager::Instance()->playerItemGridParent->EmptySlotCount(), emptyBefore);
}

TEST_F(CharacterBagTestPanelTest, AUnitGoesIntoTheBagAtItsLevelUntilTheBagIsFull) {
    PlayerItemGridParent* bag = GameManager::Instance()->playerItemGridParent.get();
    ASSERT_NE(bag, nullptr);
    const std::string id = TemplatePrototypes::Find(DECK[1])->Id;
    int added = 0;
    // The cap of 40 ends the loop if an add reports success without ever using up a slot.
    while (bag->EmptySlotCount() > 0 && added < 40) {
        // Blanks around the id and the level are ignored, and the message shows both without them.
        ASSERT_EQ(Add(" " + id + " ", " 2 "), "成功：" + id + " Lv.2 已加入背包");
        EXPECT_EQ(panel->resultText->color(), panel->successColor);
        ++added;
    }
    ASSERT_GT(added, 0);
    int found = 0;
    for (const auto& slot : bag->Slots()) {
        // A slot can be null or empty, or hold something that is not a unit of this kind; all of
        // these are skipped.
        const auto* unit = slot && slot->CurrentItem() ? dynamic_cast<const CommonAndHeChengBase*>(slot->CurrentItem()) : nullptr;
        if (unit == nullptr || unit->Id != id) continue;
        EXPECT_EQ(unit->level, 2);
        EXPECT_EQ(unit->Faction, GridFaction::Player);
        ++found;
    }
    // A lower bound, because the bag's content before the loop was not checked. Each successful
    // add must still be there, not merged into another unit.
    EXPECT_GE(found, added);
    // This message has no failure prefix, unlike the others, but it must still use the failure
    // colour.
    EXPECT_EQ(Add(id, "1"), "背包已满");
    EXPECT_TRUE(InFailureColour());
}

// Takes the parts away one by one, which also fixes the order of the checks: the library is asked
// for before the bag.
TEST_F(CharacterBagTestPanelTest, MissingLibraryBagOrResultTextAreReported) {
    GameManager* manager = GameManager::Instance();
    const std::string id = TemplatePrototypes::Find(DECK[1])->Id;
    // Keeps the library alive and at hand after the manager's pointer is cleared, so the panel can
    // be given it below.
    const auto library = manager->characterLibrary;
    manager->playerItemGridParent = nullptr;
    EXPECT_EQ(Add(id, "1"), "失败：玩家背包未初始化");
    manager->characterLibrary = nullptr;
    EXPECT_EQ(Add(id, "1"), "失败：角色查询表未配置");
    // The manager has no library now, so the lookup must use the panel's. It succeeds, and the bag
    // is the next thing found missing.
    panel->characterLibrary = library;
    EXPECT_EQ(Add(id, "1"), "失败：玩家背包未初始化") << "the panel's own library serves";

    // Without a text to write to, the message must go to the log. Add cannot be used here because
    // it reads resultText.
    panel->resultText = nullptr;
    // An empty id is refused even with no bag, so this message does not depend on what was removed
    // above.
    panel->characterIdInput->SetText("");
    panel->addButton->Press();
    EXPECT_TRUE(logs().Contains("[角色背包测试] 失败：请输入角色ID"));
}

}  // namespace
