/*
 * Runs the AI opponent: it settles a preset, fills a bag with enemy items, uses props and takes
 * placement turns. The preset comes first in Start, because bag size, props, intervals and weapons
 * are read through the Configured getters, which prefer the preset to the controller's own fields.
 * Two routines then run beside Update: the prop loop from Start on and the placement loop from the
 * battle's start. A placement turn that places nothing pays coin for a refresh, which empties the
 * bag and draws it anew.
 */
#include "game/ai/GameAIController.h"

#include "game/ai/AIAttrSO.h"
#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/ai/AILoadoutScore.h"
#include "game/ai/AIPresetChoice.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/WeaponBase.h"
#include "game/match/GameManager.h"
#include "game/match/GridCellData.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/HeroCardPoolRuntime.h"
#include "game/match/PlacedItemBase.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"
#include "game/props/PassiveItem_AlchemyFurnace.h"

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

// The prop check never runs more often than this, whatever a preset says.
constexpr float MIN_ACTIVE_ITEM_CHECK_SECONDS = 0.1f;

// The pointer leads into config.groups itself, so a weight changed through it counts in the next
// PickGroupByWeight.
PlacedItemGroup* FindFirstGroup(PlacedItemGroupConfig& config, const std::string& groupName) {
    for (PlacedItemGroup& group : config.groups) {
        if (group.groupName == groupName) return &group;
    }
    return nullptr;
}

}  // namespace

GameAIController::~GameAIController() = default;

// ---- lifecycle ----

void GameAIController::Start() {
    // The pre-match selection wins; the controller scores and draws for itself only when there is
    // none. Everything below reads the configured values and so must come after this.
    if (!UseMatchSelectedPreset()) SelectDifficultyPreset();
    InitializeRuntimeState();
    // Needed before GenerateAIItems, which looks for enemy grass on this board; without a board no
    // shovels would be drawn.
    gridMap_ = engine::FindObjectOfType<GridMap>();
    LoadAIItems();
    propRoutine_ = StartRoutine(PropLoop());
    // With a group config the draw replaces the bag that InitializeRuntimeState has just built
    // from templates, since GenerateAIItems empties it first.
    if (aiItemGroupConfig) GenerateAIItems();
    if (GameManager* manager = GameManager::Instance()) {
        manager->BattleStarted.Add(this, &GameAIController::OnBattleStarted);
        // Remembered so that OnDestroy unsubscribes from this same manager, whatever
        // GameManager::Instance returns by then.
        battleStartedSource_ = manager;
    }
}

void GameAIController::Update() {
    TickPassiveItems();
    MergeEnemyFurnacesWhenDue();
}

void GameAIController::OnDestroy() {
    ClearAIItems();
    if (GameManager* manager = battleStartedSource_.get()) {
        manager->BattleStarted.Remove(this, &GameAIController::OnBattleStarted);
    }
    battleStartedSource_.Reset();
    if (placementRoutine_) StopRoutine(placementRoutine_);
    if (propRoutine_) StopRoutine(propRoutine_);
}

void GameAIController::InitializeRuntimeState() {
    aiCoin_ = aiInitCoin;
    // The template bag is read before the bag itself is replaced.
    const std::vector<std::string> templates = ConfiguredBag();
    aiBag.assign(static_cast<size_t>(std::max(0, ConfiguredBagSlotCount())), nullptr);
    const size_t copies = std::min(templates.size(), aiBag.size());
    // Items keep their template's position: an empty path or a failed creation leaves that slot
    // empty. With 6 templates and 4 slots the last 2 are dropped; with 2 templates and 4 slots the
    // last 2 slots stay empty.
    for (size_t i = 0; i < copies; ++i) {
        if (templates[i].empty()) continue;
        PlacedItemBase* item = CreateItem(templates[i]);
        if (item == nullptr) continue;
        item->Faction = GridFaction::Enemy;
        ApplyConfiguredWeapon(item);
        StoreInBag(item, i);
    }
    aiRuntimeConfig_.reset();
    // A copy of its own, because GenerateAIItems writes group weights while it draws and would
    // otherwise change the configured asset.
    if (aiItemGroupConfig) aiRuntimeConfig_ = engine::Assets::Copy(*aiItemGroupConfig);
}

bool GameAIController::IsMatchOver() const {
    const GameManager* manager = GameManager::Instance();
    // Without a manager the match counts as still running, so the loops go on.
    return manager != nullptr && manager->IsGameOver();
}

// ---- the preset ----

bool GameAIController::UseMatchSelectedPreset() {
    if (!selectPresetByPlayerScore) return false;
    AIPresetChoice choice;
    if (!choice.TakeMatchSelection(this)) return false;
    aiAttrSO = choice.preset;
    currentDifficulty_ = choice.difficulty;
    playerLoadoutScore_ = choice.playerLoadoutScore;
    return true;
}

void GameAIController::SelectDifficultyPreset() {
    if (!selectPresetByPlayerScore) return;
    AIPresetChoice choice;
    // The current values go in first because ChooseByPlayerScore leaves some or all of them as
    // they are when it fails; copying all three back is then right in each case.
    choice.preset = aiAttrSO;
    choice.difficulty = currentDifficulty_;
    choice.playerLoadoutScore = playerLoadoutScore_;
    choice.ChooseByPlayerScore(difficultyPresetLibrary, this);
    aiAttrSO = choice.preset;
    currentDifficulty_ = choice.difficulty;
    playerLoadoutScore_ = choice.playerLoadoutScore;
}

float GameAIController::CalculatePlayerLoadoutScore() const { return AILoadoutScore::CalculateForMatch(this); }
float GameAIController::GetItemQualityScore(ItemQuality quality) { return AILoadoutScore::ItemQualityScore(quality); }
float GameAIController::GetWeaponGradeScore(WeaponGrade grade) { return AILoadoutScore::WeaponGradeScore(grade); }
AIDifficulty GameAIController::GetDifficulty(float score) { return AILoadoutScore::DifficultyOf(score); }

// ---- the configured values ----

int GameAIController::ConfiguredBagSlotCount() const { return aiAttrSO ? aiAttrSO->aiBagSlotCount : aiBagSlotCount; }

// The reference leads into the preset or into the controller's own field, so it must not be kept
// across a change of aiAttrSO.
const std::vector<std::string>& GameAIController::ConfiguredBag() const {
    return aiAttrSO ? aiAttrSO->aiBag : aiBagTemplates;
}

std::vector<const ActiveItemBase*> GameAIController::ConfiguredActiveItemTemplates() const {
    const std::vector<std::string>& ids = aiAttrSO ? aiAttrSO->activeItemTemplates : activeItemTemplates;
    // With nothing configured the prop library is not even asked for.
    if (ids.empty()) return {};
    return AIPropTemplates::ActiveItems(ids, AIPropTemplates::Library().get());
}

std::vector<const PassiveItemBase*> GameAIController::ConfiguredPassiveItemTemplates() const {
    const std::vector<std::string>& ids = aiAttrSO ? aiAttrSO->passiveItemTemplates : passiveItemTemplates;
    if (ids.empty()) return {};
    return AIPropTemplates::PassiveItems(ids, AIPropTemplates::Library().get());
}

float GameAIController::ConfiguredActiveItemCheckInterval() const {
    return aiAttrSO ? aiAttrSO->activeItemCheckInterval : activeItemCheckInterval;
}

float GameAIController::ConfiguredPlaceIntervalMin() const {
    return aiAttrSO ? aiAttrSO->aiPlaceIntervalMin : aiPlaceIntervalMin;
}

float GameAIController::ConfiguredPlaceIntervalMax() const {
    return aiAttrSO ? aiAttrSO->aiPlaceIntervalMax : aiPlaceIntervalMax;
}

const std::vector<AIWeaponEquipEntry>& GameAIController::ConfiguredEquipList() const {
    return aiAttrSO ? aiAttrSO->equipList : equipList;
}

// ---- coin ----

void GameAIController::AddAICoin(int amount) {
    // Zero and negative amounts are ignored, so this can never take coin away.
    if (amount <= 0) return;
    aiCoin_ += amount;
}

bool GameAIController::UseAICoin(int amount) {
    // All or nothing: with 5 coins, a price of 8 returns false and leaves 5. An amount of 0 also
    // returns false.
    if (amount <= 0 || aiCoin_ < amount) return false;
    aiCoin_ -= amount;
    return true;
}

// ---- the bag ----

void GameAIController::ApplyConfiguredWeapon(PlacedItemBase* item) {
    // Items that are not of this class, and a null item, are left as they are.
    auto* unit = dynamic_cast<CommonAndHeChengBase*>(item);
    if (unit == nullptr) return;
    const std::vector<AIWeaponEquipEntry>& entries = ConfiguredEquipList();
    if (entries.empty()) return;
    const AIWeaponEquipEntry* entry = AIWeaponEquipEntry::FindFor(entries, unit->Id);
    if (entry == nullptr) return;
    unit->ApplyWeapon(entry->weapon);
    const WeaponBase* weapon = unit->Weapon();
    if (engine::Log::InfoEnabled()) {
        // Names the weapon actually mounted; if the unit has none after the call, the log falls
        // back to the configured template path.
        const std::string& mounted = weapon != nullptr ? weapon->WeaponId() : entry->weapon;
        engine::Log::Info("[AI] 已为角色 " + unit->Id + " 装备武器 " + mounted + "。", unit);
    }
}

// Whatever the slot held is overwritten without being destroyed, so callers pass a slot that is
// already empty and within the bag. The item stays inactive while it waits there.
void GameAIController::StoreInBag(PlacedItemBase* item, size_t slot) {
    item->Faction = GridFaction::Enemy;
    item->gameObject()->SetActive(false);
    aiBag[slot] = item;
}

PlacedItemBase* GameAIController::CreateItem(const std::string& prefab) const {
    engine::GameObject* object = engine::Templates::Instantiate(prefab);
    if (object == nullptr) {
        engine::Log::Error("[AI] 物品预制体 " + prefab + " 不存在，无法生成。", this);
        return nullptr;
    }
    auto* item = object->GetComponent<PlacedItemBase>();
    if (item == nullptr) {
        engine::Log::Error("[AI] 物品预制体 " + prefab + " 不是可放置物，无法生成。", this);
        // The object has already been instantiated, so it is removed again here; item is nullptr
        // and tells the caller of the failure.
        engine::Object::Destroy(object);
    }
    return item;
}

void GameAIController::EmptyBag() {
    GameManager* manager = GameManager::Instance();
    for (engine::Ref<PlacedItemBase>& slot : aiBag) {
        PlacedItemBase* item = slot.get();
        // Emptied before the calls below, so BagIndexOf no longer finds the item while its removal
        // is being announced.
        slot.Reset();
        if (item == nullptr) continue;
        // The position is read, and the item returned to the pool and announced, while its object
        // is still there; Destroy comes last.
        const engine::Vector3 position = item->transform()->position();
        HeroCardPoolRuntime::Return(item);
        if (manager != nullptr) manager->NotifyCharacterRemovedByRefresh(item, GridFaction::Enemy, position);
        engine::Object::Destroy(item->gameObject());
    }
}

// One enemy grass cell is enough and ends the scan. Without a board or map data the answer is
// false.
bool GameAIController::HasEnemyGrassCell() const {
    const GridMap* board = gridMap_.get();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr) return false;
    for (int column = 0; column < map->Width(); ++column) {
        for (int row = 0; row < map->Height(); ++row) {
            if (board->GetCellData(column, row) == GridCellData(GridCellType::Grass, GridFaction::Enemy)) return true;
        }
    }
    return false;
}

// Each slot is drawn in two steps, a group by weight and then an item within it. A slot whose draw
// fails is skipped, not retried, so the bag may end up with gaps.
void GameAIController::GenerateAIItems() {
    EmptyBag();
    if (!aiRuntimeConfig_) {
        engine::Log::Warning("[AI] aiRuntimeConfig 为空，无法生成物品。", this);
        return;
    }
    PlacedItemGroup* shovelGroup = FindFirstGroup(*aiRuntimeConfig_, PlacedItemGroup::ShovelGroupName);
    // The configured weight is kept for the end of the method, because the shovel group may be set
    // to 0 during the draw.
    const float shovelWeight = shovelGroup != nullptr ? shovelGroup->groupWeight : 0.0f;
    if (shovelGroup != nullptr && !HasEnemyGrassCell()) shovelGroup->groupWeight = 0.0f;

    GameManager* manager = GameManager::Instance();
    int shovelPicks = 0;
    // The bag was sized in InitializeRuntimeState, so the smaller number keeps the index inside it
    // if the configured count has grown since.
    const size_t count = std::min(static_cast<size_t>(std::max(0, ConfiguredBagSlotCount())), aiBag.size());
    for (size_t i = 0; i < count; ++i) {
        const int place = static_cast<int>(i) + 1;
        // With aiMaxShovelCount at 2, the second shovel pick raises the count to 2 and the weight
        // drops to 0 from the next slot on.
        if (shovelGroup != nullptr && shovelPicks >= aiMaxShovelCount) shovelGroup->groupWeight = 0.0f;
        PlacedItemGroup* group = aiRuntimeConfig_->PickGroupByWeight();
        if (group == nullptr) {
            engine::Log::Warning(engine::Format("[AI] 第 {0} 个槽位未随机到分组，跳过。", place), this);
            continue;
        }
        // Counted when the group is picked, so a shovel that then fails to be made still uses up
        // one of the allowed picks.
        if (group->groupName == PlacedItemGroup::ShovelGroupName) ++shovelPicks;
        std::string& prefab = pickedPrefab_;
        group->PickItemByWeight(prefab);
        if (prefab.empty()) {
            engine::Log::Warning(
                engine::Format("[AI] 第 {0} 个槽位在组 '{1}' 中未随机到物品，跳过。", place, group->groupName), this);
            continue;
        }
        PlacedItemBase* item = CreateItem(prefab);
        if (item == nullptr) continue;
        if (manager != nullptr) {
            // The manager may hand back a different item or nullptr, so the first one is held by a
            // Ref that shows afterwards whether it still exists.
            engine::Ref<PlacedItemBase> original(item);
            item = manager->TransformItemBeforeAdd(item, GridFaction::Enemy);
            // A vetoed copy that no slot took would stay on screen with no owner.
            if (item == nullptr) {
                if (original && original->CurrentSlot() == nullptr && BagIndexOf(original.get()) < 0) {
                    engine::Object::Destroy(original->gameObject());
                }
                continue;
            }
        }
        item->Faction = GridFaction::Enemy;
        ApplyConfiguredWeapon(item);
        StoreInBag(item, i);
        // Announced only once the item is in its slot with faction and weapon set, so listeners
        // see its final state.
        if (manager != nullptr) manager->NotifyItemGenerated(item, GridFaction::Enemy);
        if (engine::Log::InfoEnabled()) {
            engine::Log::Info(engine::Format("[AI] 槽位 {0} 生成：{1}（来自分组：{2}）", place,
                                             item->gameObject()->name(), group->groupName),
                              this);
        }
    }
    // The same runtime config serves the next refresh; without this, one draw with no grass or
    // with the limit reached would rule out shovels for the rest of the match.
    if (shovelGroup != nullptr) shovelGroup->groupWeight = shovelWeight;
}

void GameAIController::RefreshAIItems() {
    if (aiCoin_ < aiRefreshCost) {
        engine::Log::Warning(engine::Format("[AI] 金币不足，刷新需要 {0} 金币。", aiRefreshCost), this);
        return;
    }
    // Subtracted directly, since UseAICoin turns down an amount of 0 and a refresh that costs
    // nothing must still go through.
    aiCoin_ -= aiRefreshCost;
    GenerateAIItems();
}

bool GameAIController::TryAddItemToFirstEmptySlot(PlacedItemBase* item) {
    if (item == nullptr) return false;
    // The free slot is looked for before the manager transforms the item, so a full bag returns
    // false with the item unchanged.
    const auto slot = std::find_if(aiBag.begin(), aiBag.end(), [](const auto& entry) { return !entry; });
    if (slot == aiBag.end()) return false;
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr) {
        item = manager->TransformItemBeforeAdd(item, GridFaction::Enemy);
        // A vetoed item is not destroyed here; the caller only learns that it was not added.
        if (item == nullptr) return false;
    }
    item->Faction = GridFaction::Enemy;
    ApplyConfiguredWeapon(item);
    StoreInBag(item, static_cast<size_t>(slot - aiBag.begin()));
    if (manager != nullptr) manager->NotifyItemGenerated(item, GridFaction::Enemy);
    return true;
}

int GameAIController::BagIndexOf(const PlacedItemBase* item) const {
    // Empty slots hold null too, so without this check a null item would be reported at the first
    // empty slot.
    if (item == nullptr) return -1;
    for (size_t i = 0; i < aiBag.size(); ++i) {
        if (aiBag[i].get() == item) return static_cast<int>(i);
    }
    return -1;
}

// ---- props ----

void GameAIController::ClearAIItems() {
    // The lists hold copies made by LoadAIItems, not the configured assets, so destroying them
    // leaves the assets intact.
    for (const auto& item : aiActiveItems_) ItemBase::DestroyCopy(item);
    for (const auto& item : aiPassiveItems_) ItemBase::DestroyCopy(item);
    aiActiveItems_.clear();
    aiPassiveItems_.clear();
}

void GameAIController::LoadAIItems() {
    ClearAIItems();
    for (const ActiveItemBase* asset : ConfiguredActiveItemTemplates()) {
        // Each prop is copied so that what it changes during the match stays off the shared asset.
        // The copy joins the list before OnInit, which therefore already finds it there.
        std::shared_ptr<ActiveItemBase> copy = engine::Assets::Copy(*asset);
        aiActiveItems_.push_back(copy);
        copy->OnInit(GridFaction::Enemy);
    }
    for (const PassiveItemBase* asset : ConfiguredPassiveItemTemplates()) {
        std::shared_ptr<PassiveItemBase> copy = engine::Assets::Copy(*asset);
        aiPassiveItems_.push_back(copy);
        copy->OnInit(GridFaction::Enemy);
    }
    // Raised after both lists are complete, so a listener never sees half of the props.
    AIItemsLoaded.Invoke();
}

engine::Routine GameAIController::PropLoop() {
    // Read once: a preset change later in the match does not change the rhythm.
    const float waitSeconds = std::max(MIN_ACTIVE_ITEM_CHECK_SECONDS, ConfiguredActiveItemCheckInterval());
    while (true) {
        // The wait comes first, so no prop is used at the moment the loop starts. A configured
        // 0.02 seconds becomes 0.1.
        co_await engine::WaitSeconds(waitSeconds);
        if (IsMatchOver()) co_return;
        UseFirstUsableActiveItem();
    }
}

void GameAIController::UseFirstUsableActiveItem() {
    // By index: a use may reload the props under the walk.
    for (size_t i = 0; i < aiActiveItems_.size(); ++i) {
        // A shared copy, so the prop stays alive until its own use returns even if that use clears
        // the list.
        const std::shared_ptr<ActiveItemBase> item = aiActiveItems_[i];
        // At most one prop is used per check. One that refuses in CanAIUse or returns false from
        // AIUse passes the turn to the next, so list order is priority.
        if (item && item->CanAIUse() && item->AIUse()) return;
    }
}

void GameAIController::TickPassiveItems() {
    // A tick may reload the props; walk a snapshot so the list can change under it.
    passiveTickSnapshot_.assign(aiPassiveItems_.begin(), aiPassiveItems_.end());
    for (const auto& item : passiveTickSnapshot_) {
        if (item) item->TriggerPassiveUpdate();
    }
    // Releases the props now, so that those replaced during the walk are not kept alive until the
    // next frame.
    passiveTickSnapshot_.clear();
}

void GameAIController::MergeEnemyFurnacesWhenDue() {
    const float now = engine::Time::time();
    if (now < nextAlchemyFurnaceMergeCheckTime_) return;
    // Counted from the present time, not from the time that was due, so a long frame brings one
    // check and not several in a row.
    nextAlchemyFurnaceMergeCheckTime_ = now + AlchemyFurnaceMergeCheckInterval;
    // The first furnace prop merges the whole side's furnaces; asking a second would do it twice.
    for (const auto& item : aiPassiveItems_) {
        if (auto* furnace = dynamic_cast<PassiveItem_AlchemyFurnace*>(item.get())) {
            furnace->AutoMergeEnemyFurnaces();
            return;
        }
    }
}

// ---- the placement loop ----

void GameAIController::OnBattleStarted() {
    // A second BattleStarted must not start a second loop, which would double the pace of
    // placement.
    if (placementRoutine_) return;
    placementRoutine_ = StartRoutine(PlacementLoop());
}

float GameAIController::NextPlaceWaitSeconds() const {
    // A negative minimum counts as 0, and a maximum below the minimum is raised to it: 3 and 1
    // give a steady 3 seconds, -1 and 2 give 0 to 2.
    const float shortest = std::max(0.0f, ConfiguredPlaceIntervalMin());
    return engine::Random::Range(shortest, std::max(shortest, ConfiguredPlaceIntervalMax()));
}

engine::Routine GameAIController::PlacementLoop() {
    while (true) {
        if (IsMatchOver()) co_return;
        co_await engine::WaitSeconds(NextPlaceWaitSeconds());
        // Checked again because the match may have ended during the wait, and no item may be
        // placed after that.
        if (IsMatchOver()) co_return;
        TakePlacementTurn();
    }
}

void GameAIController::TakePlacementTurn() {
    if (TryPlaceAnyItem()) return;
    // Checked here as well as in RefreshAIItems, so that waiting for coin leaves an info line each
    // turn instead of a warning.
    if (aiCoin_ < aiRefreshCost) {
        if (engine::Log::InfoEnabled()) {
            engine::Log::Info(
                engine::Format("[AI] 无法放置且金币不足刷新（当前 {0}/{1}），继续等待。", aiCoin_, aiRefreshCost),
                this);
        }
        return;
    }
    // The refresh uses up this turn; the new items get their first chance after the next wait.
    RefreshAIItems();
}

}  // namespace game
