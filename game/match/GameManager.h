#pragma once
// The battle scene's match manager, reached by every part of the match through Instance(). It
// runs the match from the moment the roads are ready to one victory or defeat: spawns both
// escorted heroes, starts the battle when the player's hero arrives, keeps the player's in-match
// coin, the live monster list and the per-side attack-speed multipliers, loads the player's
// carried props, offers the hooks through which props change what the bags generate, collects
// weapon loot, and ends the match once, with the result recorded, the loot granted and the
// meta-coin reward ready to claim. It also holds the libraries other parts look things up in,
// and the match's passing visual feedback: floating battle tips, the selected unit with its range
// circle and detail panel, and the markers and overlays that guide a drag (GameManagerPreviews.cpp).
// One per battle scene: a second manager destroys its own object.

#include "game/match/GridCellType.h"
#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventData.h"
#include "engine/tween/Sequence.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class AudioClip;
class CanvasGroup;
class GameObject;
class LineRenderer;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ActiveItemBase;
class ADouController;
class CharacterLibrarySO;
class CommonAndHeChengBase;
class GameAIController;
class GameInUI;
class GridCell;
class GridMap;
class IItemSlot;
class ItemLibrarySO;
class Monster;
class PassiveItemBase;
class PlacedItemBase;
class PlayerItemGridParent;
class WeaponItemBase;
class WeaponLibrarySO;

// A board cell as (row, column), the order the placement previews use.
using GridRowColumn = std::pair<int, int>;

class GameManager : public engine::Component {
public:
    // Points of the range circle drawn at run time.
    static constexpr int RuntimeAttackRangeSegmentCount = 64;

    // Cap of fragment drops and of loot entries per side.
    static constexpr int MaxWeaponFragmentDropsPerFaction = 10;
    // The setting that turns on the development keys (W wins, L loses, H adds a fragment).
    static constexpr const char* DeveloperKeysSetting = "game.developerKeys";

    // The scene's manager; nullptr when none exists.
    static GameManager* Instance();

    // ---- set with the scene ----
    bool bossTest = false;                 // read by the map-boss spawner
    std::string testMonsterPrefab;         // not read by any code
    std::string aDouPrefab;                // the player's escorted hero template
    std::string enemyADouPrefab;           // the enemy's escorted hero template; optional
    std::shared_ptr<engine::AudioClip> bgAudio;
    engine::Ref<PlayerItemGridParent> playerItemGridParent;
    engine::Ref<GameAIController> gameAIController;
    std::shared_ptr<const WeaponLibrarySO> weaponLibrary;
    std::string weaponFragmentDropPrefab;  // the pickup template of a fragment drop
    std::shared_ptr<const CharacterLibrarySO> characterLibrary;
    std::shared_ptr<const ItemLibrarySO> itemLibrary;          // the props
    std::shared_ptr<const ItemLibrarySO> weaponitemLibrary;    // the weapon and fragment items
    engine::Ref<engine::Text> coinText;
    engine::Ref<game::GameInUI> GameInUI;
    int initCoin = 100;
    int victoryMetaCoinReward = 20;
    int defeatMetaCoinReward = 5;

    // ---- previews, set with the scene ----
    // The range circle; made at run time as a drawn line when unset.
    engine::Ref<engine::GameObject> attackRangePreviewObject;
    // The square on the hovered cell.
    engine::Ref<engine::GameObject> fangKuaiPreviewObject;
    // Template paths of the overlays: possible places (a copy of the square) and impossible ones.
    std::string fangKuaiPreviewTemplate;
    std::string cannotPlacePreviewObject;
    // The circle that follows a dragged item.
    engine::Ref<engine::GameObject> yuanQuanPreviewObject;
    engine::Ref<engine::LineRenderer> dragGuideLine;
    // The world radius the configured range object shows at its base scale.
    float attackRangeRadiusAtScaleOne = 2.5f;
    // ---- battle tips, set with the scene ----
    // Template path of a tip: a screen-UI element with a text label.
    std::string refreshInsufficientTip;
    // The screen canvas of the tips; found on first use when unset.
    engine::Ref<engine::Transform> battleTipCanvasParent;
    int battleTipPrewarmCount = 3;
    int battleTipSortingOrder = 30000;
    float refreshInsufficientTipMoveDistance = 80.0f;   // canvas units a tip rises
    float refreshInsufficientTipDuration = 1.5f;        // seconds a tip lives

    // ---- shared match state ----
    // Both roads in world space, one point per road cell, set by the road builder.
    std::vector<engine::Vector3> roadPathWorldSpace;
    std::vector<engine::Vector3> enemyRoadPathWorldSpace;
    // Written by the wave spawner, read by the HUD.
    int currentWave = 1;
    // Every live monster of both roads: the wave spawner adds, a dying monster removes itself.
    std::vector<engine::Ref<Monster>> currentWaveMonsters;
    // Side-wide attack-speed multipliers, changed by props.
    float PlayerAttackSpeedMultiplier = 1.0f;
    float EnemyAttackSpeedMultiplier = 1.0f;

    // ---- callback lists ----
    // Invoked by the road builder once both world roads exist.
    engine::CallbackList<> RoadPathReady;
    engine::CallbackList<> BattleStarted;
    engine::CallbackList<> GameFailed;
    engine::CallbackList<> GameWon;
    engine::CallbackList<> PlayerItemsLoaded;
    // Every item generated for a bag: a link returns the item to go on with, nullptr to veto it.
    engine::HookChain<PlacedItemBase*, GridFaction> OnBeforeItemAdded;
    engine::CallbackList<PlacedItemBase*, GridFaction> OnItemGenerated;
    // A bag refresh discarded an attacking unit: (unit, side, recycle position).
    engine::CallbackList<CommonAndHeChengBase*, GridFaction, engine::Vector3> OnCharacterRemovedByRefresh;

    // ---- properties ----
    ADouController* ADou() const { return aDou_.get(); }
    ADouController* EnemyADou() const { return enemyADou_.get(); }
    // The player's hero has reached its road's end.
    bool IsBattleStarted() const { return isBattleStarted_; }
    bool IsGameOver() const { return isGameOver_; }
    int Coin() const { return coin_; }
    const WeaponLibrarySO* WeaponLibrary() const { return weaponLibrary.get(); }
    const std::string& WeaponFragmentDropPrefab() const { return weaponFragmentDropPrefab; }
    // Items of the weapon-item library, which outlives the match.
    const std::vector<const WeaponItemBase*>& PlayerWeaponLoot() const { return playerWeaponLoot_; }
    const std::vector<const WeaponItemBase*>& EnemyWeaponLoot() const { return enemyWeaponLoot_; }
    const CharacterLibrarySO* CharacterLibrary() const { return characterLibrary.get(); }
    const ItemLibrarySO* ItemLibrary() const { return itemLibrary.get(); }
    const ItemLibrarySO* WeaponitemLibrary() const { return weaponitemLibrary.get(); }
    // The player's carried props for this match (runtime copies owned here).
    const std::vector<std::shared_ptr<ActiveItemBase>>& ActiveItems() const { return activeItems_; }
    const std::vector<std::shared_ptr<PassiveItemBase>>& PassiveItems() const { return passiveItems_; }
    // The reward of the finished match, before doubling; 0 until the match ends.
    int LastResultMetaCoinReward() const { return lastResultMetaCoinReward_; }
    bool IsResultRewardClaimPending() const { return resultRewardClaimPending_; }
    bool IsResultRewardClaimed() const { return resultRewardClaimed_; }
    bool IsADouEntering() const { return isADouEntering_; }

    // ---- coin ----
    // Adds a positive amount and refreshes the coin text; nothing otherwise.
    void AddCoin(int amount);
    // Takes amount when the balance covers it (amount of at least 1); false, taking nothing, else.
    bool UseCoin(int amount);
    // A floating coin text at a world point for a positive amount.
    void ShowCoinPopup(const engine::Vector3& worldPosition, int amount);
    // The coin becomes max(0, initCoin).
    void InitCoin();

    // ---- the escorted heroes and the match's end ----
    // Unless the match is over, the side's hero (when it exists) takes the damage.
    void DamageADou(int damage);
    void DamageEnemyADou(int damage);
    // End the match; the first of the two wins, later calls do nothing.
    void GameWin();
    void GameFail();

    // ---- props and the bags' hooks ----
    // (Re)loads the player's carried props from the loadout, then raises PlayerItemsLoaded.
    void LoadPlayerItems();
    // Runs OnBeforeItemAdded over a generated item; nullptr when a hook vetoed it.
    PlacedItemBase* TransformItemBeforeAdd(PlacedItemBase* generatedItem, GridFaction faction);
    // Raises OnItemGenerated for a present item.
    void NotifyItemGenerated(PlacedItemBase* generatedItem, GridFaction faction);
    // Raises OnCharacterRemovedByRefresh when the removed item is an attacking unit.
    void NotifyCharacterRemovedByRefresh(PlacedItemBase* removedItem, GridFaction faction,
                                         const engine::Vector3& recyclePosition);

    // ---- weapon fragments and loot ----
    bool CanDropWeaponFragment(GridFaction faction) const;
    // Counts one drop for the side while it is under the cap; false (count unchanged) at the cap.
    bool TryRegisterWeaponFragmentDrop(GridFaction faction);
    // Appends a library weapon item to the side's loot while it holds fewer than the cap.
    bool AddWeaponLoot(GridFaction faction, const WeaponItemBase* weaponItem);
    int WeaponFragmentDropCount(GridFaction faction) const;
    bool VictoryWeaponLootGranted() const { return victoryWeaponLootGranted_; }

    // ---- the result ----
    // Pays the finished match's meta-coin reward (doubled when asked) once; onCompleted tells
    // whether it was paid. Refused at once before the match ends, while a claim waits, after a
    // paid claim, without a reward or without the player's bag. A failed claim may be retried.
    void ClaimResultMetaCoinReward(bool doubled, std::function<void(bool)> onCompleted);

    // True when the scene has player-side Buildable cells and every one holds an item.
    bool ArePlayerBuildableSlotsFull() const;

    // ---- battle tips (unscaled time, so they play on while the match is paused or over) ----
    // A floating tip on canvasParent, or on the tip canvas when none is given.
    void ShowBattleTip(const std::string& message, engine::Transform* canvasParent = nullptr);
    void ShowRefreshInsufficientTip();
    // "敌方使用：" and the prop's name; nothing for an empty name.
    void ShowAIItemUsedTip(const std::string& itemName);
    int PooledBattleTipCount() const { return static_cast<int>(battleTipPool.size()); }
    int PlayingBattleTipCount() const { return static_cast<int>(activeBattleTipSequences.size()); }

    // ---- selection and the range circle ----
    // A click on a unit, or on nothing (nullptr): selects it, or clears the selection when it is
    // the selected unit or none. A unit is handled once per frame however many routes reach it.
    void HandleCharacterClick(CommonAndHeChengBase* character);
    // The same for the attacking unit in the slot, if any.
    void HandleSlotClick(IItemSlot* slot);
    // Forgets the selection, hides the range circle whoever holds it and closes the detail panel.
    void DeselectCharacter();
    CommonAndHeChengBase* SelectedCharacter() const { return selectedCharacter.get(); }
    // The circle of radius at position for owner (a unit or a prop button); takes it from any
    // previous owner.
    void ShowAttackRangePreview(engine::Object* owner, const engine::Vector3& position,
                                const engine::Quaternion& rotation, float radius);
    // Hides the circle; with an owner given, only while that owner holds it.
    void HideAttackRangePreview(engine::Object* owner = nullptr);
    // Hides the circle when owner shows it now (false), shows it otherwise (true).
    bool ToggleAttackRangePreview(engine::Object* owner, const engine::Vector3& position,
                                  const engine::Quaternion& rotation, float radius);
    engine::Object* AttackRangePreviewOwner() const { return attackRangePreviewOwner.get(); }
    engine::LineRenderer* RuntimeAttackRangeLine() const { return runtimeAttackRangeLine.get(); }

    // ---- drag markers and placement overlays ----
    void ShowYuanQuanPreview(const engine::Vector3& position, const engine::Quaternion& rotation);
    void HideYuanQuanPreview();
    void ShowFangKuaiPreview(const engine::Vector3& position, const engine::Quaternion& rotation);
    void HideFangKuaiPreview();
    void ShowDragGuideLinePreview(const engine::Vector3& start, const engine::Vector3& end);
    void HideDragGuideLinePreview();
    // Marks the given cells as possible places and every other non-road cell of the player's half
    // as impossible, replacing the previous marks.
    void ShowAllCanSetPosition(const std::vector<GridRowColumn>& cells);
    void HideAlllCanSetPosition();
    const std::vector<engine::Ref<engine::GameObject>>& CanSetPositionPreviews() const {
        return allCanSetPositionPreviews;
    }
    const std::vector<engine::Ref<engine::GameObject>>& CannotSetPositionPreviews() const {
        return allCannotSetPositionPreviews;
    }
    // The player's free cells of a type, by rows then columns; empty without a board.
    std::vector<GridRowColumn> GetPlayerPositions(GridCellType cellType) const;
    std::vector<GridRowColumn> GetPlayerGrassPositions() const;
    std::vector<GridRowColumn> GetPlayerRoadPositions() const;
    std::vector<GridRowColumn> GetPlayerBuildablePositions() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Spawns both heroes and sets the starting coin once the roads exist; guards a second run.
    void OnRoadPathReady();
    // A hero from its template at the first point of its road; nullptr (with an error line) when
    // the template is missing or has no ADouController.
    ADouController* SpawnADou(const std::string& templatePath, const engine::Vector3& position,
                              const engine::Quaternion& rotation, const std::string& name, GridFaction faction);
    // The player's hero reached its road's end: the battle starts.
    void OnPlayerADouArrived();
    void EndMatch(bool isWin);
    void GrantVictoryWeaponLoot();
    // Clears the pending claim; a paid one marks the reward claimed.
    void FinishClaim(bool paid);
    void RefreshCoinText();
    void ReadDevelopmentKeys();
    void TickPassiveItems();
    void ClearPlayerItems();
    // Sorts one runtime copy into the active or passive list by its kind.
    void AddPlayerItemCopy(const std::string& itemId);
    std::vector<const WeaponItemBase*>& LootOf(GridFaction faction);
    // A press on nothing the match can be operated through hides the range circle.
    void HideRangeOnEmptyPress();
    // The walks behind ArePlayerBuildableSlotsFull: the player's Buildable cells of the board, and
    // whether every active one of them holds an item (false when none is active).
    void CollectPlayerBuildableCells(const GridMap* board) const;
    bool ArePlayerBuildableCellsFull() const;

    // ---- tips and previews (GameManagerPreviews.cpp) ----
    void InitializeBattleTipPool();
    engine::Transform* CreateBattleTipInstance();
    engine::Transform* ResolveBattleTipCanvasParent();
    void ReturnBattleTipToPool(engine::Transform* tip, engine::CanvasGroup* canvasGroup,
                               engine::Vector3 startPosition);
    void ReturnBattleTipToPoolWithoutAnimation(engine::Transform* tip);
    void ClearBattleTips();
    void CacheSharedPreviewState();
    bool EnsureAttackRangePreview();
    void SetAttackRangePreviewSize(float radius);
    void DrawRuntimeAttackRange(float radius);
    // A copy of the overlay template at the cell's centre, added to previews; skipped off the board.
    // A null baseScale keeps the template's own scale.
    void PlaceOverlay(const GridMap& board, const std::string& templatePath, const engine::Vector3* baseScale, int row,
                      int column, std::vector<engine::Ref<engine::GameObject>>& previews);
    // The darkness overlay's answer: false for a player's unit outside its visible circle.
    bool CanManuallyOperate(const CommonAndHeChengBase* character) const;

    bool isDuplicate_ = false;
    bool developerKeys_ = false;
    engine::Ref<ADouController> aDou_;
    engine::Ref<ADouController> enemyADou_;
    bool isBattleStarted_ = false;
    bool isGameOver_ = false;
    bool isADouEntering_ = false;
    int coin_ = 0;
    std::vector<std::shared_ptr<ActiveItemBase>> activeItems_;
    std::vector<std::shared_ptr<PassiveItemBase>> passiveItems_;
    // The passive items a tick walks; kept so a frame's tick does not allocate.
    std::vector<std::shared_ptr<PassiveItemBase>> passiveTickSnapshot_;
    std::vector<const WeaponItemBase*> playerWeaponLoot_;
    std::vector<const WeaponItemBase*> enemyWeaponLoot_;
    int playerWeaponFragmentDropCount_ = 0;
    int enemyWeaponFragmentDropCount_ = 0;
    bool victoryWeaponLootGranted_ = false;
    int lastResultMetaCoinReward_ = 0;
    bool resultRewardClaimPending_ = false;
    bool resultRewardClaimed_ = false;
    std::vector<engine::RaycastResult> pointerRaycastResults;   // reused by the per-frame press check
    // ArePlayerBuildableSlotsFull's last answer and the stamps it was read at, and the player's
    // Buildable cells of the board it was read from (active or not), found again only when the
    // board or the board stamp changed.
    struct BuildableSlotsAnswer {
        bool known = false;
        bool full = false;
        uint64_t componentStamp = 0;
        uint64_t boardStamp = 0;
        bool cellsKnown = false;
        const GridMap* cellsBoard = nullptr;
        uint64_t cellsBoardStamp = 0;
    };
    mutable BuildableSlotsAnswer buildableSlotsAnswer_;
    mutable std::vector<engine::Ref<GridCell>> playerBuildableCells_;

    // ---- preview state ----
    engine::Vector3 attackRangePreviewBaseScale = engine::Vector3::one();
    engine::Vector3 fangKuaiPreviewBaseScale = engine::Vector3::one();
    engine::Vector3 yuanQuanPreviewBaseScale = engine::Vector3::one();
    engine::Ref<engine::Object> attackRangePreviewOwner;
    engine::Ref<engine::LineRenderer> runtimeAttackRangeLine;
    std::vector<engine::Ref<engine::GameObject>> allCanSetPositionPreviews;
    std::vector<engine::Ref<engine::GameObject>> allCannotSetPositionPreviews;
    engine::Ref<CommonAndHeChengBase> selectedCharacter;
    engine::Ref<CommonAndHeChengBase> lastClickedCharacter;
    int lastCharacterClickFrame = -1;
    // ---- tip state ----
    // A tip on screen: its rise and fade, and where it goes back to. The sequence's callbacks
    // find it by serial, so they hold no handles (and need no heap block).
    struct BattleTipPlay {
        engine::Ref<engine::Transform> tip;
        engine::Ref<engine::CanvasGroup> group;
        engine::Vector3 start;
        uint64_t serial = 0;
        engine::Sequence sequence;
    };
    BattleTipPlay* FindBattleTipPlay(uint64_t serial);
    // Oldest first: a tip comes back from the front (a short vector, so reuse needs no new block).
    std::vector<engine::Ref<engine::Transform>> battleTipPool;
    std::vector<BattleTipPlay> activeBattleTipSequences;
    uint64_t nextBattleTipSerial = 0;
    std::string battleTipText;   // the AI's tip text, kept for its room
    bool battleTipPoolInitialized = false;
};

}  // namespace game
