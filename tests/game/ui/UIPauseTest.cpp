/*
 * Drives the pause page with presses and keys and checks what it shares with the match: the global
 * time scale, the game manager's loot and the page manager. Each test pauses through one helper
 * that stops time and then opens the page; loot added earlier appears as icons once it is open.
 * Continue or an outside press starts time again, unless the age gate holds it, while surrender
 * ends the match with time still stopped. The fixture owns most loot items because the manager is
 * handed raw pointers.
 */
#include "game/ui/UIPause.h"

#include "PageTestSupport.h"

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/match/GameManager.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/MatchPageTemplates.h"
#include "game/ui/UIGameFail.h"
#include "game/ui/UIPauseLootList.h"
#include "game/ui/UIPauseWeaponItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace game;
using engine::LogLevel;
using engine::Vector2;

namespace {

constexpr const char* BLUE_WEAPON_TEMPLATE = "Test/PauseBlueSpear";
constexpr const char* BLUE_WEAPON_ID = "测试蓝枪";

// Averages two opposite corners, 0 and 2, and drops z: corners (100, 200) and (300, 600) give
// (200, 400). The result is used as a screen point, so it relies on world and screen coordinates
// agreeing on the page's canvas.
Vector2 CentreOf(const engine::Transform* transform) {
    engine::Vector3 corners[4];
    static_cast<const engine::RectTransform*>(transform)->GetWorldCorners(corners);
    const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    return {centre.x, centre.y};
}

// One string serves as item id, name and weapon id. Whether it matches a weapon in the library
// decides if the icon's frame follows the weapon's grade or this quality.
std::shared_ptr<WeaponItemBase> Item(const std::string& weaponId, ItemQuality quality) {
    auto item = std::make_shared<WeaponItemBase>();
    item->itemId = weaponId;
    item->itemName = weaponId;
    item->weaponId = weaponId;
    item->quality = quality;
    return item;
}

class UIPauseTest : public pagetest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // Registered before the library lists the template's name. The blue grade differs from the
        // 普通 quality given to items with this id, so a frame shows which of the two decided it.
        engine::Templates::Register(BLUE_WEAPON_TEMPLATE, [](engine::GameObject& root) {
            auto* weapon = root.AddComponent<WeaponBase>();
            weapon->weaponId = BLUE_WEAPON_ID;
            weapon->grade = WeaponGrade::蓝色;
        });
        manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        auto library = std::make_shared<WeaponLibrarySO>();
        library->weapons = {BLUE_WEAPON_TEMPLATE};
        manager->weaponLibrary = library;
        StepFrames(1);
    }

    // As the HUD's pause button does it.
    UIPause* Pause() {
        // Time stops before the page opens, so the frame stepped below already runs at scale zero
        // and the page has to build itself without game time passing.
        engine::Time::SetTimeScale(0.0f);
        UIManager::Instance()->OpenPage<UIPause>();
        StepFrames(1);
        return LivePage<UIPause>();
    }
    // Covers both ways a page can be gone: no live page at all, or one whose object or a parent is
    // inactive.
    bool Shown() const {
        UIPause* page = LivePage<UIPause>();
        return page != nullptr && page->gameObject()->activeInHierarchy();
    }
    // Both halves land on the same point, so a button there can take it as a click.
    void Tap(Vector2 screen) {
        Press(screen);
        Release(screen);
    }
    // Reads the icons from the hierarchy instead of trusting IconCount(). Destroyed children stay
    // parented until the engine removes them, so without the skip a rebuilt list would yield old
    // and new icons together. An entry is null if a child lacks the component.
    static std::vector<UIPauseWeaponItem*> Icons(const UIPauseLootList& list) {
        std::vector<UIPauseWeaponItem*> icons;
        for (int i = 0; i < list.itemParent->childCount(); ++i) {
            engine::GameObject* child = list.itemParent->GetChild(i)->gameObject();
            if (!child->IsPendingDestroy()) icons.push_back(child->GetComponent<UIPauseWeaponItem>());
        }
        return icons;
    }

    GameManager* manager = nullptr;
    // Keeps the loot items alive. AddWeaponLoot and GainWeapon take raw pointers, so an item must
    // stay in here for as long as the manager or a list may read it.
    std::vector<std::shared_ptr<WeaponItemBase>> items;
};

TEST_F(UIPauseTest, PausingStopsTimeAndShowsBothEmptyLists) {
    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    for (const UIPauseLootList* list : {page->enemyLootList.get(), page->playerLootList.get()}) {
        ASSERT_NE(list, nullptr);
        // Placeholder and icon parent trade places: without loot the first is active and the
        // second is not, and the loot test checks the reverse for a filled list.
        EXPECT_TRUE(list->emptyDisplay->activeSelf());
        EXPECT_FALSE(list->itemParent->gameObject()->activeSelf());
        EXPECT_EQ(list->IconCount(), 0);
    }
    EXPECT_EQ(page->enemyLootList->titleText->text(), "敌方战利品");
    EXPECT_EQ(page->playerLootList->titleText->text(), "我方战利品");
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(UIPauseTest, LootIconsTakeTheirFrameFromTheWeaponsGradeElseFromTheItemsQuality) {
    // The first id is in the library, so its grade wins over the 普通 quality, which would give
    // white. The other two ids are not, so quality decides: 史诗 gives purple and 卓越 gives blue.
    items = {Item(BLUE_WEAPON_ID, ItemQuality::普通), Item("不在库中的武器", ItemQuality::史诗),
             Item("另一件", ItemQuality::卓越)};
    manager->AddWeaponLoot(GridFaction::Player, items[0].get());
    manager->AddWeaponLoot(GridFaction::Enemy, items[1].get());
    manager->AddWeaponLoot(GridFaction::Enemy, items[2].get());
    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    const std::vector<UIPauseWeaponItem*> player = Icons(*page->playerLootList);
    const std::vector<UIPauseWeaponItem*> enemy = Icons(*page->enemyLootList);
    ASSERT_EQ(player.size(), 1u);
    ASSERT_EQ(enemy.size(), 2u);
    EXPECT_FALSE(page->playerLootList->emptyDisplay->activeSelf());
    EXPECT_TRUE(page->playerLootList->itemParent->gameObject()->activeSelf());

    const UIPauseWeaponItem& icon = *player[0];
    ASSERT_NE(icon.blueGradeSprite, nullptr) << "the generated frames ship";
    EXPECT_EQ(icon.gradeImage->sprite(), icon.blueGradeSprite) << "grade 蓝色 of the library's weapon";
    EXPECT_EQ(enemy[0]->gradeImage->sprite(), enemy[0]->purpleGradeSprite) << "quality 史诗";
    EXPECT_EQ(enemy[1]->gradeImage->sprite(), enemy[1]->blueGradeSprite) << "quality 卓越";

    // Pointers to members let one table check both mappings: the number is cast to a grade and to
    // a quality in turn, and each result is compared with the named field of the same icon.
    struct Row {
        int value;
        std::shared_ptr<engine::Sprite> UIPauseWeaponItem::*byGrade;
        std::shared_ptr<engine::Sprite> UIPauseWeaponItem::*byQuality;
    };
    // The two scales agree for 0 and 1 and then part: 2 is blue as a grade but purple as a
    // quality, 3 is purple against orange, 4 is orange against blue. The value 7 stands for an
    // unknown one and must fall back to white on both.
    const Row rows[] = {
        {0, &UIPauseWeaponItem::whiteGradeSprite, &UIPauseWeaponItem::whiteGradeSprite},
        {1, &UIPauseWeaponItem::greenGradeSprite, &UIPauseWeaponItem::greenGradeSprite},
        {2, &UIPauseWeaponItem::blueGradeSprite, &UIPauseWeaponItem::purpleGradeSprite},
        {3, &UIPauseWeaponItem::purpleGradeSprite, &UIPauseWeaponItem::orangeGradeSprite},
        {4, &UIPauseWeaponItem::orangeGradeSprite, &UIPauseWeaponItem::blueGradeSprite},
        {7, &UIPauseWeaponItem::whiteGradeSprite, &UIPauseWeaponItem::whiteGradeSprite},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(icon.GetGradeSprite(static_cast<WeaponGrade>(row.value)), icon.*row.byGrade);
        EXPECT_EQ(icon.GetQualitySprite(static_cast<ItemQuality>(row.value)), icon.*row.byQuality);
    }
    // The set drops repeated pointers, so a size of five proves that no two fields share a sprite.
    // If they did, the pointer comparisons above could pass with the wrong frame.
    const std::set<engine::Sprite*> frames = {icon.whiteGradeSprite.get(), icon.greenGradeSprite.get(),
                                              icon.blueGradeSprite.get(), icon.purpleGradeSprite.get(),
                                              icon.orangeGradeSprite.get()};
    EXPECT_EQ(frames.size(), 5u) << "five different frames";
}

TEST_F(UIPauseTest, APressInsideThePanelKeepsThePageAndOneOutsideRunsTheMatchAgain) {
    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    // Includes a loot list and its empty placeholder, so a press on those counts as inside the
    // panel as well.
    const Vector2 insidePoints[] = {CentreOf(page->weapon.get()),
                                    CentreOf(page->enemyLootList->transform()),
                                    CentreOf(page->playerLootList->emptyDisplay->transform())};
    for (const Vector2& inside : insidePoints) {
        Tap(inside);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    }
    Tap({20.0f, 20.0f});
    EXPECT_FALSE(Shown());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(UIPauseTest, WithoutAnEventSystemAnyPressClosesThePage) {
    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    for (engine::EventSystem* events : engine::FindObjectsOfType<engine::EventSystem>(true)) events->SetEnabled(false);
    // The same spot keeps the page open in the test before this one. With the event systems
    // disabled it closes the page, and does so on the press, as no release follows.
    Press(CentreOf(page->weapon.get()));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(UIPauseTest, ContinueRunsTheMatchAgain) {
    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    // Goes through a screen position instead of calling the button, so anything covering the
    // button would make this fail.
    Tap(CentreOf(page->continuegame_bn->transform()));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(UIPauseTest, ContinueKeepsTheAgeGatesHold) {
    app().RunBootHooks();   // the platform wrapper, its check not passed: gameplay stays held
    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    // Pressing the button directly keeps the result independent of whatever the boot hooks may
    // have put on screen. The page must still close; just the restart of time is held back.
    page->continuegame_bn->Press();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(UIPauseTest, SurrenderLosesTheMatchAndNoLaterPressStartsTimeAgain) {
    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    Tap(CentreOf(page->endgame_bn->transform()));
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_TRUE(UIManager::Instance()->IsPageOpen<UIGameFail>());
    EXPECT_FALSE(Shown()) << "the pause page goes with the surrender";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Presses outside the pause panel; each slides off before its release, so nothing on the
    // defeat page takes a click.
    for (const Vector2 point : {Vector2{30.0f, 1000.0f}, Vector2{1050.0f, 1500.0f}}) {
        Press(point);
        Move({540.0f, 300.0f});
        Release({540.0f, 300.0f});
    }
    // An outside press sets the scale to 1 while the pause page is up. If the page still listened
    // after the surrender, these presses would run the match behind the defeat page.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the match stays stopped behind the result";
    ASSERT_TRUE(UIManager::Instance()->IsPageOpen<UIGameFail>());
    // Uses the pointer taken before the surrender, so it relies on the closed page being hidden
    // and not destroyed. A second surrender must pass without logging an error.
    page->endgame_bn->Press();   // once per match
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(UIPauseTest, TheTestKeyAddsLootOnlyWithTheDeveloperKeys) {
    auto library = std::make_shared<ItemLibrarySO>();
    items = {Item(BLUE_WEAPON_ID, ItemQuality::普通)};
    // The null entry comes first on purpose: it has to be left out of the draw, or the scripted
    // 0.0 below would land on it instead of the item.
    library->items = {nullptr, items[0]};
    manager->weaponitemLibrary = library;

    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    engine::Input::InjectKeyDown(engine::KeyCode::Q);
    StepFrames(1);
    EXPECT_TRUE(manager->PlayerWeaponLoot().empty());
    EXPECT_TRUE(manager->EnemyWeaponLoot().empty());
    EXPECT_EQ(page->playerLootList->IconCount() + page->enemyLootList->IconCount(), 0) << "inert by default";

    // Destroying the first page and stepping a frame lets Pause build a fresh one, which starts
    // with the setting already in place.
    engine::Object::Destroy(page->gameObject());
    StepFrames(1);
    engine::Settings::Set(GameManager::DeveloperKeysSetting, "true");
    page = Pause();
    ASSERT_NE(page, nullptr);
    ScriptRandom({0.0, 0.25});   // the only item; below 0.5: the player's
    // Q is still down from the first half, so it has to go up before another key-down can count as
    // a new press.
    engine::Input::InjectKeyUp(engine::KeyCode::Q);
    engine::Input::InjectKeyDown(engine::KeyCode::Q);
    StepFrames(1);
    ASSERT_EQ(manager->PlayerWeaponLoot().size(), 1u);
    // Compared by address: the loot holds the library's own item, not a copy of it.
    EXPECT_EQ(manager->PlayerWeaponLoot()[0], items[0].get());
    EXPECT_EQ(page->playerLootList->IconCount(), 1) << "the list shows it at once";
    EXPECT_TRUE(manager->EnemyWeaponLoot().empty());

    // An empty library leaves nothing to draw, so the key must end in a warning with the loot
    // still at one.
    manager->weaponitemLibrary = std::make_shared<ItemLibrarySO>();
    engine::Input::InjectKeyUp(engine::KeyCode::Q);
    engine::Input::InjectKeyDown(engine::KeyCode::Q);
    StepFrames(1);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "武器道具库中没有可供测试的武器。"));
    EXPECT_EQ(manager->PlayerWeaponLoot().size(), 1u);
}

TEST_F(UIPauseTest, GainingLootAtTheCapChangesNothing) {
    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    items = {Item("一号", ItemQuality::普通)};
    // The same item is added each time, so duplicates count towards the cap. The loop follows the
    // constant while the checks expect 10, so a change of the cap needs both adjusted.
    for (int i = 0; i < GameManager::MaxWeaponFragmentDropsPerFaction; ++i) page->GainWeapon(GridFaction::Enemy, items[0].get());
    EXPECT_EQ(page->enemyLootList->IconCount(), 10);
    // An eleventh item and a null one are both tried on the full list, and neither may alter the
    // manager's loot or the icons shown.
    page->GainWeapon(GridFaction::Enemy, items[0].get());
    page->GainWeapon(GridFaction::Enemy, nullptr);
    EXPECT_EQ(manager->EnemyWeaponLoot().size(), 10u);
    EXPECT_EQ(page->enemyLootList->IconCount(), 10);
    StepFrames(1);
    // IconCount() is the list's own answer; counting the hierarchy too shows that repeated
    // rebuilding left no stale icons behind.
    EXPECT_EQ(Icons(*page->enemyLootList).size(), 10u) << "the rebuilt icons replace the old ones";
}

}  // namespace

namespace {

TEST_F(UIPauseTest, PictureOfThePausePageWithABlueFramedLootIcon) {
    items = {Item(BLUE_WEAPON_ID, ItemQuality::普通)};
    // Set before the page opens, so the picture is known by the time the list builds its icon.
    items[0]->icon = "Art/Weapons/DoubleMaces";
    manager->AddWeaponLoot(GridFaction::Player, items[0].get());
    UIPause* page = Pause();
    ASSERT_NE(page, nullptr);
    StepFrames(1);
    const auto picture = Picture("pause-page");
    ASSERT_NE(picture, nullptr);
    const std::vector<UIPauseWeaponItem*> icons = Icons(*page->playerLootList);
    ASSERT_EQ(icons.size(), 1u);
    engine::Vector3 corners[4];
    static_cast<const engine::RectTransform*>(icons[0]->transform())->GetWorldCorners(corners);
    // Corners 0 and 1 are the ends of the left edge. With both at x 100, and y at 200 and 300, the
    // sampled pixel is (105, 250).
    const int frameX = static_cast<int>(corners[0].x) + 5;   // inside the frame's left edge
    const int middleY = static_cast<int>((corners[0].y + corners[1].y) / 2.0f);
    const engine::Color frame = picture->GetPixel(frameX, middleY);
    EXPECT_GT(frame.b, 0.8f);
    // The low red is what rules out a white frame, which would pass the blue check alone.
    EXPECT_LT(frame.r, 0.35f);
    const engine::Color shade = picture->GetPixel(10, 10);
    EXPECT_LT(shade.r + shade.g + shade.b, 0.8f) << "the dim root over the scene";
}

}  // namespace
