#pragma once
// A small battlefield for the attacking-unit tests: a 6 × 6 board (rows 0–2 the player's, 3–5 the
// enemy's) whose middle columns are buildable and whose player road runs along the bottom row, a
// match manager, and monsters that stand where a test puts them.

#include "game/GameContent.h"
#include "game/enemies/Monster.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridPoint.h"
#include "tests/game/match/BoardTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

namespace unittest {

// Frames of 1/64 s add up to whole seconds exactly.
constexpr float FRAME = 1.0f / 64.0f;
constexpr int FRAMES_PER_SECOND = 64;

// A unit whose attack only counts.
class CountingUnit : public game::CommonAndHeChengBase {
public:
    int attacks = 0;
    int stunNotices = 0;

protected:
    void AttackOnce() override { ++attacks; }
    void OnAttackStunned() override { ++stunNotices; }
};

class UnitTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        auto map = boardtest::MakeMap(6, 6, 3);
        for (int x = 1; x <= 4; ++x) {
            for (int y = 0; y < 6; ++y) {
                map->SetCell(x, y, game::GridCellType::Buildable, y < 3 ? game::GridFaction::Player : game::GridFaction::Enemy);
            }
        }
        // The player's road runs along the bottom row, left to right.
        std::vector<game::GridPoint> road;
        for (int x = 0; x < 6; ++x) road.emplace_back(x, 0);
        map->SetCellPath(road);
        board = StartBoard(map);
        manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    }

    game::GridCell* Cell(int x, int y) const { return board->GetCellView(x, y); }
    engine::Vector3 CellCentre(int x, int y) const { return Cell(x, y)->transform()->position(); }

    // A monster standing still on cell (x, y), offset from the cell's centre, in the live list.
    game::Monster* AddMonster(const std::string& name, int x, int y, game::GridFaction side = game::GridFaction::Player,
                              float health = 1000.0f, engine::Vector3 offset = engine::Vector3::zero()) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(CellCentre(x, y) + offset);
        auto* monster = object->AddComponent<game::Monster>();
        monster->Faction = side;
        monster->HP = health;
        monster->SetMaxHP(health);
        monster->SetUseCustomMovement(true);
        monster->RefreshCurrentGridCell();
        manager->currentWaveMonsters.emplace_back(monster);
        return monster;
    }
    // Moves a monster to another cell (or off the board for a cell outside it).
    void MoveMonster(game::Monster* monster, const engine::Vector3& position) {
        monster->transform()->SetPosition(position);
        monster->RefreshCurrentGridCell();
    }

    template <class TUnit>
    TUnit* MakeUnit(const std::string& name = "Unit", game::GridFaction side = game::GridFaction::Player) {
        auto* unit = engine::GameObject::Create(name)->AddComponent<TUnit>();
        unit->Faction = side;
        unit->ItemName = name;
        return unit;
    }
    // An instance of a shipped soldier template, with the level values a test wants.
    template <class TUnit>
    TUnit* MakeSoldier(const char* templatePath, float damage, float speed, float radius,
                       game::GridFaction side = game::GridFaction::Player) {
        engine::GameObject* object = engine::Templates::Instantiate(templatePath);
        TUnit* unit = object != nullptr ? object->GetComponent<TUnit>() : nullptr;
        if (unit == nullptr) return nullptr;
        unit->Faction = side;
        unit->attackDamage = {damage};
        unit->attackSpeed = {speed};
        unit->attackRadius = {radius};
        return unit;
    }
    // Puts the unit on cell (x, y).
    void Place(game::PlacedItemBase* unit, int x, int y) { Cell(x, y)->PutItem(unit); }

    game::GridMap* board = nullptr;
    game::GameManager* manager = nullptr;
};

}  // namespace unittest
