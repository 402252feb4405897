#pragma once
// A small match for the enemies' tests: the game's content, a match manager, and a board of
// 8 × 2 cells whose bottom row is the player's road (left to right) and top row the enemy's
// (right to left), one world unit per cell. Monsters come from a plain test template.

#include "game/GameContent.h"
#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/MapConfigLibrarySO.h"
#include "tests/game/match/BoardTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <memory>
#include <vector>

namespace enemytest {

inline constexpr const char* TestMonster = "Test/Monster";
inline constexpr int ROAD_LENGTH = 8;
inline constexpr float TEST_MONSTER_SPEED = 2.0f;

class EnemyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        // Slow, so a wave's monsters stay on the road while a test looks at them.
        engine::Templates::Register(TestMonster, [](engine::GameObject& root) {
            root.AddComponent<game::Monster>()->SetMoveSpeed(TEST_MONSTER_SPEED);
        });
        board = MakeRoadBoard();
        manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        for (int x = 0; x < ROAD_LENGTH; ++x) {
            manager->roadPathWorldSpace.push_back(CellCentre(x, 0));
            manager->enemyRoadPathWorldSpace.push_back(CellCentre(ROAD_LENGTH - 1 - x, 1));
        }
    }

    static game::GridMap* MakeRoadBoard() {
        auto map = boardtest::MakeMap(ROAD_LENGTH, 2, 1);
        for (int x = 0; x < ROAD_LENGTH; ++x) {
            map->SetCell(x, 0, game::GridCellType::Road, game::GridFaction::Player);
            map->SetCell(x, 1, game::GridCellType::Road, game::GridFaction::Enemy);
        }
        // The board's first frame builds the profile's map from the list: make it this one.
        auto library = std::make_shared<game::MapConfigLibrarySO>();
        library->maps.push_back(*map);
        engine::Assets::Put(game::MapConfigLibrarySO::ResourcePath, library);
        return boardtest::MakeBoard(map);
    }

    engine::Vector3 CellCentre(int column, int row) const {
        engine::Vector3 p;
        board->TryGetCellWorldPosition(column, row, p);
        return p;
    }
    const std::vector<engine::Vector3>& PlayerRoad() const { return manager->roadPathWorldSpace; }

    // A monster of the side at a road vertex (its first frame not yet run), listed as live.
    game::Monster* SpawnAt(int vertex, game::GridFaction faction = game::GridFaction::Player,
                           float health = 10.0f) {
        const bool enemy = faction == game::GridFaction::Enemy;
        const auto& road = enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
        const engine::Vector3& start = road[static_cast<size_t>(vertex)];
        engine::GameObject* go = engine::Templates::Instantiate(TestMonster, start, engine::Quaternion::identity());
        auto* monster = go->GetComponent<game::Monster>();
        monster->Faction = faction;
        monster->SetHealth(static_cast<int>(health));
        monster->SetSourcePrefab(TestMonster);
        manager->currentWaveMonsters.push_back(monster);
        return monster;
    }

    static float X(const game::Monster* monster) { return monster->transform()->position().x; }
    static float Y(const game::Monster* monster) { return monster->transform()->position().y; }

    game::GridMap* board = nullptr;
    game::GameManager* manager = nullptr;
};

}  // namespace enemytest
