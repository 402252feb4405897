/*
 * Checks that a shovel turns an empty Grass cell of its own side into Buildable and is then used
 * up, that a refused placement leaves the cell as it was, and which picture and size a shovel
 * takes from the board. The rule tests call CanPlace, Place and AIPlaceDirect on a prepared board.
 * The icon tests make the board first, because a new shovel takes its look from the board it
 * finds. The last test runs in the battle scene and goes through bag refreshes and pointer events.
 */
#include "game/match/ChanZi.h"

#include "game/match/BagSlot.h"
#include "game/match/BoardPropTemplates.h"
#include "game/match/Farmer.h"
#include "game/match/JinChanChan.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/ProducerTemplates.h"
#include "game/match/RefreshItemButton.h"
#include "game/scenes/KORMScene.h"
#include "tests/game/match/PropTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <typeinfo>

using game::ChanZi;
using game::GridCellType;
using game::GridFaction;
using game::PlaceResult;

namespace {

// Gives null when the template makes no object or the object has no ChanZi. The lookup also
// accepts a derived type, so the golden shovel's template works here too.
ChanZi* MakeShovel(GridFaction side = GridFaction::Player, const char* templatePath = game::BoardPropTemplates::ChanZi) {
    engine::GameObject* object = engine::Templates::Instantiate(templatePath);
    auto* shovel = object != nullptr ? object->GetComponent<ChanZi>() : nullptr;
    if (shovel != nullptr) shovel->Faction = side;
    return shovel;
}

class ChanZiTest : public proptest::PropTest {};

TEST_F(ChanZiTest, ItDigsOnlyGrassOfItsOwnSide) {
    struct Row {
        const char* name;
        GridFaction side;
        int x, y;
        bool digs;
    } rows[] = {
        {"player on own grass", GridFaction::Player, 0, 1, true},
        {"player on own buildable", GridFaction::Player, 1, 1, false},
        {"player on own road", GridFaction::Player, 2, 0, false},
        {"player on enemy grass", GridFaction::Player, 5, 4, false},
        {"enemy on own grass", GridFaction::Enemy, 0, 3, true},
        {"enemy on player grass", GridFaction::Enemy, 5, 2, false},
        {"enemy on own road", GridFaction::Enemy, 3, 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChanZi* shovel = MakeShovel(row.side);
        // Read before digging, since the dug cell must keep this side while its type changes.
        const game::GridCellData before = board->GetCellData(row.x, row.y);
        EXPECT_EQ(shovel->CanPlace(Cell(row.x, row.y)), row.digs);
        if (!row.digs) continue;
        EXPECT_EQ(shovel->Place(Cell(row.x, row.y)), PlaceResult::ConsumeSelf);
        EXPECT_EQ(board->GetCellData(row.x, row.y), game::GridCellData(GridCellType::Buildable, before.Faction));
        // The same shovel is tried again after ConsumeSelf, so this failure comes from the cell,
        // which is now Buildable.
        EXPECT_EQ(shovel->Place(Cell(row.x, row.y)), PlaceResult::Failed) << "no longer grass";
    }
    EXPECT_FALSE(MakeShovel()->CanPlace(nullptr));
    EXPECT_EQ(MakeShovel()->Place(nullptr), PlaceResult::Failed);
}

TEST_F(ChanZiTest, AnOccupiedGrassCellIsNotDug) {
    auto* farmer = engine::Templates::Instantiate(game::ProducerTemplates::NongFu)->GetComponent<game::Farmer>();
    // An empty (0, 1) can be dug, as the first row of the table above shows, so the farmer is what
    // causes the refusal.
    Cell(0, 1)->PutItem(farmer);
    ChanZi* shovel = MakeShovel();
    EXPECT_EQ(shovel->Place(Cell(0, 1)), PlaceResult::Failed);
    EXPECT_EQ(board->GetCellData(0, 1).Type, GridCellType::Grass);
    EXPECT_EQ(Cell(0, 1)->CurrentItem(), farmer);
}

TEST_F(ChanZiTest, TheAIsShovelIsUsedUpOnItsGrassAndKeptWhenTheCellIsTaken) {
    ChanZi* shovel = MakeShovel(GridFaction::Enemy);
    // The Ref tests false once the shovel is destroyed, whereas the raw pointer would dangle.
    const engine::Ref<ChanZi> used(shovel);
    // The shovel is inactive before the AI uses it, and AIPlaceDirect has to work on it in that
    // state.
    shovel->gameObject()->SetActive(false);
    ASSERT_TRUE(shovel->AIPlaceDirect(Cell(0, 3)));
    StepFrames(1);
    EXPECT_FALSE(used);
    EXPECT_EQ(board->GetCellData(0, 3).Type, GridCellType::Buildable);

    auto* farmer = engine::Templates::Instantiate(game::ProducerTemplates::NongFu)->GetComponent<game::Farmer>();
    farmer->Faction = GridFaction::Enemy;
    Cell(0, 4)->PutItem(farmer);
    ChanZi* second = MakeShovel(GridFaction::Enemy);
    const engine::Ref<ChanZi> kept(second);
    second->gameObject()->SetActive(false);
    EXPECT_FALSE(second->AIPlaceDirect(Cell(0, 4)));
    StepFrames(1);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_EQ(board->GetCellData(0, 4).Type, GridCellType::Grass);
}

// Boards whose map names the shovel icon, at a chosen cell size.
class ChanZiIconTest : public boardtest::BoardTest {
protected:
    // The board is left unbuilt: the icon tests need a map that names the icon and a cell size,
    // not the cells themselves.
    void MakeIconBoard(const std::string& icon, float cellSize) {
        auto map = std::make_shared<game::GridMapData>();
        map->Read(nlohmann::json{{"width", 2}, {"height", 2}, {"shovelIcon", icon}});
        game::GridMap* board = boardtest::MakeBoard(nullptr, false);
        board->SetMapData(map);
        board->SetCellSize(cellSize);
    }
};

TEST_F(ChanZiIconTest, APlainShovelWearsTheBoardsIconFittedToItsCell) {
    const struct {
        float cellSize;
        // Expected edge of the square picture: 0.8 of the cell size, but no less than 0.01. A cell
        // of 2 gives 1.6; a cell of 0.005 would give 0.004 and is raised to 0.01.
        float side;
    } rows[] = {{1.0f, 0.8f}, {2.0f, 1.6f}, {0.005f, 0.01f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cellSize);
        MakeIconBoard("Art/Board/Shovel", row.cellSize);
        ChanZi* shovel = MakeShovel();
        const std::shared_ptr<engine::Sprite> icon = engine::Sprites::Load("Art/Board/Shovel");
        EXPECT_EQ(shovel->ItemIcon, icon);
        auto* renderer = shovel->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->sprite(), icon);
        EXPECT_EQ(renderer->drawMode(), engine::SpriteDrawMode::Sliced);
        EXPECT_NEAR(renderer->size().x, row.side, 1e-4f);
        EXPECT_NEAR(renderer->size().y, row.side, 1e-4f);
        // Board and shovel go at once, not at the end of a frame, so that the next row's shovel
        // finds the new board and its cell size.
        engine::Object::DestroyImmediate(engine::FindObjectOfType<game::GridMap>()->gameObject());
        engine::Object::DestroyImmediate(shovel->gameObject());
    }
}

TEST_F(ChanZiIconTest, TheGoldenShovelAndABoardWithoutAnIconKeepTheTemplatesPicture) {
    MakeIconBoard("Art/Board/Shovel", 1.0f);
    ChanZi* golden = MakeShovel(GridFaction::Player, game::BoardPropTemplates::JinChanChan);
    ASSERT_NE(golden, nullptr);
    EXPECT_EQ(typeid(*golden), typeid(game::JinChanChan));
    const auto goldenPicture = engine::Sprites::Load("Art/Items/JinChanChan");
    EXPECT_EQ(golden->ItemIcon, goldenPicture);
    EXPECT_EQ(golden->GetComponent<engine::SpriteRenderer>()->sprite(), goldenPicture);
    // With the first board still there, the plain shovel below could take its icon and cell size
    // from the wrong one.
    engine::Object::DestroyImmediate(engine::FindObjectOfType<game::GridMap>()->gameObject());

    MakeIconBoard("", 3.0f);
    ChanZi* plain = MakeShovel();
    EXPECT_EQ(plain->ItemIcon, engine::Sprites::Load("Art/Board/Shovel"));
    // The template's picture is the same sprite as the icon used above, so the size tells the
    // cases apart: fitting to a cell of 3 would give 2.4.
    EXPECT_NEAR(plain->GetComponent<engine::SpriteRenderer>()->size().x, 0.8f, 1e-4f) << "the template's own size";
}

// In the battle scene: the first three refreshes start the bag with a shovel, and a shovel dropped
// on the player's own grass makes it buildable.
class ChanZiSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
};

TEST_F(ChanZiSceneTest, TheFirstRefreshesBringAShovelThatMakesTheOwnGrassBuildable) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    StepFrames(3);
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    game::PlayerItemGridParent* bag = manager->playerItemGridParent.get();
    auto* button = engine::FindObjectOfType<game::RefreshItemButton>();
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(button, nullptr);
    // The three refreshes below take 10, 12 and 14 coins, 36 together; with less, one could fail
    // for want of money.
    ASSERT_GE(manager->Coin(), 10 + 12 + 14);
    for (int refresh = 1; refresh <= 3; ++refresh) {
        SCOPED_TRACE(refresh);
        button->OnRefreshClicked();
        game::PlacedItemBase* first = bag->Slots()[0]->CurrentItem();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(typeid(*first), typeid(ChanZi));
    }

    game::GridMap* board = engine::FindObjectOfType<game::GridMap>();
    int column = -1, row = -1;
    // The break leaves the inner loop alone; the column < 0 test ends the outer one, so the first
    // match, column by column, is kept.
    for (int c = 0; c < board->GetGridMapData()->Width() && column < 0; ++c) {
        for (int r = 0; r < board->GetGridMapData()->Height(); ++r) {
            if (board->GetCellData(c, r) == game::GridCellData(GridCellType::Grass, GridFaction::Player)) {
                column = c;
                row = r;
                break;
            }
        }
    }
    ASSERT_GE(column, 0);
    const engine::Camera* camera = engine::Camera::main();
    const auto screen = [camera](const engine::Vector3& world) {
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return engine::Vector2{s.x, s.y};
    };
    engine::Vector3 target;
    ASSERT_TRUE(board->TryGetCellWorldPosition(column, row, target));
    // Held as a Ref before the drag, because the drop destroys the shovel and empties the slot.
    const engine::Ref<game::PlacedItemBase> shovel(bag->Slots()[0]->CurrentItem());
    // The item sits on the slot's anchor, so the press there picks it up, and the move brings it
    // over the cell before the release drops it.
    Press(screen(bag->Slots()[0]->Anchor()->position()));
    Move(screen(target));
    Release(screen(target));
    EXPECT_EQ(board->GetCellData(column, row), game::GridCellData(GridCellType::Buildable, GridFaction::Player));
    EXPECT_FALSE(shovel) << "used up";
    EXPECT_EQ(bag->Slots()[0]->CurrentItem(), nullptr);
}

}  // namespace
