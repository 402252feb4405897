#pragma once
// The AI opponent of the battle scene: plays the enemy half with the player's rules, its own bag,
// in-match coin and carried props. At its start it takes a preset (the pre-match selection, else
// a draw of its own), fills its bag from its copy of the item groups and starts its prop loop;
// when the battle starts it begins its placement loop (GameAIControllerPlacement.cpp): one
// decision after each random wait, a merge, a placement or a paid refresh. Its passive props tick
// every frame. One per battle scene; GameManager::gameAIController points at it.
//
// Eight settings come from the preset while one is set and from the fields below otherwise (the
// Configured... queries); coin, refresh cost, shovel cap and item groups are always its own.

#include "game/ai/AIDifficulty.h"
#include "game/ai/AIWeaponEquipEntry.h"

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

enum class ItemQuality : int32_t;
enum class WeaponGrade : int32_t;
class ActiveItemBase;
class AIAttrSO;
class AIDifficultyPresetLibrarySO;
class GameManager;
class GridCell;
class GridMap;
class PassiveItemBase;
class PlacedItemBase;
class PlacedItemGroupConfig;

class GameAIController : public engine::Component {
public:
    // How a placement decision sees a bag item; decided by kind in this order.
    enum class AIItemCategory : int32_t {
        Shovel = 0,         // ChanZi and its kinds
        BasicSoldier = 1,   // CommonCharacter and its kinds: soldiers, farmers, furnaces
        Hero = 2,           // YingLing and its kinds
        Other = 3,          // name pieces, spelled heroes, no item
    };

    // Seconds between two merges of the AI's furnaces by its first furnace prop.
    static constexpr float AlchemyFurnaceMergeCheckInterval = 3.0f;

    ~GameAIController() override;

    // Raised when the prop copies have been made (the HUD shows them).
    engine::CallbackList<> AIItemsLoaded;

    // ---- set with the scene ----
    // The item groups the bag is drawn from; without them the bag is never generated.
    std::shared_ptr<const PlacedItemGroupConfig> aiItemGroupConfig;
    // The preset in use: set with the scene, or taken at the start.
    std::shared_ptr<const AIAttrSO> aiAttrSO;
    // Where the AI's own draw takes its preset; the shipped library is loaded into it when unset.
    std::shared_ptr<const AIDifficultyPresetLibrarySO> difficultyPresetLibrary;
    // Take (or draw) the preset by the player's loadout score; off keeps aiAttrSO as it is.
    bool selectPresetByPlayerScore = true;

    // ---- the fallbacks while no preset is set ----
    int aiBagSlotCount = 5;
    std::vector<std::string> activeItemTemplates;    // item ids of the prop library
    std::vector<std::string> passiveItemTemplates;
    float activeItemCheckInterval = 3.0f;            // seconds between two active-prop checks
    float aiPlaceIntervalMin = 2.0f;                 // seconds, shortest wait between decisions
    float aiPlaceIntervalMax = 5.0f;                 // seconds, longest wait
    std::vector<AIWeaponEquipEntry> equipList;
    // Placed-item template paths, slot by slot (empty for none), copied into the bag at the start.
    std::vector<std::string> aiBagTemplates;

    // ---- always the controller's ----
    int aiInitCoin = 100;
    int aiRefreshCost = 10;
    // Most shovel-group picks in one generation.
    int aiMaxShovelCount = 2;

    // The bag itself from the start on, one entry per slot, empty for a free slot. Its items wait
    // hidden (inactive) until they are placed; props read it for targets and may replace an entry
    // in place.
    std::vector<engine::Ref<PlacedItemBase>> aiBag;

    // ---- properties ----
    std::vector<engine::Ref<PlacedItemBase>>& AIBag() { return aiBag; }
    const std::vector<engine::Ref<PlacedItemBase>>& AIBag() const { return aiBag; }
    // The match's copy of the AI's item groups; nullptr while the AI has none.
    PlacedItemGroupConfig* AIRuntimeConfig() const { return aiRuntimeConfig_.get(); }
    int AICoin() const { return aiCoin_; }
    AIDifficulty CurrentDifficulty() const { return currentDifficulty_; }
    float PlayerLoadoutScore() const { return playerLoadoutScore_; }
    // The AI's copies of its props, in template order.
    const std::vector<std::shared_ptr<ActiveItemBase>>& AIActiveItems() const { return aiActiveItems_; }
    const std::vector<std::shared_ptr<PassiveItemBase>>& AIPassiveItems() const { return aiPassiveItems_; }
    GridMap* Board() const { return gridMap_.get(); }
    bool IsPlacementLoopRunning() const { return static_cast<bool>(placementRoutine_); }
    bool IsPropLoopRunning() const { return static_cast<bool>(propRoutine_); }
    // Game time of the next furnace merge; 0 until the first frame's.
    float NextAlchemyFurnaceMergeCheckTime() const { return nextAlchemyFurnaceMergeCheckTime_; }

    // ---- the configured values: the preset's while one is set, else the own field ----
    int ConfiguredBagSlotCount() const;
    const std::vector<std::string>& ConfiguredBag() const;
    // The props of the configured item ids, absent entries left out (see AIPropTemplates).
    std::vector<const ActiveItemBase*> ConfiguredActiveItemTemplates() const;
    std::vector<const PassiveItemBase*> ConfiguredPassiveItemTemplates() const;
    float ConfiguredActiveItemCheckInterval() const;
    float ConfiguredPlaceIntervalMin() const;
    float ConfiguredPlaceIntervalMax() const;
    const std::vector<AIWeaponEquipEntry>& ConfiguredEquipList() const;

    // ---- the preset ----
    // Takes the pre-match selection while the switch is on; false, changing nothing, otherwise.
    bool UseMatchSelectedPreset();
    // With the switch on: scores the loadout and draws a preset of its difficulty from
    // difficultyPresetLibrary; keeps aiAttrSO when there is no library or no preset of the level.
    void SelectDifficultyPreset();
    // The loadout score with the match manager's libraries, logged under "[AI评分]".
    float CalculatePlayerLoadoutScore() const;
    static float GetItemQualityScore(ItemQuality quality);
    static float GetWeaponGradeScore(WeaponGrade grade);
    static AIDifficulty GetDifficulty(float score);

    // ---- coin ----
    // Adds a positive amount to the AI's coin; nothing for 0 or less. No notification.
    void AddAICoin(int amount);
    // Takes a positive amount the coin covers; false, taking nothing, otherwise.
    bool UseAICoin(int amount);

    // ---- the bag ----
    // The weapon of the first configured equip entry for this unit's Id, with a log line; nothing
    // for other items, without an entry, or while the equip list is empty.
    void ApplyConfiguredWeapon(PlacedItemBase* item);
    // Destroys the prop copies and makes them anew from the configured templates, each
    // initialised for the Enemy, then raises AIItemsLoaded.
    void LoadAIItems();
    // The paid refresh: takes aiRefreshCost and generates the bag; a warning and nothing else
    // while the coin is short.
    void RefreshAIItems();
    // Empties the bag (cards back to the hero deck, removals reported) and fills it from the item
    // groups, with at most aiMaxShovelCount shovels and none while the AI has no Grass cell.
    void GenerateAIItems();
    // Puts the item into the first free slot as the Enemy's, through the match manager's
    // before-added hooks, armed, hidden, and announces it as generated. False for no item, a full
    // bag or a hook's veto (the item is then left as it is).
    bool TryAddItemToFirstEmptySlot(PlacedItemBase* item);

    // ---- placement decisions (GameAIControllerPlacement.cpp) ----
    // One decision: merge a hero, merge a soldier, then place a hero, a shovel, a soldier, any
    // other item. True when one was taken.
    bool TryPlaceAnyItem();
    bool TryMergeAnyHero();
    bool TryMergeAnyBasicSoldier();
    // The first bag item of the category that has a cell is placed there (a hero without one may
    // replace a level-1 soldier on a full field); true when its slot is free afterwards.
    bool TryPlaceFirstItemOfCategory(AIItemCategory category);
    // On a field whose every enemy buildable cell is taken, the hero in bagIndex replaces the
    // first level-1 basic soldier, which is destroyed.
    bool TryReplaceLevelOneSoldierWithHero(PlacedItemBase* hero, int bagIndex);
    // The first enemy cell (column by column) holding a merge target, else the first empty one the
    // item's placement rule accepts; nullptr for none or without a board.
    GridCell* FindBestCellForItem(PlacedItemBase* item);
    // Two heroes or two basic soldiers of one Id and level, below the maximum; never a shovel.
    bool CanMerge(PlacedItemBase* dragging, PlacedItemBase* target) const;
    static AIItemCategory GetItemCategory(const PlacedItemBase* item);
    // AIPlaceDirect onto the cell; frees the bag slot on success, logs either way.
    void PlaceItemOnCell(PlacedItemBase* item, GridCell* targetCell, int bagIndex);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitializeRuntimeState();
    // Marks an item as the AI's and hides it in the slot; weapons are installed by the caller.
    void StoreInBag(PlacedItemBase* item, size_t slot);
    void EmptyBag();
    // A new placed item from a template; nullptr (reported) when it cannot be made.
    PlacedItemBase* CreateItem(const std::string& prefab) const;
    bool HasEnemyGrassCell() const;
    void ClearAIItems();
    void OnBattleStarted();
    void TickPassiveItems();
    void MergeEnemyFurnacesWhenDue();
    engine::Routine PropLoop();
    engine::Routine PlacementLoop();
    // One pass of the prop check: the first copy that can be used and is used ends it.
    void UseFirstUsableActiveItem();
    // The wait before the next decision, drawn from the configured interval.
    float NextPlaceWaitSeconds() const;
    // One turn of the placement loop: a decision, else a refresh when the coin allows it.
    void TakePlacementTurn();
    bool IsMatchOver() const;

    // ---- placement helpers ----
    // The merge of the first bag item of the kind (heroes or basic soldiers) into an equal unit.
    bool TryMergeAnyOf(AIItemCategory category);
    // The live views of the cells authored as the Enemy's (of a type, or any), column by column.
    void CollectEnemyCells(bool buildableOnly, std::vector<GridCell*>& cells) const;
    int BagIndexOf(const PlacedItemBase* item) const;

    std::shared_ptr<PlacedItemGroupConfig> aiRuntimeConfig_;
    int aiCoin_ = 0;
    AIDifficulty currentDifficulty_ = AIDifficulty::极简;
    float playerLoadoutScore_ = 0.0f;
    std::vector<std::shared_ptr<ActiveItemBase>> aiActiveItems_;
    std::vector<std::shared_ptr<PassiveItemBase>> aiPassiveItems_;
    // The passive props a tick walks; kept so a frame's tick does not allocate.
    std::vector<std::shared_ptr<PassiveItemBase>> passiveTickSnapshot_;
    engine::Ref<GridMap> gridMap_;
    // The match manager whose BattleStarted we are subscribed to.
    engine::Ref<GameManager> battleStartedSource_;
    engine::RoutineHandle placementRoutine_;
    engine::RoutineHandle propRoutine_;
    float nextAlchemyFurnaceMergeCheckTime_ = 0.0f;
    // Reused by each placement step's cell scan.
    std::vector<GridCell*> scratchCells_;
    // The name of the item being placed, kept for its log lines.
    std::string placedNameScratch_;
    // The template each bag slot draws, in kept room.
    std::string pickedPrefab_;
};

}  // namespace game
