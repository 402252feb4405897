#pragma once
// The props' battlefield: the shipped battle scene with the loadout a test names, helpers that
// turn world points into screen points, find cells by kind, put units on the board or into the
// bag, read the battle tips, and an AI controller with a bag for the Enemy copies.

#include "game/GameContent.h"
#include "game/ai/GameAIController.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/UnitTemplateParts.h"
#include "game/heroes/WeaponType.h"
#include "game/heroes/YingLing.h"
#include "game/match/BagSlot.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/scenes/KORMScene.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace proptest {

// Mythological heroes for the props' tests: one that throws (ranged) and one with a sword, both
// with three levels, made as the scene's units are (press box and level badge).
inline constexpr const char* ThrowingHero = "Test/ThrowingHero";
inline constexpr const char* SwordHero = "Test/SwordHero";

inline void RegisterTestHeroes() {
    for (const auto& [path, type] : {std::pair{ThrowingHero, game::WeaponType::投掷}, std::pair{SwordHero, game::WeaponType::剑}}) {
        const std::string id = path;
        engine::Templates::Register(path, [id, type](engine::GameObject& root) {
            game::UnitTemplateParts::AddHitBox(root);
            game::UnitTemplateParts::AddLevelBadge(root);
            auto* hero = root.AddComponent<game::YingLing>();
            hero->Id = id;
            hero->ItemName = id;
            hero->defaultAttackType = type;
            hero->maxLevel = 3;
            hero->attackRadius = {1.5f};
        });
    }
}

class PropSceneTest : public testsupport::EngineTest {
protected:
    static constexpr float IDLE_AI_WAIT_SECONDS = 1.0e6f;

    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        RegisterTestHeroes();
    }

    // Loads the battle scene with these carried props and runs frames until both escorted heroes
    // stand at the start of their roads.
    void LoadBattleScene(const std::vector<std::string>& activeIds = {},
                         const std::vector<std::string>& passiveIds = {}) {
        game::PlayerGameInDataSO* loadout = game::PlayerGameInDataSO::Instance();
        loadout->activeItemIds = activeIds;
        loadout->passiveItemIds = passiveIds;
        ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
        // The tests play the enemy half themselves: the scene's AI opponent goes before it starts.
        if (auto* sceneAI = engine::FindObjectOfType<game::GameAIController>()) {
            engine::Object::DestroyImmediate(sceneAI->gameObject());
        }
        StepFrames(2);
        manager = game::GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        board = engine::FindObjectOfType<game::GridMap>();
        ASSERT_NE(board, nullptr);
        bag = manager->playerItemGridParent.get();
        ASSERT_NE(bag, nullptr);
    }

    // No waves: for tests that let much match time pass.
    void StopWaves() {
        for (auto* spawner : engine::FindObjectsOfType<game::MonsterSpawner>()) engine::Object::Destroy(spawner->gameObject());
        StepFrames(1);
    }

    // The player's copy of a carried active prop.
    template <class TProp>
    TProp* PlayerProp(size_t index = 0) const {
        const auto& items = manager->ActiveItems();
        return index < items.size() ? dynamic_cast<TProp*>(items[index].get()) : nullptr;
    }
    // A fresh copy of the shipped library's prop, not yet initialised.
    template <class TProp>
    std::shared_ptr<TProp> CopyOf(const std::string& itemId) const {
        const game::ItemBase* asset = manager->ItemLibrary()->GetItemById(itemId);
        return asset != nullptr ? std::dynamic_pointer_cast<TProp>(std::shared_ptr<game::ItemBase>(engine::Assets::Copy(*asset)))
                                : nullptr;
    }
    // An initialised Enemy copy of the shipped library's prop.
    template <class TProp>
    std::shared_ptr<TProp> EnemyCopy(const std::string& itemId) {
        auto copy = CopyOf<TProp>(itemId);
        if (copy) copy->OnInit(game::GridFaction::Enemy);
        return copy;
    }
    // Runs the match until the player's escorted hero has reached its road's end (at 0.1 s a
    // frame), with the waves stopped so nothing reaches the heroes.
    void WalkHeroesToTheirEnds() {
        StopWaves();
        for (int i = 0; i < 600 && !manager->IsBattleStarted(); ++i) StepFrames(1, 0.1f);
        ASSERT_TRUE(manager->IsBattleStarted());
        StepFrames(10, 0.1f);
    }

    // An idle AI opponent in place of the scene's: started (one frame) with an empty bag of
    // `slots`, no coin, no preset and no props, and placing nothing until the test says so.
    game::GameAIController* MakeAI(int slots = 5) {
        ai = engine::GameObject::Create("GameAIController")->AddComponent<game::GameAIController>();
        ai->aiBagSlotCount = slots;
        ai->aiInitCoin = 0;
        ai->selectPresetByPlayerScore = false;
        ai->aiPlaceIntervalMin = IDLE_AI_WAIT_SECONDS;   // its placement loop never gets to a decision
        ai->aiPlaceIntervalMax = IDLE_AI_WAIT_SECONDS;
        manager->gameAIController = ai;
        StepFrames(1);
        return ai;
    }

    engine::Vector2 Screen(const engine::Vector3& world) const {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    engine::Vector3 CellCentre(const game::GridCell* cell) const { return cell->transform()->position(); }

    // Every cell of this kind and side, by columns then rows.
    std::vector<game::GridCell*> Cells(game::GridCellType type, game::GridFaction side) const {
        std::vector<game::GridCell*> found;
        const game::GridMapData* map = board->GetGridMapData();
        for (int column = 0; column < map->Width(); ++column) {
            for (int row = 0; row < map->Height(); ++row) {
                if (board->GetCellData(column, row) == game::GridCellData(type, side)) {
                    found.push_back(board->GetCellView(column, row));
                }
            }
        }
        return found;
    }
    game::GridCell* FirstCell(game::GridCellType type, game::GridFaction side) const {
        const auto cells = Cells(type, side);
        return cells.empty() ? nullptr : cells.front();
    }

    // A unit made from its template for a side, at a level.
    template <class TUnit = game::CommonAndHeChengBase>
    TUnit* MakeUnit(const std::string& templatePath, game::GridFaction side = game::GridFaction::Player, int level = 1) {
        engine::GameObject* object = engine::Templates::Instantiate(templatePath);
        TUnit* unit = object != nullptr ? object->GetComponent<TUnit>() : nullptr;
        if (unit == nullptr) return nullptr;
        unit->Faction = side;
        unit->SetLevel(level);
        return unit;
    }
    template <class TUnit = game::CommonAndHeChengBase>
    TUnit* UnitOnCell(const std::string& templatePath, game::GridCell* cell, int level = 1) {
        TUnit* unit = MakeUnit<TUnit>(templatePath, cell->CellData().Faction, level);
        if (unit != nullptr) cell->PutItem(unit);
        return unit;
    }
    template <class TUnit = game::CommonAndHeChengBase>
    TUnit* UnitInBag(const std::string& templatePath, size_t slot, int level = 1) {
        TUnit* unit = MakeUnit<TUnit>(templatePath, game::GridFaction::Player, level);
        if (unit != nullptr) bag->Slots()[slot]->PutItem(unit);
        return unit;
    }
    // An Enemy unit waiting hidden in the AI bag.
    template <class TUnit = game::CommonAndHeChengBase>
    TUnit* UnitInAIBag(const std::string& templatePath, size_t slot, int level = 1) {
        TUnit* unit = MakeUnit<TUnit>(templatePath, game::GridFaction::Enemy, level);
        if (unit == nullptr) return nullptr;
        unit->gameObject()->SetActive(false);
        ai->aiBag[slot] = unit;
        return unit;
    }
    engine::Vector2 BagSlotScreen(size_t slot) const { return Screen(bag->Slots()[slot]->transform()->position()); }

    // Warnings besides the hero deck's notes on the shipped bag's hero group.
    int UnexpectedWarnings() {
        int count = 0;
        for (const engine::LogEntry& entry : logs().Entries()) {
            if (entry.level == engine::LogLevel::Warning && entry.text.find("英雄牌库") == std::string::npos) ++count;
        }
        return count;
    }

    // The texts of the battle tips showing now.
    std::vector<std::string> ShownTips() const {
        std::vector<std::string> texts;
        for (engine::Text* text : engine::FindObjectsOfType<engine::Text>()) {
            engine::Transform* tip = text->transform();
            while (tip != nullptr && tip->name() != "BattleTip") tip = tip->parent();
            if (tip != nullptr) texts.push_back(text->text());
        }
        return texts;
    }

    game::GameManager* manager = nullptr;
    game::GridMap* board = nullptr;
    game::PlayerItemGridParent* bag = nullptr;
    game::GameAIController* ai = nullptr;
};

}  // namespace proptest
