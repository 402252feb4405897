/*
 * Runs the battle scene headless, frame by frame, and checks the board, the start of the match,
 * the bag and its refresh button, floating texts and the loss page. Time is part of the checks:
 * the board is built on the first frame, the roads, both escorted heroes and the starting coin
 * come on the second, and the battle starts once the player's hero has walked its road. Most tests
 * go through the fixture's LoadScene, which already spends the first frame, and step on from
 * there. Player input is injected as pointer events at screen points worked out from the positions
 * of cells, slots and buttons.
 */
#include "game/scenes/KORMScene.h"

#include "game/GameContent.h"
#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/ADouController.h"
#include "game/match/BagSlot.h"
#include "game/match/DamageTextManager.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/RefreshItemButton.h"
#include "game/online/GameData.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/UIGameFail.h"
#include "game/ui/UIManager.h"
#include "tests/support/EngineFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <string>

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;
using game::GridMap;

namespace {

// No scene is loaded in SetUp, so a test can still choose the map or move the asset root, both of
// which must happen before the scene loads.
class KORMSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
    // Warnings besides the one of a hero deck dealt from a hero group without heroes, which the
    // shipped bag has until heroes join it.
    // The deck's own notes on its size are expected: it is dealt from however many hero kinds ship.
    int UnexpectedWarnings() {
        // The known warnings are subtracted from the total, so 0 means that nothing else was
        // warned about. This holds as long as the two texts appear only in warnings and never
        // together in one line; otherwise the count would come out too low.
        return logs().Count(LogLevel::Warning) - logs().CountContaining("英雄牌库初始化失败") -
               logs().CountContaining("英雄牌库总数");
    }
    // Loads the scene and runs its first frame, on which the board is built.
    GridMap* LoadScene() {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The
        // result is null when the scene has no GridMap.
        EXPECT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
        StepFrames(1);
        return engine::FindObjectOfType<GridMap>();
    }
    // The first cell of the map, by columns then rows, of this kind and side.
    static bool FindCell(const GridMap& board, GridCellType type, GridFaction side, int& column, int& row) {
        // The board must have its map data, which is used unchecked. Kind and side must both
        // match. On success column and row stay at the cell found; on a miss they are left past
        // the end, for a 10 by 12 map at 10 and 12, and must not be used.
        const game::GridMapData* map = board.GetGridMapData();
        for (column = 0; column < map->Width(); ++column) {
            for (row = 0; row < map->Height(); ++row) {
                if (board.GetCellData(column, row) == game::GridCellData(type, side)) return true;
            }
        }
        return false;
    }
};

TEST_F(KORMSceneTest, BuildsTheBoardOfTheProfilesMap) {
    // The id has to be set before the load, because the board picks its map while the scene
    // starts. The name expected below belongs to this id.
    game::GameData::Instance()->SetCurrentMapId(2);
    GridMap* board = LoadScene();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->GetGridMapData(), nullptr);
    EXPECT_EQ(board->GetGridMapData()->name(), "回环山道");
    // All 10 × 12 = 120 cells need a view; the test stops at the first one without and names it.
    for (int c = 0; c < 10; ++c) {
        for (int r = 0; r < 12; ++r) ASSERT_NE(board->GetCellView(c, r), nullptr) << c << "," << r;
    }
    EXPECT_NE(engine::Camera::main(), nullptr);
    // The object's name is a fixed prefix followed by the name of the map, so this also shows that
    // the picture belongs to the same map as the data.
    EXPECT_NE(engine::GameObject::Find("MapVisual_回环山道"), nullptr);
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    EXPECT_EQ(UnexpectedWarnings(), 0) << logs().Dump();
}

TEST_F(KORMSceneTest, TheMatchManagerStartsWithTheSceneAndItsMusicAndLibraries) {
    LoadScene();
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->ItemLibrary(), nullptr);
    EXPECT_NE(manager->WeaponitemLibrary(), nullptr);
    EXPECT_NE(manager->WeaponLibrary(), nullptr);
    EXPECT_TRUE(engine::Templates::Exists(manager->WeaponFragmentDropPrefab())) << "fragment drops show a pickup";
    // Only one frame has run, so the heroes have not set out and the battle cannot have started.
    EXPECT_FALSE(manager->IsBattleStarted());
    EXPECT_FALSE(manager->IsGameOver());
    ASSERT_TRUE(game::MusicController::HasInstance());
    const engine::AudioSource* music = game::MusicController::Instance()->BackgroundChannel();
    ASSERT_NE(music->clip(), nullptr);
    EXPECT_EQ(music->clip()->name(), "bgm_battle");
    EXPECT_TRUE(music->isPlaying());
    const game::AudioManager* clips = game::AudioManager::Instance();
    EXPECT_NE(clips->JiFaEntrance, nullptr);
    EXPECT_NE(clips->CharacterPlacement, nullptr);
    EXPECT_NE(clips->DefeatSound, nullptr);
}

TEST_F(KORMSceneTest, WithoutTheMapListTheSceneLoadsWithAnEmptyBoard) {
    // Points the assets at the test's own temporary folder, where there is no map list. The load
    // then falls back to the map set in the scene, and as there is none, a warning is followed by
    // an error and the board stays unbuilt.
    engine::Settings::Set("assets.root", tempDir());
    GridMap* board = LoadScene();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->IsBuilt());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[GridMap] 未找到地图配置表，继续使用场景中指定的地图。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "GridMap is missing GridMapData."));
    // No expectation follows: the frames show that the scene keeps running with an unbuilt board.
    StepFrames(3);
}

// Compares channel by channel and leaves alpha out. The tolerance is inclusive: an expected 0xE6,
// which is 230, accepts 222 to 238.
bool Near(engine::Color32 actual, engine::Color32 expected) {
    constexpr int TOLERANCE = 8;
    return std::abs(actual.r - expected.r) <= TOLERANCE && std::abs(actual.g - expected.g) <= TOLERANCE &&
           std::abs(actual.b - expected.b) <= TOLERANCE;
}

// The buffer fits exactly: the hash sign, six digits and the closing zero make 8. {0xE6, 0xCF,
// 0x9C} gives "#E6CF9C"; alpha is not shown.
std::string Hex(engine::Color32 c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// The board as the software renderer draws it: cells show their kind's colour at their centres,
// and the two halves differ.
TEST_F(KORMSceneTest, PictureOfTheBoardShowsEachKindAtItsCellCentre) {
    // No map is chosen here, so the map that the profile starts with must contain all six
    // combinations listed below.
    GridMap* board = LoadScene();
    ASSERT_NE(board, nullptr);
    const auto picture = world().Service<engine::RenderService>().RenderToTexture();
    ASSERT_NE(picture, nullptr);
    // With the variable set, the picture is also saved for looking at; the checks are the same
    // either way.
    if (const char* out = std::getenv("KORM_PICTURE_OUT")) picture->SavePNG(out);
    struct Row {
        const char* name;
        GridCellType type;
        GridFaction side;
        engine::Color32 expected;
    };
    // Road cells are one flat colour; a buildable plot shows the light plus at its centre.
    const Row rows[] = {
        {"player road", GridCellType::Road, GridFaction::Player, {0xE6, 0xCF, 0x9C, 255}},
        {"enemy road", GridCellType::Road, GridFaction::Enemy, {0xC8, 0x96, 0x6E, 255}},
        {"player buildable", GridCellType::Buildable, GridFaction::Player, {0xD8, 0xEA, 0xFA, 255}},
        {"enemy buildable", GridCellType::Buildable, GridFaction::Enemy, {0xFA, 0xDA, 0xD3, 255}},
        {"player grass", GridCellType::Grass, GridFaction::Player, {0x86, 0xC5, 0x6E, 255}},
        {"enemy grass", GridCellType::Grass, GridFaction::Enemy, {0xB5, 0xB8, 0x5A, 255}},
    };
    const engine::Camera* camera = engine::Camera::main();
    for (const Row& row : rows) {
        // Adds the row's name to each failure. A kind missing from the map ends the test, while a
        // wrong colour is only noted, so the remaining rows are still compared.
        SCOPED_TRACE(row.name);
        int column = 0, cellRow = 0;
        ASSERT_TRUE(FindCell(*board, row.type, row.side, column, cellRow));
        engine::Vector3 world;
        ASSERT_TRUE(board->TryGetCellWorldPosition(column, cellRow, world));
        // The screen point is used directly as a pixel position, with the fraction cut off. That
        // needs the camera's screen and the picture to have the same size and origin.
        const engine::Vector3 screen = camera->WorldToScreenPoint(world);
        const engine::Color32 actual = picture->GetPixel32(static_cast<int>(screen.x), static_cast<int>(screen.y));
        EXPECT_TRUE(Near(actual, row.expected)) << "cell (" << column << ", " << cellRow << ") is " << Hex(actual)
                                                << ", expected " << Hex(row.expected);
    }
}

TEST_F(KORMSceneTest, FloatingTextsRiseOnTheMatchCanvasOverTheirPoint) {
    GridMap* board = LoadScene();
    engine::Vector3 cell;
    ASSERT_TRUE(board->TryGetCellWorldPosition(2, 3, cell));
    game::DamageTextManager* texts = game::DamageTextManager::Instance();
    ASSERT_NE(texts, nullptr);
    EXPECT_GT(texts->ShowDamageAt(cell, 12), 0.0f);
    EXPECT_GT(texts->ShowCoinDrop(cell, 1), 0.0f);
    engine::GameObject* canvas = engine::GameObject::Find("游戏内Canvas");
    ASSERT_NE(canvas, nullptr);
    // The count is asserted because the loop below indexes both children. It also shows that the
    // canvas holds nothing but the two texts.
    ASSERT_EQ(canvas->ChildCount(), 2u);
    // Both start 0.6 world units above the point.
    for (size_t i = 0; i < 2; ++i) {
        // No frame has run since the texts were shown, so they are still at their starting height.
        // A StepFrames before this point would let them rise and break the comparison.
        const engine::Vector3 at = canvas->ChildAt(i)->transform()->position();
        EXPECT_NEAR(at.x, cell.x, 0.001f);
        EXPECT_NEAR(at.y, cell.y + 0.6f, 0.001f);
    }
    EXPECT_EQ(UnexpectedWarnings(), 0) << logs().Dump();
}

TEST_F(KORMSceneTest, BothEscortedHeroesWalkTheirRoadsAndTheBattleStarts) {
    GridMap* board = LoadScene();
    // LoadScene has run the first frame; this second one brings the roads, the heroes and the
    // coin.
    StepFrames(1);
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->ADou(), nullptr);
    ASSERT_NE(manager->EnemyADou(), nullptr);
    EXPECT_EQ(manager->Coin(), 100);
    // A path of n cells has n - 1 steps between them. The path must not be empty, as the unsigned
    // subtraction would wrap around to a huge number.
    const size_t segments = board->GetGridMapData()->CellPath().size() - 1;
    // Each step takes half a second and 0.1 s is added as a margin: 20 cells make 19 steps, so 9.6
    // s are stepped.
    StepSeconds(0.5f * static_cast<float>(segments) + 0.1f);
    EXPECT_TRUE(manager->IsBattleStarted());
    EXPECT_TRUE(manager->ADou()->HasGridCoordinate());
    EXPECT_TRUE(manager->EnemyADou()->HasGridCoordinate());
    if (const char* out = std::getenv("KORM_HEROES_PICTURE_OUT")) {
        world().Service<engine::RenderService>().RenderToTexture()->SavePNG(out);
    }
}

TEST_F(KORMSceneTest, ASoldierInTheBagIsDraggedOntoTheBoardAndThenOntoAnEqualOne) {
    GridMap* board = LoadScene();
    game::GameManager* manager = game::GameManager::Instance();
    game::PlayerItemGridParent* bag = manager->playerItemGridParent.get();
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(bag->Slots().size(), 5u);
    EXPECT_EQ(bag->EmptySlotCount(), 5) << "the bag starts empty";
    int column = 0, row = 0;
    ASSERT_TRUE(FindCell(*board, GridCellType::Buildable, GridFaction::Player, column, row));
    game::GridCell* cell = board->GetCellView(column, row);

    const engine::Camera* camera = engine::Camera::main();
    // Turns a world position into the pointer position that the input expects; the depth is
    // dropped.
    const auto screen = [camera](const engine::Vector3& world) {
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return engine::Vector2{s.x, s.y};
    };
    // Press, move and release each get a frame of their own, so the game sees them one after the
    // other as it would from a real pointer.
    const auto drag = [&](const engine::Vector3& from, const engine::Vector3& to) {
        engine::Input::InjectPointerDown(screen(from));
        StepFrames(1);
        engine::Input::InjectPointerMove(screen(to));
        StepFrames(1);
        engine::Input::InjectPointerUp(screen(to));
        StepFrames(1);
    };
    // Both soldiers come from the same template, which makes them equal and so able to merge. Each
    // goes into the first empty slot, so they end up in slots 0 and 1.
    for (int i = 0; i < 2; ++i) {
        auto* soldier = engine::Templates::Instantiate(game::SoldierTemplates::DaoSoldier)->GetComponent<game::CommonCharacter>();
        ASSERT_TRUE(bag->TryAddItemToFirstEmptySlot(soldier));
    }
    // The casts need no check because the loop above put a CommonCharacter into both slots.
    auto* first = static_cast<game::CommonCharacter*>(bag->Slots()[0]->CurrentItem());
    auto* second = static_cast<game::CommonCharacter*>(bag->Slots()[1]->CurrentItem());

    drag(bag->Slots()[0]->Anchor()->position(), cell->Anchor()->position());
    EXPECT_EQ(cell->CurrentItem(), first);
    // Gives the dropped soldier time to settle before the next one is dragged onto it.
    StepSeconds(0.4f);
    drag(bag->Slots()[1]->Anchor()->position(), cell->Anchor()->position());
    StepSeconds(0.4f);
    // The merge keeps the soldier that was already on the cell and raises it from level 1 to 2;
    // the dragged one leaves the bag, so all five slots are empty again.
    EXPECT_EQ(cell->CurrentItem(), first);
    EXPECT_EQ(first->level, 2);
    EXPECT_EQ(bag->EmptySlotCount(), 5);
    (void)second;
    if (const char* out = std::getenv("KORM_DRAG_PICTURE_OUT")) {
        world().Service<engine::RenderService>().RenderToTexture()->SavePNG(out);
    }
}

// The player pays for a refresh on the screen's button, gets units in the bag and drags one
// onto the board; the next refresh costs more, and the price becoming affordable again during
// the battle sounds.
TEST_F(KORMSceneTest, TheRefreshButtonFillsTheBagWithSoldiersForRisingCoin) {
    GridMap* board = LoadScene();
    // The starting coin arrives on this second frame; without it the first refresh could not be
    // paid.
    StepFrames(1);
    game::GameManager* manager = game::GameManager::Instance();
    game::PlayerItemGridParent* bag = manager->playerItemGridParent.get();
    ASSERT_NE(bag, nullptr);
    auto* refresh = engine::FindObjectOfType<game::RefreshItemButton>();
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(refresh->coinText);
    StepFrames(1);
    EXPECT_EQ(refresh->coinText->text(), "刷新 <color=#FFFF00>10</color>");

    // A click on the button's centre.
    engine::Vector3 corners[4];
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 40) and (300,
    // 120) give (200, 80). Unlike the cells below, the point goes to the input without passing
    // through the camera, which works because the button's canvas uses screen coordinates.
    static_cast<engine::RectTransform*>(refresh->transform())->GetWorldCorners(corners);
    const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    const auto click = [&] {
        engine::Input::InjectPointerDown(centre);
        StepFrames(1);
        engine::Input::InjectPointerUp(centre);
        StepFrames(1);
    };
    click();
    // The first refresh costs 10, so 100 becomes 90, and all five slots are filled.
    EXPECT_EQ(manager->Coin(), 90);
    EXPECT_EQ(bag->EmptySlotCount(), 0);
    // The match's first refreshes start with a shovel; soldiers fill the rest (a shovel may turn up too).
    ASSERT_NE(bag->Slots()[0]->CurrentItem(), nullptr);
    EXPECT_TRUE(bag->Slots()[0]->CurrentItem()->IsShovel());
    game::PlacedItemBase* soldier = nullptr;
    for (const auto& slot : bag->Slots()) {
        game::PlacedItemBase* item = slot->CurrentItem();
        // An empty slot fails here too: both casts and the null check then give false. The first
        // item that is not a shovel is kept for the drag onto the board.
        EXPECT_TRUE(dynamic_cast<game::CommonAndHeChengBase*>(item) != nullptr || (item != nullptr && item->IsShovel()))
            << "soldiers, name pieces or a shovel";
        if (soldier == nullptr && dynamic_cast<game::CommonAndHeChengBase*>(item) != nullptr) soldier = item;
    }
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(refresh->coinText->text(), "刷新 <color=#FFFF00>12</color>");

    int column = 0, row = 0;
    ASSERT_TRUE(FindCell(*board, GridCellType::Buildable, GridFaction::Player, column, row));
    game::GridCell* cell = board->GetCellView(column, row);
    const engine::Camera* camera = engine::Camera::main();
    const auto screen = [camera](const engine::Vector3& world) {
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return engine::Vector2{s.x, s.y};
    };
    // The drag starts from the item's own position, so it does not matter which slot the soldier
    // was dealt to.
    engine::Input::InjectPointerDown(screen(soldier->transform()->position()));
    StepFrames(1);
    engine::Input::InjectPointerMove(screen(cell->Anchor()->position()));
    StepFrames(1);
    engine::Input::InjectPointerUp(screen(cell->Anchor()->position()));
    StepFrames(1);
    EXPECT_EQ(cell->CurrentItem(), soldier);
    EXPECT_EQ(bag->EmptySlotCount(), 1);

    click();
    // The second refresh costs 12: 90 - 12 = 78. It also fills the slot that the drag emptied,
    // which the later check of the bag relies on.
    EXPECT_EQ(manager->Coin(), 78);
    // Leaves 78 - 70 = 8 coins, below the next price of 14, so the following click has to be
    // refused.
    ASSERT_TRUE(manager->UseCoin(70));
    click();
    EXPECT_EQ(manager->Coin(), 8) << "14 coins are missing: nothing is taken";
    bool tipShown = false;
    // The tip may be any text in the scene, so all of them are searched.
    for (engine::Text* text : engine::FindObjectsOfType<engine::Text>()) tipShown |= text->text() == "馒头不足";
    EXPECT_TRUE(tipShown);
    manager->AddCoin(70);
    EXPECT_EQ(bag->EmptySlotCount(), 0);
    EXPECT_EQ(cell->CurrentItem(), soldier) << "the board keeps what was placed";

    // Some of the walk is already over after the clicks and the drag; stepping its full length
    // again is enough in any case.
    const size_t segments = manager->roadPathWorldSpace.size() - 1;
    StepSeconds(0.5f * static_cast<float>(segments) + 0.1f);
    ASSERT_TRUE(manager->IsBattleStarted());
    // Spends down to exactly 5, whatever amount the battle's start left, so the 14 is out of reach
    // and the price turns red.
    ASSERT_TRUE(manager->UseCoin(manager->Coin() - 5));
    StepFrames(1);
    EXPECT_EQ(refresh->coinText->text(), "刷新 <color=#FF0000>14</color>");
    const auto full = game::AudioManager::Instance()->InGameCurrencyFull;
    ASSERT_NE(full, nullptr);
    // The clip may have been played before, so only the increase counts.
    const int before = engine::AudioSystem::Current()->nullBackend()->PlayCount(full->name());
    // 5 + 9 = 14 is exactly the price: having just enough already counts as affordable. The sound
    // comes with the next frame, not with AddCoin itself.
    manager->AddCoin(9);
    StepFrames(1);
    EXPECT_EQ(engine::AudioSystem::Current()->nullBackend()->PlayCount(full->name()), before + 1);
}

// The order the match starts in: the manager's creation with the scene, the board on the first
// frame, the roads and both heroes one frame later with the starting coin, the battle when the
// player's hero arrives.
TEST_F(KORMSceneTest, TheMatchStartsInOrderFromCreationToTheBattle) {
    // Loads the scene directly instead of through LoadScene, because the state before the first
    // frame is checked too.
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(manager, nullptr) << "created with the scene";
    EXPECT_TRUE(logs().Contains("[Player] 道具加载完成：主动 0 个，被动 0 个。"));
    EXPECT_TRUE(game::MusicController::Instance()->BackgroundChannel()->isPlaying());
    int battleStarts = 0;
    // Subscribed before any frame runs, so no start of the battle can be missed and the final
    // count of 1 shows that it happened once.
    manager->BattleStarted.Add([&] { ++battleStarts; });
    GridMap* board = engine::FindObjectOfType<GridMap>();
    EXPECT_FALSE(board->IsBuilt());
    // The coin is still 0 here; the 100 are handed out together with the roads.
    EXPECT_EQ(manager->Coin(), 0);

    StepFrames(1);
    EXPECT_TRUE(board->IsBuilt()) << "the board builds on the first frame";
    EXPECT_TRUE(manager->roadPathWorldSpace.empty()) << "the roads come a frame later";
    EXPECT_EQ(manager->ADou(), nullptr);

    StepFrames(1);
    // The world path has one point for each cell of the map's path, so either one gives the number
    // of steps.
    EXPECT_EQ(manager->roadPathWorldSpace.size(), board->GetGridMapData()->CellPath().size());
    ASSERT_NE(manager->ADou(), nullptr);
    ASSERT_NE(manager->EnemyADou(), nullptr);
    EXPECT_EQ(manager->ADou()->gameObject()->name(), "ADou");
    EXPECT_EQ(manager->EnemyADou()->gameObject()->name(), "ADou_Enemy");
    // Entering and battle exclude each other at this point: the first flag is up while the heroes
    // walk and goes down when the battle starts.
    EXPECT_TRUE(manager->IsADouEntering());
    EXPECT_FALSE(manager->IsBattleStarted());
    EXPECT_EQ(manager->Coin(), 100);
    ASSERT_TRUE(manager->coinText);
    EXPECT_EQ(manager->coinText->text(), "100") << "the HUD shows the coin";
    EXPECT_TRUE(manager->GameInUI);

    manager->RoadPathReady.Invoke();   // a second road-ready changes nothing
    // One controller for each side; a second pair would mean that the event had created the heroes
    // again.
    EXPECT_EQ(engine::FindObjectsOfType<game::ADouController>().size(), 2u);

    const size_t segments = manager->roadPathWorldSpace.size() - 1;
    StepSeconds(0.5f * static_cast<float>(segments) + 0.1f);
    EXPECT_TRUE(manager->IsBattleStarted());
    EXPECT_FALSE(manager->IsADouEntering());
    EXPECT_EQ(battleStarts, 1);
    EXPECT_TRUE(logs().Contains("阿斗已到达道路终点，敌人开始行动。"));
}

}  // namespace

namespace {

// The game's own start: the page manager of the login scene survives into the battle, opens the
// loss page when the escorted hero falls, and the page sits on the scene's screen canvas.
TEST_F(KORMSceneTest, ThePageManagerOfTheLoginSceneShowsTheResultPage) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::LoginScene::Name));
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::LoginScene::Name));   // a reload keeps the first manager
    StepFrames(1);
    ASSERT_EQ(engine::FindObjectsOfType<game::UIManager>().size(), 1u);
    // This replaces the login scene with the battle; the page manager has to survive the change,
    // as it is used again below.
    ASSERT_NE(LoadScene(), nullptr);
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Called directly instead of letting the hero fall, so the test needs no fight.
    manager->GameFail();
    StepFrames(1);
    game::UIGameFail* page = nullptr;
    // TryGetPage finds the page but does not say whether it is shown, so that is checked
    // separately.
    ASSERT_TRUE(game::UIManager::Instance()->TryGetPage(page));
    EXPECT_TRUE(page->gameObject()->activeInHierarchy());
    // Looked up through the page's parents: any mode but world space means the page is drawn on
    // the screen and not placed on the board.
    const engine::Canvas* canvas = page->gameObject()->GetComponentInParent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->renderMode(), engine::RenderMode::WorldSpace);
}

}  // namespace
