#pragma once
// The passive props' battlefield: the props' battle scene plus copies made by the test (player
// or Enemy) that it ticks itself as their owner would, and that are handed back at the end of
// the test so their teardowns run while the match still exists.

#include "game/enemies/Monster.h"
#include "game/match/GridCellData.h"
#include "game/match/PlacedItemBase.h"
#include "game/props/PassiveItemBase.h"
#include "tests/game/props/PropTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace proptest {

class PassivePropTest : public PropSceneTest {
protected:
    void TearDown() override {
        TearDownCopies();
        PropSceneTest::TearDown();
    }

    // Hands every kept copy back.
    void TearDownCopies() {
        for (const auto& copy : copies_) game::ItemBase::DestroyCopy(copy);
        copies_.clear();
        ticked_.clear();
    }

    // An initialised copy of the shipped library's prop for a side, kept until the test ends.
    // With ticked, StepTicking ticks it after every frame.
    template <class TProp>
    std::shared_ptr<TProp> Copy(const std::string& itemId, game::GridFaction side, bool ticked = true) {
        auto copy = CopyOf<TProp>(itemId);
        if (!copy) return nullptr;
        Keep(copy, ticked);
        copy->OnInit(side);
        return copy;
    }
    // The same for a copy the test set up itself before its initialisation.
    void Keep(const std::shared_ptr<game::PassiveItemBase>& copy, bool ticked = true) {
        copies_.push_back(copy);
        if (ticked) ticked_.push_back(copy);
    }
    // Hands a kept copy back now (its teardown runs at once outside a frame).
    void Release(const std::shared_ptr<game::PassiveItemBase>& copy) {
        std::erase(copies_, copy);
        std::erase(ticked_, copy);
        game::ItemBase::DestroyCopy(copy);
    }
    // Frames of frameSeconds until seconds have passed, the kept copies ticked after each.
    void StepTicking(float seconds, float frameSeconds = 0.1f) {
        const int frames = static_cast<int>(seconds / frameSeconds + 0.5f);
        for (int i = 0; i < frames; ++i) {
            StepFrames(1, frameSeconds);
            TickKept();
        }
    }
    void TickKept() {
        const auto ticked = ticked_;
        for (const auto& copy : ticked) copy->TriggerPassiveUpdate();
    }

    // The items of a class standing on the side's board cells, in rows then columns.
    template <class TItem>
    std::vector<TItem*> OnBoard(game::GridFaction side) const {
        std::vector<TItem*> found;
        const game::GridMapData* map = board->GetGridMapData();
        for (int row = 0; row < map->Height(); ++row) {
            for (int column = 0; column < map->Width(); ++column) {
                const game::GridCell* cell = board->GetCellView(column, row);
                auto* item = cell != nullptr ? dynamic_cast<TItem*>(cell->CurrentItem()) : nullptr;
                if (item != nullptr && item->Faction == side) found.push_back(item);
            }
        }
        return found;
    }
    // The side's empty grass cells in rows then columns.
    std::vector<game::GridCell*> FreeGrass(game::GridFaction side) const {
        std::vector<game::GridCell*> found;
        const game::GridMapData* map = board->GetGridMapData();
        for (int row = 0; row < map->Height(); ++row) {
            for (int column = 0; column < map->Width(); ++column) {
                game::GridCell* cell = board->GetCellView(column, row);
                if (cell != nullptr && cell->CellData() == game::GridCellData(game::GridCellType::Grass, side) &&
                    cell->CurrentItem() == nullptr) {
                    found.push_back(cell);
                }
            }
        }
        return found;
    }
    int CellCount(game::GridCellType type, game::GridFaction side) const {
        return static_cast<int>(Cells(type, side).size());
    }

    // A placed item of a template put on a cell for the cell's side.
    game::PlacedItemBase* ItemOnCell(const std::string& templatePath, game::GridCell* cell) {
        engine::GameObject* object = engine::Templates::Instantiate(templatePath);
        auto* item = object != nullptr ? object->GetComponent<game::PlacedItemBase>() : nullptr;
        if (item == nullptr) return nullptr;
        item->Faction = cell->CellData().Faction;
        cell->PutItem(item);
        return item;
    }
    // Every bag slot holds a shovel.
    void FillPlayerBag() {
        for (const auto& slot : bag->Slots()) {
            if (slot->CurrentItem() != nullptr) continue;
            auto* item = engine::Templates::Instantiate("Items/ChanZi")->GetComponent<game::PlacedItemBase>();
            slot->PutItem(item);
        }
    }
    void FillAIBag() {
        for (auto& entry : ai->aiBag) {
            if (entry) continue;
            auto* item = engine::Templates::Instantiate("Items/ChanZi")->GetComponent<game::PlacedItemBase>();
            item->Faction = game::GridFaction::Enemy;
            item->gameObject()->SetActive(false);
            entry = item;
        }
    }

    // A monster of a side standing where it is put, in the match's live list.
    game::Monster* StandingMonster(const engine::Vector3& at, game::GridFaction side) {
        engine::GameObject* object = engine::Templates::Instantiate("Monsters/XiaoBing", at, engine::Quaternion::identity());
        auto* monster = object->GetComponent<game::Monster>();
        monster->Faction = side;
        monster->SetUseCustomMovement(true);
        manager->currentWaveMonsters.emplace_back(monster);
        return monster;
    }
    const std::vector<engine::Vector3>& Road(game::GridFaction side) const {
        return side == game::GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    }

private:
    std::vector<std::shared_ptr<game::PassiveItemBase>> copies_;
    std::vector<std::shared_ptr<game::PassiveItemBase>> ticked_;
};

}  // namespace proptest
