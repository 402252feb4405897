#pragma once
// Test doubles for the board's tests: a placed item whose answers a test sets, and a board made
// from a map built in code.

#include "game/GameContent.h"
#include "game/match/BoardTemplates.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/IItemSlot.h"
#include "game/match/MapConfigLibrarySO.h"
#include "game/match/PlacedItemBase.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventData.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/input/EventSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace boardtest {

// Short names for cell kinds and sides in the tests' map tables.
namespace cells {
inline constexpr auto G = game::GridCellType::Grass;
inline constexpr auto R = game::GridCellType::Road;
inline constexpr auto B = game::GridCellType::Buildable;
inline constexpr auto P = game::GridFaction::Player;
inline constexpr auto E = game::GridFaction::Enemy;
}  // namespace cells

class TestItem : public game::PlacedItemBase {
public:
    bool canPlace = true;
    bool coinProducer = false;
    bool attackingUnit = false;
    std::vector<std::string> calls;
    int clicks = 0;
    engine::Vector2 lastClickPosition;

    bool CanPlace(game::GridCell* targetCell) override {
        calls.push_back("CanPlace");
        return canPlace;
    }
    bool IsCoinProducer() const override { return coinProducer; }
    bool IsAttackingUnit() const override { return attackingUnit; }
    void OnPointerClick(engine::PointerEventData& eventData) override {
        ++clicks;
        lastClickPosition = eventData.position;
    }
    static void ForceDragOwner(game::PlacedItemBase* item) { SetActiveDragOwner(item); }

protected:
    void OnEnteredSlot(game::IItemSlot* slot) override { calls.push_back("entered"); }
    void OnLeftSlot(game::IItemSlot* slot) override { calls.push_back("left"); }
};

inline TestItem* MakeItem(const std::string& name = "Item", game::GridFaction faction = game::GridFaction::Player) {
    auto* item = engine::GameObject::Create(name)->AddComponent<TestItem>();
    item->Faction = faction;
    item->ItemName = name;
    return item;
}

// A board with the game's cell templates; built at once unless `build` is false.
inline game::GridMap* MakeBoard(std::shared_ptr<const game::GridMapData> map, bool build = true) {
    auto* board = engine::GameObject::Create("GridMap")->AddComponent<game::GridMap>();
    game::BoardTemplates::ApplyTo(*board);
    board->SetMapData(std::move(map));
    if (build) board->BuildMap();
    return board;
}

// Rows below `playerRows` are the player's, the rest the enemy's; every cell Grass unless set.
inline std::shared_ptr<game::GridMapData> MakeMap(int width, int height, int playerRows) {
    auto map = std::make_shared<game::GridMapData>();
    map->SetName("TestMap");
    map->Resize(width, height);
    for (int x = 0; x < width; ++x) {
        for (int y = playerRows; y < height; ++y) map->SetCell(x, y, game::GridCellType::Grass, game::GridFaction::Enemy);
    }
    map->SetShoveledCellSprites("Art/Board/PlayerBuildable", "Art/Board/EnemyBuildable");
    return map;
}

// A fresh world with the game's content registered.
class BoardTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }

    // A board started the way the scene starts it: the map list holds only `map`, and the first
    // frame picks and builds it. `configure` runs before that frame.
    game::GridMap* StartBoard(const std::shared_ptr<game::GridMapData>& map,
                              const std::function<void(game::GridMap&)>& configure = {}) {
        auto library = std::make_shared<game::MapConfigLibrarySO>();
        library->maps.push_back(*map);
        engine::Assets::Put(game::MapConfigLibrarySO::ResourcePath, library);
        game::GridMap* board = MakeBoard(nullptr, false);
        if (configure) configure(*board);
        StepFrames(1);
        return board;
    }

    // The main camera, looking at the origin from z = -10, and an event system.
    static engine::Camera* MakeCameraAndEventSystem() {
        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        return camera;
    }
};

}  // namespace boardtest
