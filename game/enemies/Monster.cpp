#include "game/enemies/Monster.h"

#include "game/ai/GameAIController.h"
#include "game/enemies/MapBossController.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/WeaponFragmentDropManager.h"
#include "game/match/DamageTextManager.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/SpineEffectPool.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Slows never push the multiplier below this, so a slow and its undo keep the walk alive.
constexpr float MIN_SCALED_SPEED_MULTIPLIER = 0.01f;

}  // namespace

// -- lifecycle --

void Monster::Awake() {
    gridMap_ = engine::FindObjectOfType<GridMap>();
    maxHP_ = std::max(1.0f, HP);
    RefreshHealthBar();
}

void Monster::Start() {
    RefreshHealthBar();
    if (!useCustomMovement_) StartRoadWalk();
}

void Monster::OnDestroy() {
    StopMoving();
    HideStunEffect();
}

// -- properties --

GridCell* Monster::CurrentGridCell() const { return currentGridCell_.get(); }

const std::string& Monster::SourcePrefab() const {
    static const std::string none;
    return sourcePrefab_ ? *sourcePrefab_ : none;
}

void Monster::SetSourcePrefab(std::string templatePath) {
    sourcePrefab_ = std::make_shared<const std::string>(std::move(templatePath));
}

void Monster::SetHealthSlider(engine::Slider* slider) {
    healthSlider_ = slider;
    RefreshHealthBar();
}

// -- damage and death --

void Monster::TakeDamage(int damage) { TakeDamage(static_cast<float>(damage), nullptr); }
void Monster::TakeDamage(float damage) { TakeDamage(damage, nullptr); }
void Monster::TakeDamage(int damage, CommonAndHeChengBase* killer) {
    TakeDamage(static_cast<float>(damage), killer);
}

void Monster::TakeDamage(float damage, CommonAndHeChengBase* killer) {
    // A monster at 0 health is in its death report already: a hit from the killer's kill
    // notification must not run the lethal path a second time.
    if (!(damage > 0.0f) || isDead_ || HP <= 0.0f) return;
    if (TryConvertDamageToBossHealth(damage)) return;

    PlayHurtEffect();
    HP = std::max(0.0f, HP - damage);
    RefreshHealthBar();
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(engine::Format("{0} 受到 {1} 点伤害，剩余生命：{2}", gameObject()->name(), damage, HP),
                          this);
    }

    if (HP <= 0.0f) {
        NotifyKiller(killer);
        ShowDamageText(damage, true);
        MonsterDead(0.0f, !IsBoss());
    } else {
        ShowDamageText(damage, false);
    }
}

void Monster::MonsterDead(float destroyDelay, bool dropCoin) {
    if (isDead_) return;
    isDead_ = true;
    const engine::Vector3 position = transform()->position();
    // Looked up once; a Ref, as the death's callbacks run before the boss is released.
    const engine::Ref<MapBossController> boss = GetComponent<MapBossController>();

    if (dropCoin) PayDeathCoin();
    // Every death rolls for a fragment: killed, at the road's end, boss or not.
    WeaponFragmentDropManager::TrySpawnRandomLockedFragment(position, Faction);
    StopMoving();
    HideStunEffect();
    StopDisplacement();
    // Only a monster killed by damage that is no boss can be revived.
    if (HP <= 0.0f && !boss) RecordForRevival();
    LeaveLiveMonsterList();
    EventCenter::Instance()->EventTrigger(GameEvent::怪物死亡);
    if (destroyDelay > 0.0f) {
        engine::Object::Destroy(gameObject(), destroyDelay);
    } else if (boss && !boss->IsPendingDestroy()) {
        MapBossPool::Release(*boss);
    } else {
        MonsterPool::Release(*this);
    }
    if (dropCoin && Faction == GridFaction::Player) ShowDeathCoinPopup(position);
}

bool Monster::IsBoss() const { return GetComponent<MapBossController>() != nullptr; }

bool Monster::TryConvertDamageToBossHealth(float damage) {
    MapBossController* boss = GetComponent<MapBossController>();
    return boss != nullptr && boss->TryConvertIncomingDamageToHealth(damage);
}

// -- stun --

bool Monster::AddStunLayer(float duration) {
    if (isDead_ || stunLayer_ > 0) return false;
    auto layer = engine::MakeRecycled<StunLayerState>();
    stunLayers_.push_back(layer);
    ++stunLayer_;
    if (stunLayer_ == 1) {
        ShowStunEffect();
        if (moveSequence_.IsActive()) moveSequence_.Pause();
    }
    if (duration > 0.0f) layer->coroutine = StartRoutine(StunTimer(layer, duration));
    return true;
}

bool Monster::AddStunLayer() { return AddStunLayer(0.0f); }

void Monster::RemoveStunLayer() {
    if (!stunLayers_.empty()) {
        // Its timer keeps running; when it fires it finds its layer gone. A copy: the erase below
        // would leave a reference to the list's last element dangling.
        const std::shared_ptr<StunLayerState> last = stunLayers_.back();
        RemoveStunLayer(last);
        return;
    }
    stunLayer_ = 0;
    ResumeIfNoStun();
}

void Monster::CancelStun() {
    for (const auto& layer : stunLayers_) StopRoutine(layer->coroutine);
    stunLayers_.clear();
    stunLayer_ = 0;
    ResumeIfNoStun();
}

void Monster::RemoveStunLayer(const std::shared_ptr<StunLayerState>& layer) {
    const auto it = std::find(stunLayers_.begin(), stunLayers_.end(), layer);
    if (it == stunLayers_.end()) return;
    stunLayers_.erase(it);
    layer->coroutine = engine::RoutineHandle();
    stunLayer_ = std::max(0, stunLayer_ - 1);
    ResumeIfNoStun();
}

void Monster::ResumeIfNoStun() {
    if (stunLayer_ != 0) return;
    HideStunEffect();
    if (!isDead_ && moveSequence_.IsActive()) moveSequence_.Play();
}

engine::Routine Monster::StunTimer(std::shared_ptr<StunLayerState> layer, float duration) {
    co_await engine::WaitSeconds(duration);
    RemoveStunLayer(layer);
}

// -- speed --

void Monster::ScaleMoveSpeedMultiplier(float factor) {
    if (!(factor > 0.0f) || isDead_) return;
    moveSpeedMultiplier_ = std::max(MIN_SCALED_SPEED_MULTIPLIER, moveSpeedMultiplier_ * factor);
    ApplyWalkTimeScale();
}

void Monster::ReduceMoveSpeedPercent(float slowPercent) {
    if (!(slowPercent > 0.0f) || isDead_) return;
    moveSpeedMultiplier_ *= std::clamp(1.0f - slowPercent / 100.0f, 0.0f, 1.0f);
    ApplyWalkTimeScale();
}

float Monster::WalkTimeScale() const {
    const float speed = std::max(0.0f, moveSpeed_ * moveSpeedMultiplier_);
    return moveSequenceBakedSpeed_ > 0.0f ? speed / moveSequenceBakedSpeed_ : 0.0f;
}

// The walk's durations hold the speed it was built with; its time scale carries every later
// change. So a walk slowed to 0 stands still and moves on as soon as the multiplier rises again.
void Monster::ApplyWalkTimeScale() {
    if (moveSequence_.IsActive()) moveSequence_.SetTimeScale(WalkTimeScale());
}

// -- health --

void Monster::SetHealth(int health) {
    const float value = static_cast<float>(std::max(1, health));
    maxHP_ = value;
    HP = value;
    RefreshHealthBar();
}

float Monster::AddHealth(float health) {
    if (!(health > 0.0f) || isDead_) return 0.0f;
    const float before = HP;
    HP = std::min(maxHP_, HP + health);
    RefreshHealthBar();
    return HP - before;
}

int Monster::AddHealth(int health) {
    return static_cast<int>(std::nearbyint(AddHealth(static_cast<float>(health))));
}

void Monster::IncreaseHealthPercent(float percent) {
    if (!(percent > 0.0f) || isDead_) return;
    const float newMax = std::max(1.0f, std::ceil((1.0f + percent) * maxHP_));
    const float newHealth = std::ceil((1.0f + percent) * HP);
    maxHP_ = newMax;
    HP = std::min(newMax, newHealth);
    RefreshHealthBar();
}

void Monster::RefreshHealthBar() {
    engine::Slider* slider = healthSlider_.get();
    if (slider == nullptr) return;
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(std::max(1.0f, maxHP_));
    slider->SetValue(HP);
}

// -- walk --

void Monster::StartRoadWalk() {
    const std::vector<engine::Vector3>* road = SideRoad();
    if (road == nullptr || road->empty()) {
        engine::Log::Error(gameObject()->name() + " 没有可用道路路径。", this);
        return;
    }
    StopMoving();
    moveSequence_ = engine::Sequence::Create();

    const int nextIndex = FindNearestPathIndex(*road, transform()->position()) + 1;
    if (nextIndex >= static_cast<int>(road->size())) {
        ReachRoadEnd();
        return;
    }

    // Durations are built at the current speed; at a standstill they are built at the base speed
    // (or 1) and the time scale of 0 holds the walk until the speed rises.
    const float speed = moveSpeed_ * moveSpeedMultiplier_;
    moveSequenceBakedSpeed_ = speed > 0.0f ? speed : (moveSpeed_ > 0.0f ? moveSpeed_ : 1.0f);
    engine::Vector3 from = transform()->position();
    for (size_t i = static_cast<size_t>(nextIndex); i < road->size(); ++i) {
        const engine::Vector3& vertex = (*road)[i];
        const float duration = engine::Vector3::Distance(from, vertex) / moveSequenceBakedSpeed_;
        moveSequence_.Append(engine::Tween::Move(transform(), vertex, duration).SetEase(engine::Ease::Linear));
        from = vertex;
    }
    // The walk dies with the monster (OnDestroy stops it, the link kills it with the object), so
    // its callbacks never outlive it; a bare pointer keeps them small enough to hold inline.
    moveSequence_.SetLink(gameObject())
        .SetTimeScale(WalkTimeScale())
        .OnUpdate([this] { RefreshCurrentGridCell(); })
        .OnComplete([this] { ReachRoadEnd(); });
}

void Monster::StopMoving() {
    if (moveSequence_.IsActive()) moveSequence_.Kill(false);
    moveSequence_ = engine::Sequence();
}

void Monster::HoldByShield(const engine::Vector3& position) {
    if (isDead_) return;
    StopMoving();
    transform()->SetPosition(position);
    RefreshCurrentGridCell();
}

void Monster::ResumePathMovement() {
    if (isDead_ || IsBeingPushedBack()) return;
    StartRoadWalk();
}

void Monster::RefreshCurrentGridCell() {
    GridCell* cell = nullptr;
    if (const GridMap* board = gridMap_.get()) {
        if (const auto local = board->TryGetLocalPosition(transform()->position())) {
            cell = board->GetCellView(local->column, local->row);
        }
    }
    if (cell != nullptr && cell == currentGridCell_.get()) return;   // still on it
    const engine::LifeToken* previous = currentGridCell_.token().get();
    currentGridCell_ = cell;
    if (currentGridCell_.token().get() != previous) ++cellChangeStamp_;
}

}  // namespace game

// -- calls into the match --

namespace game {

const std::vector<engine::Vector3>* Monster::SideRoad() const {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return nullptr;
    return Faction == GridFaction::Enemy ? &manager->enemyRoadPathWorldSpace : &manager->roadPathWorldSpace;
}

void Monster::ReachRoadEnd() {
    if (isDead_) return;
    if (GameManager* manager = GameManager::Instance()) {
        if (Faction == GridFaction::Enemy) {
            manager->DamageEnemyADou(1);
        } else {
            manager->DamageADou(1);
        }
    }
    MonsterDead(0.0f, false);
}

// The killer's weapon hears the kill while the monster is still listed and not yet dead.
void Monster::NotifyKiller(CommonAndHeChengBase* killer) {
    if (killer != nullptr) killer->NotifyMonsterKilled(this);
}

// A kill on the player's road pays the player; one on the opponent's road pays the AI opponent.
void Monster::PayDeathCoin() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    if (Faction != GridFaction::Enemy) {
        manager->AddCoin(1);
    } else if (GameAIController* ai = manager->gameAIController.get()) {
        ai->AddAICoin(1);
    }
}

void Monster::RecordForRevival() {
    if (MonsterSpawner* spawner = engine::FindObjectOfType<MonsterSpawner>()) spawner->RecordDeadMonster(this);
}

void Monster::LeaveLiveMonsterList() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    auto& monsters = manager->currentWaveMonsters;
    const auto it = std::find_if(monsters.begin(), monsters.end(),
                                 [this](const engine::Ref<Monster>& monster) { return monster == this; });
    if (it != monsters.end()) monsters.erase(it);
}

void Monster::ShowDeathCoinPopup(const engine::Vector3& position) {
    if (GameManager* manager = GameManager::Instance()) manager->ShowCoinPopup(position, 1);
}

void Monster::PlayHurtEffect() { SpineEffectPool::PlayEnemyHurt(transform(), hurtEffectWorldOffset_); }

void Monster::ShowStunEffect() {
    if (stunEffectHandle_.IsActive()) return;
    stunEffectHandle_ = SpineEffectPool::PlayEnemyStun(transform(), stunEffectWorldOffset_);
}

void Monster::HideStunEffect() {
    stunEffectHandle_.Stop();
    stunEffectHandle_ = PooledSpineEffectHandle();
}

// A killing hit's number stays where the monster fell; any other follows the monster.
void Monster::ShowDamageText(float damage, bool killed) {
    DamageTextManager* texts = DamageTextManager::Instance();
    if (texts == nullptr) return;
    if (killed) {
        texts->ShowDamageAt(transform()->position(), damage);
    } else {
        texts->ShowDamage(this, damage);
    }
}

}  // namespace game
