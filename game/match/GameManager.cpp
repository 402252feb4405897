/*
 * Carries one match through three flags: isADouEntering_ while the player's hero walks its road,
 * isBattleStarted_ once it arrives, isGameOver_ from the first win or loss on. The road builder's
 * signal, or Start when the roads already exist, spawns the heroes; the end of the player hero's
 * walk starts the battle; EndMatch stops time, tells the listeners, records the result, grants
 * loot and opens the result page. Only after that can the meta-coin reward be claimed, through
 * requests that may finish later than the manager lives. Coin, props, loot and the board query
 * hang on the same object.
 */
#include "game/match/GameManager.h"

#include "game/audio/MusicController.h"
#include "game/enemies/MapBossAutoSpawner.h"
#include "game/match/ADouController.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/match/DamageTextManager.h"
#include "game/match/EventCenter.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/PlacedItemBase.h"
#include "game/online/GameStatsManager.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"
#include "game/ui/UIGameFail.h"
#include "game/ui/UIGameVictory.h"
#include "game/ui/UIManager.h"

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <limits>
#include <string>

namespace game {

using engine::Format;
using engine::Log;

namespace {

// Kept as a service of the engine's world and not in a static, so Instance answers for the current
// world only.
struct GameManagerSlot : engine::WorldService {
    engine::Ref<GameManager> instance;
};

// The fragment the development key H adds.
constexpr const char* DEVELOPER_FRAGMENT_ID = "蛇骨鞭碎片";

// The login key when the player is logged in (client, profile and a non-empty key); else empty.
std::string LoginKey() {
    const NetManager* net = NetManager::Instance();
    // A non-empty key therefore proves that the client exists, which both callers rely on when
    // they use NetManager::Instance() unchecked right after.
    if (net == nullptr || net->NetWorkInfo() == nullptr) return {};
    return net->PlayerKey();
}

// The id without leading and trailing blanks.
std::string Trimmed(const std::string& id) {
    constexpr const char* BLANKS = " \t\r\n\f\v";
    const size_t first = id.find_first_not_of(BLANKS);
    // An id of blanks only becomes empty, which AddPlayerItemCopy skips. For " ab " first is 1 and
    // last is 2, so two characters are kept.
    if (first == std::string::npos) return {};
    const size_t last = id.find_last_not_of(BLANKS);
    return id.substr(first, last - first + 1);
}

}  // namespace

GameManager* GameManager::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const GameManagerSlot* slot = world->FindService<GameManagerSlot>();
    return slot != nullptr ? slot->instance.get() : nullptr;
}

// ---- lifecycle ----

void GameManager::Awake() {
    GameManager* current = Instance();
    // The flag is set before Destroy because Start, Update and OnDestroy test it. A duplicate
    // leaves here without having subscribed or loaded anything, so its OnDestroy has nothing to
    // undo.
    if (current != nullptr && current != this) {
        isDuplicate_ = true;
        Destroy(gameObject());
        return;
    }
    // Registered before the remaining setup, so whatever that setup calls can already find this
    // manager through Instance().
    engine::World::Current()->Service<GameManagerSlot>().instance = this;
    developerKeys_ = engine::Settings::GetBool(DeveloperKeysSetting, false);
    // Loot is taken in play, up to its cap per side: its room is made now.
    playerWeaponLoot_.reserve(MaxWeaponFragmentDropsPerFaction);
    enemyWeaponLoot_.reserve(MaxWeaponFragmentDropsPerFaction);
    // The match's result is recorded with the statistics: they are made now, not on its last frame.
    GameStatsManager::Instance();
    InitializeBattleTipPool();
    MapBossAutoSpawner::EnsureExists();
    RoadPathReady.Add(this, &GameManager::OnRoadPathReady);
    CacheSharedPreviewState();
    // Raises PlayerItemsLoaded before returning, so a listener added after this Awake misses the
    // first load and must read the lists itself.
    LoadPlayerItems();
    if (bgAudio) {
        if (MusicController* music = MusicController::Instance()) music->SetBGClip(bgAudio, false);
    }
}

void GameManager::Start() {
    if (isDuplicate_) return;
    // Covers roads that were built before Awake subscribed, when the signal had no listener here.
    // If both routes run, the flags in OnRoadPathReady stop the second one.
    if (!roadPathWorldSpace.empty()) OnRoadPathReady();
}

void GameManager::Update() {
    if (isDuplicate_) return;
    ReadDevelopmentKeys();
    TickPassiveItems();
    HideRangeOnEmptyPress();
}

void GameManager::OnDestroy() {
    if (isDuplicate_) return;
    ClearBattleTips();
    RoadPathReady.Remove(this, &GameManager::OnRoadPathReady);
    ClearPlayerItems();
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    GameManagerSlot& slot = world->Service<GameManagerSlot>();
    // Cleared only while the slot still names this manager, so one registered in the meantime
    // keeps its place.
    if (slot.instance.rawPointer() == this) slot.instance.Reset();
}

// They would let any keyboard end matches and mint inventory that is uploaded to the service,
// so they exist only when the developer-keys setting is on.
void GameManager::ReadDevelopmentKeys() {
    if (!developerKeys_) return;
    // With W and L pressed in the same frame the win counts, since EndMatch ignores the second
    // call.
    if (engine::Input::GetKeyDown(engine::KeyCode::W)) GameWin();
    if (engine::Input::GetKeyDown(engine::KeyCode::L)) GameFail();
    if (engine::Input::GetKeyDown(engine::KeyCode::H)) {
        if (PlayerBag* bag = PlayerBag::Instance()) bag->AddWeaponItem(DEVELOPER_FRAGMENT_ID, 1);
    }
}

void GameManager::TickPassiveItems() {
    // A tick may reload the props; walk a snapshot so the list can change under it.
    passiveTickSnapshot_.assign(passiveItems_.begin(), passiveItems_.end());
    // The snapshot shares ownership, so a prop dropped from the list by an earlier tick stays in
    // memory and is still visited this frame.
    for (const auto& item : passiveTickSnapshot_) {
        if (item) item->TriggerPassiveUpdate();
    }
    // Gives up the shared ownership at once but keeps the vector's capacity for the next frame.
    passiveTickSnapshot_.clear();
}

// ---- the road and the heroes ----

void GameManager::OnRoadPathReady() {
    // The entering flag falls only when the started flag rises, so no moment between them lets a
    // second pair of heroes in. A failed spawn sets neither, so a later signal can try again.
    if (isADouEntering_ || isBattleStarted_ || isGameOver_) return;
    if (aDouPrefab.empty()) {
        Log::Error("GameManager 没有指定主将阿斗预制体。", this);
        return;
    }
    if (roadPathWorldSpace.empty()) {
        Log::Error("主将阿斗出场时道路路径为空。", this);
        return;
    }
    aDou_ = SpawnADou(aDouPrefab, roadPathWorldSpace.front(), engine::Quaternion::identity(), "ADou", GridFaction::Player);
    if (!aDou_) return;
    // Set before the walk begins: the arrival callback clears it, and setting it afterwards would
    // undo that if the callback ran within the call.
    isADouEntering_ = true;
    // The callback holds a checked reference, so a walk that ends after the manager is gone starts
    // nothing.
    aDou_->MoveAlongPath(roadPathWorldSpace, [self = engine::Ref<GameManager>(this)] {
        if (self) self->OnPlayerADouArrived();
    });
    if (!enemyADouPrefab.empty() && !enemyRoadPathWorldSpace.empty()) {
        // The enemy's hero walks down the other half, so it faces the other way.
        const engine::Quaternion turned = engine::Quaternion::Euler({0.0f, 180.0f, 0.0f});
        enemyADou_ = SpawnADou(enemyADouPrefab, enemyRoadPathWorldSpace.front(), turned, "ADou_Enemy", GridFaction::Enemy);
        // No arrival callback here: only the player's hero starts the battle. Without an enemy
        // template or road the match goes on, and DamageEnemyADou does nothing.
        if (enemyADou_) enemyADou_->MoveAlongPath(enemyRoadPathWorldSpace);
    }
    // Replaces the balance, so coin added before the hero spawned does not carry into the match.
    InitCoin();
}

ADouController* GameManager::SpawnADou(const std::string& templatePath, const engine::Vector3& position,
                                       const engine::Quaternion& rotation, const std::string& name, GridFaction faction) {
    engine::GameObject* object = engine::Templates::Exists(templatePath)
                                     ? engine::Templates::Instantiate(templatePath, position, rotation)
                                     : nullptr;
    ADouController* hero = object != nullptr ? object->GetComponent<ADouController>() : nullptr;
    if (hero == nullptr) {
        Log::Error(Format("阿斗预制体 {0} 不存在或缺少 ADouController。", templatePath), this);
        // A template without the controller has already put an object in the scene; it is removed
        // so that a failed spawn leaves nothing behind.
        if (object != nullptr) Destroy(object);
        return nullptr;
    }
    object->SetName(name);
    hero->Faction = faction;
    return hero;
}

void GameManager::OnPlayerADouArrived() {
    // The match can end while the hero is still walking; without this check BattleStarted would be
    // raised after the result.
    if (isGameOver_) return;
    isADouEntering_ = false;
    isBattleStarted_ = true;
    Log::Info("阿斗已到达道路终点，敌人开始行动。", this);
    // The bag takes the victory's loot; loading it now keeps the file read out of the match's end.
    if (engine::Assets::Exists(PlayerBag::ResourcePath)) PlayerBag::Instance();
    // Raised after both flags are set, so a listener that asks IsBattleStarted gets true.
    BattleStarted.Invoke();
}

void GameManager::DamageADou(int damage) {
    if (isGameOver_ || !aDou_) return;
    aDou_->TakeDamage(damage);
}

void GameManager::DamageEnemyADou(int damage) {
    if (isGameOver_ || !enemyADou_) return;
    enemyADou_->TakeDamage(damage);
}

// ---- coin ----

void GameManager::AddCoin(int amount) {
    if (amount <= 0) return;
    coin_ += amount;
    RefreshCoinText();
}

bool GameManager::UseCoin(int amount) {
    // Keeps the balance from going below zero: with 30 coin, a price of 30 leaves 0 and a price of
    // 31 is refused. The lower bound stops a negative price from adding coin.
    if (amount < 1 || coin_ < amount) return false;
    coin_ -= amount;
    RefreshCoinText();
    return true;
}

void GameManager::ShowCoinPopup(const engine::Vector3& worldPosition, int amount) {
    if (amount <= 0) return;
    if (DamageTextManager* texts = DamageTextManager::Instance()) texts->ShowCoinDrop(worldPosition, amount);
}

void GameManager::InitCoin() {
    coin_ = std::max(0, initCoin);
    RefreshCoinText();
}

void GameManager::RefreshCoinText() {
    if (coinText) coinText->SetText(std::to_string(coin_));
}

// ---- the match's end ----

void GameManager::GameWin() { EndMatch(true); }

void GameManager::GameFail() { EndMatch(false); }

// Taken once: the first of GameWin and GameFail decides, even when a hero's death resolves twice.
void GameManager::EndMatch(bool isWin) {
    if (isGameOver_) return;
    // Set before any listener runs, so one that calls GameWin or GameFail in turn returns at once
    // and cannot end the match twice.
    isGameOver_ = true;
    // Scaled time stops here, and with it anything driven by it, such as the farmers' gauges.
    engine::Time::SetTimeScale(0.0f);
    if (isWin) {
        Log::Info("敌方阿斗生命值归零，游戏胜利！", this);
        // Listeners run before the result is recorded, the loot granted and the reward set;
        // LastResultMetaCoinReward still reads 0 inside them.
        GameWon.Invoke();
        EventCenter::Instance()->EventTrigger(GameEvent::游戏胜利);
    } else {
        GameFailed.Invoke();
        EventCenter::Instance()->EventTrigger(GameEvent::游戏失败);
    }
    if (GameStatsManager* stats = GameStatsManager::Instance()) stats->RecordGameResult(isWin);
    if (isWin) GrantVictoryWeaponLoot();
    // Must come before the page opens, so that the page finds the reward in place. A negative
    // setting becomes 0, which ClaimResultMetaCoinReward refuses.
    lastResultMetaCoinReward_ = std::max(0, isWin ? victoryMetaCoinReward : defeatMetaCoinReward);
    if (UIManager* pages = UIManager::Instance()) {
        if (isWin) {
            pages->OpenPage<UIGameVictory>();
        } else {
            pages->OpenPage<UIGameFail>(1);
        }
    }
}

// Both sides' loot goes to the player.
void GameManager::GrantVictoryWeaponLoot() {
    if (victoryWeaponLootGranted_) return;
    PlayerBag* bag = PlayerBag::Instance();
    if (bag == nullptr) return;
    // Set only once a bag is at hand, so a call that found none does not use up the grant.
    victoryWeaponLootGranted_ = true;
    int granted = 0;
    // Walks pointers to the two member lists, so neither is copied. With the cap of 10 per side,
    // one victory adds at most 20 fragments.
    for (const auto* loot : {&playerWeaponLoot_, &enemyWeaponLoot_}) {
        const size_t count = std::min(loot->size(), static_cast<size_t>(MaxWeaponFragmentDropsPerFaction));
        for (size_t i = 0; i < count; ++i) {
            const WeaponItemBase* item = (*loot)[i];
            if (item != nullptr && bag->AddWeaponItem(item->itemId, 1)) ++granted;
        }
    }
    const std::string key = LoginKey();
    // Without a login the fragments stay in the local bag and nothing is sent; with none accepted
    // there is nothing new to save.
    if (granted == 0 || key.empty()) return;
    // The callbacks capture the count by value and no manager, so they may arrive after the scene
    // has gone.
    NetManager::Instance()->PostSetItemInventory(
        key, [granted] { Log::Info(Format("胜利战利品已保存，本次结算新增 {0} 个武器碎片。", granted)); },
        [](const std::string& error) { Log::Error("胜利战利品保存失败：" + error); });
}

void GameManager::ClaimResultMetaCoinReward(bool doubled, std::function<void(bool)> onCompleted) {
    // Calling an empty std::function throws, so the caller's callback is wrapped once here, and
    // every path below can call complete without testing.
    const auto complete = [onCompleted](bool paid) {
        if (onCompleted) onCompleted(paid);
    };
    PlayerBag* bag = PlayerBag::Instance();
    if (!isGameOver_ || resultRewardClaimPending_ || resultRewardClaimed_ || lastResultMetaCoinReward_ <= 0 ||
        bag == nullptr) {
        complete(false);
        return;
    }
    const int reward = doubled ? lastResultMetaCoinReward_ * 2 : lastResultMetaCoinReward_;
    // Raised before any request goes out, so a second press while waiting is refused. Each path
    // from here calls FinishClaim before complete, so onCompleted sees the settled state; a
    // destroyed manager is skipped, but the caller is still told.
    resultRewardClaimPending_ = true;
    const std::string key = LoginKey();
    if (key.empty()) {
        // Without a login the reward is paid into the local bag only and still counts as claimed,
        // so logging in later does not allow a second claim for this match.
        bag->SetGoldNum(bag->GoldNum() + reward);
        FinishClaim(true);
        Log::Warning(Format("局外金币已在本地增加 {0}，但当前未登录，无法同步服务端。", reward), this);
        complete(true);
        return;
    }
    // The balance is refreshed first, so the reward is added to what the service holds now.
    const engine::Ref<GameManager> self = this;
    NetManager::Instance()->GetUpdateUserData(
        key,
        [self, key, reward, complete] {
            NetManager* net = NetManager::Instance();
            // The login is tested again because it may have ended while the request was under way.
            if (net == nullptr || net->NetWorkInfo() == nullptr) {
                if (self) self->FinishClaim(false);
                Log::Error("领取结算金币前刷新余额失败：未登录");
                complete(false);
                return;
            }
            // Summed in 64 bits and then capped, since the int sum could overflow: 2147483640 held
            // plus 40 gives 2147483680, which is sent as 2147483647. A negative balance counts as
            // 0.
            const long long sum = static_cast<long long>(std::max(0, net->NetWorkInfo()->coins)) + reward;
            const int balance = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
            net->PostUpdateCoins(
                key, balance,
                [self, reward, complete](int serverCoins) {
                    // The bag and the profile both take the figure the service returned, not the
                    // balance computed above, so the two agree with it.
                    if (PlayerBag* paidBag = PlayerBag::Instance()) paidBag->SetGoldNum(serverCoins);
                    if (NetManager* client = NetManager::Instance(); client != nullptr && client->NetWorkInfo() != nullptr) {
                        client->NetWorkInfo()->coins = serverCoins;
                    }
                    if (self) self->FinishClaim(true);
                    Log::Info(Format("局外金币奖励同步成功：+{0}，当前金币 {1}。", reward, serverCoins));
                    complete(true);
                },
                [self, complete](const std::string& error) {
                    // Clears the pending flag but leaves the reward unclaimed, which is what makes
                    // a retry possible.
                    if (self) self->FinishClaim(false);
                    Log::Error("局外金币奖励同步失败：" + error);
                    complete(false);
                });
        },
        [self, complete](const std::string& error) {
            if (self) self->FinishClaim(false);
            Log::Error("领取结算金币前刷新余额失败：" + error);
            complete(false);
        });
}

void GameManager::FinishClaim(bool paid) {
    resultRewardClaimPending_ = false;
    if (paid) resultRewardClaimed_ = true;
}

// ---- props ----

void GameManager::ClearPlayerItems() {
    // Each copy is destroyed before the lists let go of it. LoadPlayerItems begins with this, so a
    // reload replaces the props and does not add a second set.
    for (const auto& item : activeItems_) ItemBase::DestroyCopy(item);
    for (const auto& item : passiveItems_) ItemBase::DestroyCopy(item);
    activeItems_.clear();
    passiveItems_.clear();
}

void GameManager::LoadPlayerItems() {
    ClearPlayerItems();
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    if (!itemLibrary) {
        Log::Warning("GameManager 没有配置道具对应表。", this);
    } else if (loadout != nullptr) {
        for (const std::string& id : loadout->GetAllActiveItemIds()) AddPlayerItemCopy(id);
        for (const std::string& id : loadout->GetAllPassiveItemIds()) AddPlayerItemCopy(id);
        Log::Info(Format("[{0}] 道具加载完成：主动 {1} 个，被动 {2} 个。", GridFactionName(GridFaction::Player),
                         activeItems_.size(), passiveItems_.size()),
                  this);
    }
    // Raised even when the library or the loadout is absent, so listeners waiting for the props go
    // on with empty lists.
    PlayerItemsLoaded.Invoke();
}

// The copy's own kind decides its list: an id listed as active may land among the passive props.
void GameManager::AddPlayerItemCopy(const std::string& listedId) {
    const std::string id = Trimmed(listedId);
    if (id.empty()) return;
    // The library is used unchecked: LoadPlayerItems, the only caller here, has tested it. An id
    // the library does not know is skipped without a log line.
    const ItemBase* asset = itemLibrary->GetItemById(id);
    if (asset == nullptr) return;
    // The match works on a copy, so the state a prop gathers in play stays out of the shared
    // library asset.
    std::shared_ptr<ItemBase> copy = engine::Assets::Copy(*asset);
    if (auto active = std::dynamic_pointer_cast<ActiveItemBase>(copy)) {
        // Listed before OnInit, so a prop that looks through ActiveItems during its own setup
        // finds itself there.
        activeItems_.push_back(active);
        active->OnInit(GridFaction::Player);
    } else if (auto passive = std::dynamic_pointer_cast<PassiveItemBase>(copy)) {
        passiveItems_.push_back(passive);
        passive->OnInit(GridFaction::Player);
    } else {
        ItemBase::DestroyCopy(copy);
        Log::Warning("道具 " + id + " 不是主动或被动道具，已跳过。", this);
    }
}

// ---- the bags' hooks ----

PlacedItemBase* GameManager::TransformItemBeforeAdd(PlacedItemBase* generatedItem, GridFaction faction) {
    if (generatedItem == nullptr) return nullptr;
    return OnBeforeItemAdded.Run(generatedItem, faction);
}

void GameManager::NotifyItemGenerated(PlacedItemBase* generatedItem, GridFaction faction) {
    if (generatedItem != nullptr) OnItemGenerated.Invoke(generatedItem, faction);
}

void GameManager::NotifyCharacterRemovedByRefresh(PlacedItemBase* removedItem, GridFaction faction,
                                                  const engine::Vector3& recyclePosition) {
    // A null item also fails the cast, so it needs no test of its own.
    if (auto* unit = dynamic_cast<CommonAndHeChengBase*>(removedItem)) {
        OnCharacterRemovedByRefresh.Invoke(unit, faction, recyclePosition);
    }
}

// ---- fragments and loot ----

int GameManager::WeaponFragmentDropCount(GridFaction faction) const {
    return faction == GridFaction::Enemy ? enemyWeaponFragmentDropCount_ : playerWeaponFragmentDropCount_;
}

bool GameManager::CanDropWeaponFragment(GridFaction faction) const {
    return WeaponFragmentDropCount(faction) < MaxWeaponFragmentDropsPerFaction;
}

bool GameManager::TryRegisterWeaponFragmentDrop(GridFaction faction) {
    // A reference, so the increment reaches the side's own member. This count is separate from the
    // loot list: registering a drop adds no loot, and each has its own cap of 10. A side other
    // than Enemy counts as the player's.
    int& count = faction == GridFaction::Enemy ? enemyWeaponFragmentDropCount_ : playerWeaponFragmentDropCount_;
    if (count >= MaxWeaponFragmentDropsPerFaction) return false;
    ++count;
    return true;
}

std::vector<const WeaponItemBase*>& GameManager::LootOf(GridFaction faction) {
    return faction == GridFaction::Enemy ? enemyWeaponLoot_ : playerWeaponLoot_;
}

bool GameManager::AddWeaponLoot(GridFaction faction, const WeaponItemBase* weaponItem) {
    if (weaponItem == nullptr) {
        Log::Warning("忽略空的武器战利品配置。", this);
        return false;
    }
    std::vector<const WeaponItemBase*>& loot = LootOf(faction);
    if (static_cast<int>(loot.size()) >= MaxWeaponFragmentDropsPerFaction) return false;
    // The same item may be listed twice, and each entry yields one fragment at victory. The list
    // stores plain pointers and owns nothing, so the items must outlive it.
    loot.push_back(weaponItem);
    return true;
}

// ---- the board ----

// Read off the board's own cells, and only when a cell's item or data, a board's cells or map, or
// any object's activation or existence changed since the last time: the HUD's ad button asks every
// frame. Which cells are the player's Buildable ones changes only with the board stamp.
bool GameManager::ArePlayerBuildableSlotsFull() const {
    BuildableSlotsAnswer& answer = buildableSlotsAnswer_;
    const uint64_t componentStamp = engine::Component::stateStamp();
    const uint64_t boardStamp = GridCell::BoardStamp();
    if (answer.known && answer.componentStamp == componentStamp && answer.boardStamp == boardStamp) return answer.full;
    const GridMap* board = engine::FindObjectOfType<GridMap>();
    // Two levels of reuse: when only the component stamp moved, the known cells are just tested
    // again; a new board or board stamp has them collected afresh. The cellsKnown flag matters for
    // a first call without a board, where the null pointers would already match.
    if (!answer.cellsKnown || answer.cellsBoard != board || answer.cellsBoardStamp != boardStamp) {
        CollectPlayerBuildableCells(board);
        answer.cellsKnown = true;
        answer.cellsBoard = board;
        answer.cellsBoardStamp = boardStamp;
    }
    answer.known = true;
    answer.full = ArePlayerBuildableCellsFull();
    // Stores the stamps read at the top and not fresh ones, so a change made during the walk leads
    // to a new answer on the next call.
    answer.componentStamp = componentStamp;
    answer.boardStamp = boardStamp;
    return answer.full;
}

void GameManager::CollectPlayerBuildableCells(const GridMap* board) const {
    playerBuildableCells_.clear();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    // Without a board or map the list stays empty, and the slots then count as not full.
    if (map == nullptr) return;
    for (int column = 0; column < map->Width(); ++column) {
        for (int row = 0; row < map->Height(); ++row) {
            GridCell* cell = board->GetCellView(column, row);
            if (cell == nullptr) continue;
            const GridCellData& data = cell->CellData();
            // Activation is not tested here: inactive cells are collected too, so switching one on
            // or off needs only the second walk.
            if (data.Type != GridCellType::Buildable || data.Faction != GridFaction::Player) continue;
            playerBuildableCells_.emplace_back(cell);
        }
    }
}

bool GameManager::ArePlayerBuildableCellsFull() const {
    // Tells "all hold an item" from "there are none", which a plain loop would also report as
    // full. Two filled cells and an inactive empty one give true; with that third cell active the
    // answer is false.
    bool anyBuildable = false;
    for (const engine::Ref<GridCell>& entry : playerBuildableCells_) {
        const GridCell* cell = entry.get();
        // Entries can outlive their cells, so a destroyed one is passed over like an inactive one.
        if (cell == nullptr || !cell->gameObject()->activeInHierarchy()) continue;
        anyBuildable = true;
        if (cell->CurrentItem() == nullptr) return false;
    }
    return anyBuildable;
}

}  // namespace game
