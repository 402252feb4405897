#pragma once
// A small battlefield for the boss tests: a board of 8 × 4 cells, one world unit each: row 0 the
// player's road (left to right), row 1 the player's building cells, row 2 the opponent's, row 3
// the opponent's road (right to left); a match manager with both escorted heroes, an empty boss
// list (so no boss comes by itself), and a plain boss template whose body has "walk" and "atk".

#include "game/GameContent.h"
#include "game/enemies/MapBossConfig.h"
#include "game/enemies/MapBossController.h"
#include "game/enemies/Monster.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/ADouTemplates.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/MapConfigLibrarySO.h"
#include "tests/game/match/BoardTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace bosstest {

inline constexpr const char* TestBoss = "Test/Boss";
inline constexpr const char* TestBodySkeleton = "Test/BossBody";
inline constexpr int BOARD_WIDTH = 8;
inline constexpr int BOARD_HEIGHT = 4;
// Frames of 1/64 s add up to whole seconds exactly.
inline constexpr float FRAME = 1.0f / 64.0f;

// A unit that stands on its cell and never attacks.
class StandingUnit : public game::CommonAndHeChengBase {};
// A CommonCharacter that is no basic soldier, as the coin producers are.
class PlainCharacter : public game::CommonCharacter {};

// A body with a 0.5 s "atk" and a looping "walk".
inline std::shared_ptr<engine::SkeletonData> MakeBodySkeleton() {
    auto data = std::make_shared<engine::SkeletonData>();
    engine::SkeletonPart part;
    part.name = "body";
    part.size = {0.8f, 1.2f};
    part.offset = {0.0f, 0.6f};
    data->AddPart(part);
    engine::SkeletonClip walk;
    walk.name = "walk";
    walk.duration = 0.7f;
    data->AddAnimation(walk);
    engine::SkeletonClip attack;
    attack.name = "atk";
    attack.duration = 0.5f;
    data->AddAnimation(attack);
    data->Finish();
    return data;
}

// A record with every skill off and the route numbers a test can follow: 2 units a second,
// a 1 s pause on the first point and after every second point.
inline std::shared_ptr<game::MapBossDefinition> MakeDefinition(const std::string& name = "测试Boss") {
    auto definition = std::make_shared<game::MapBossDefinition>();
    definition->bossName = name;
    definition->bossPrefab = TestBoss;
    definition->moveSpeed = 2.0f;
    definition->blessingRadius = 0.0f;
    return definition;
}

class BossTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        engine::Assets::Put(game::MapBossConfig::ResourcePath, std::make_shared<game::MapBossConfig>());
        bodySkeleton = MakeBodySkeleton();
        engine::Assets::Put(TestBodySkeleton, bodySkeleton);
        const auto body = bodySkeleton;
        engine::Templates::Register(TestBoss, [body](engine::GameObject& root) {
            engine::GameObject* bodyObject = engine::GameObject::Create("Body", &root);
            auto* animation = bodyObject->AddComponent<engine::SkeletonAnimation>();
            animation->SetSkeletonDataAsset(body);
            root.AddComponent<game::Monster>();
            root.AddComponent<game::MapBossController>();
        });
        board = MakeBoard();
        manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        manager->aDouPrefab = game::ADouTemplates::PlayerADou;
        manager->enemyADouPrefab = game::ADouTemplates::EnemyADou;
        for (int x = 0; x < BOARD_WIDTH; ++x) {
            manager->roadPathWorldSpace.push_back(CellCentre(x, 0));
            manager->enemyRoadPathWorldSpace.push_back(CellCentre(BOARD_WIDTH - 1 - x, BOARD_HEIGHT - 1));
        }
    }

    // Before the first frame: no escorted heroes, so bosses at the road's end cost no hearts and
    // the match never ends (the manager notes the missing hero).
    void WithoutEscortedHeroes() {
        manager->aDouPrefab.clear();
        manager->enemyADouPrefab.clear();
    }

    static game::GridMap* MakeBoard() {
        auto map = boardtest::MakeMap(BOARD_WIDTH, BOARD_HEIGHT, 2);
        for (int x = 0; x < BOARD_WIDTH; ++x) {
            map->SetCell(x, 0, game::GridCellType::Road, game::GridFaction::Player);
            map->SetCell(x, 1, game::GridCellType::Buildable, game::GridFaction::Player);
            map->SetCell(x, 2, game::GridCellType::Buildable, game::GridFaction::Enemy);
            map->SetCell(x, 3, game::GridCellType::Road, game::GridFaction::Enemy);
        }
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
    const std::vector<engine::Vector3>& Road(game::GridFaction faction) const {
        return faction == game::GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    }

    // A boss of the test template at the start of its road, configured and listed, its first
    // frame not yet run.
    game::MapBossController* MakeBoss(const std::shared_ptr<const game::MapBossDefinition>& definition,
                                      game::GridFaction faction = game::GridFaction::Player,
                                      game::MonsterSpawner* spawner = nullptr) {
        engine::GameObject* object =
            engine::Templates::Instantiate(definition->bossPrefab, Road(faction).front(), engine::Quaternion::identity());
        auto* boss = object->GetComponent<game::MapBossController>();
        boss->Configure(definition, faction, spawner);
        manager->currentWaveMonsters.push_back(boss->BossMonster());
        return boss;
    }

    // A plain monster standing where it is put, listed as live.
    game::Monster* MakeMonster(const engine::Vector3& position, game::GridFaction faction = game::GridFaction::Player,
                               int health = 10) {
        engine::GameObject* object = engine::GameObject::Create("Monster");
        object->transform()->SetPosition(position);
        auto* monster = object->AddComponent<game::Monster>();
        monster->Faction = faction;
        monster->SetHealth(health);
        monster->SetUseCustomMovement(true);
        manager->currentWaveMonsters.push_back(monster);
        return monster;
    }

    // After the board's first frame, which rebuilds the cells (and what stands on them).
    StandingUnit* PlaceUnit(int column, int row, game::GridFaction faction) {
        auto* unit = engine::GameObject::Create("Unit")->AddComponent<StandingUnit>();
        unit->Faction = faction;
        unit->attackDamage = {10.0f};
        board->GetCellView(column, row)->PutItem(unit);
        return unit;
    }

    // A soldier of a shipped template (SoldierTemplates) on a cell, after the board's first frame.
    game::CommonCharacter* PlaceSoldier(const char* templatePath, int column, int row, game::GridFaction faction,
                                        int level = 1) {
        engine::GameObject* object = engine::Templates::Instantiate(templatePath);
        auto* soldier = object->GetComponent<game::CommonCharacter>();
        soldier->Faction = faction;
        soldier->SetLevel(level);
        board->GetCellView(column, row)->PutItem(soldier);
        return soldier;
    }
    // Any unit class on a cell, with a level.
    template <class T>
    T* PlaceOwn(int column, int row, game::GridFaction faction, int level = 1) {
        auto* unit = engine::GameObject::Create("Own")->AddComponent<T>();
        unit->Faction = faction;
        unit->level = level;
        board->GetCellView(column, row)->PutItem(unit);
        return unit;
    }

    static float X(const game::MapBossController* boss) { return boss->transform()->position().x; }

    std::shared_ptr<engine::SkeletonData> bodySkeleton;
    game::GridMap* board = nullptr;
    game::GameManager* manager = nullptr;
};

}  // namespace bosstest
