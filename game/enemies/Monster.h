#pragma once
// One enemy on one road: walks its side's road vertex by vertex as one tween sequence, keeps the
// board cell under it, takes damage through one path, can be stunned (walk paused), slowed, sped
// up, knocked back or pushed back along its road, and reports its death exactly once (coin, the
// live monster list, the fragment roll, the revival record, hub event 1). Made from a monster
// template by the wave spawner, its revive and convert operations and the boss spawner, which set
// its side and health before its first frame.

#include "game/enemies/MonsterPool.h"
#include "game/match/GridFaction.h"
#include "game/match/PooledSpineEffectHandle.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/time/Routine.h"
#include "engine/tween/Sequence.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Slider;
}

namespace game {

class CommonAndHeChengBase;
class GridCell;
class GridMap;

class Monster : public engine::Component {
public:
    // One stun layer: the timer of a timed layer, empty for an untimed one or once it fired.
    struct StunLayerState {
        engine::RoutineHandle coroutine;
    };

    // Room that lists of live monsters reserve up front: a full board's monsters fit in it.
    static constexpr size_t LIST_RESERVE = 64;

    // Monsters come and go by the hundred a match: their memory is recycled.
    static void* operator new(size_t size) { return engine::TakeBlock(size); }
    static void operator delete(void* block, size_t size) { engine::GiveBlock(block, size); }

    // The side whose road the monster walks; set by its spawner before the first frame.
    GridFaction Faction = GridFaction::Player;
    // Current health; never below 0 after a hit.
    float HP = 10.0f;

    // -- template settings --
    engine::Slider* HealthSlider() const { return healthSlider_.get(); }
    void SetHealthSlider(engine::Slider* slider);
    const engine::Vector3& HurtEffectWorldOffset() const { return hurtEffectWorldOffset_; }
    void SetHurtEffectWorldOffset(const engine::Vector3& offset) { hurtEffectWorldOffset_ = offset; }
    const engine::Vector3& StunEffectWorldOffset() const { return stunEffectWorldOffset_; }
    void SetStunEffectWorldOffset(const engine::Vector3& offset) { stunEffectWorldOffset_ = offset; }
    // Base walking speed in world units per second.
    float MoveSpeed() const { return moveSpeed_; }
    void SetMoveSpeed(float speed) { moveSpeed_ = speed; }

    // -- properties --
    float MaxHP() const { return maxHP_; }
    // Sets the maximum health alone (at least 1); spawners set HP beside it.
    void SetMaxHP(float maxHealth) { maxHP_ = maxHealth < 1.0f ? 1.0f : maxHealth; }
    bool IsDead() const { return isDead_; }
    // The template path the monster was made from; the revival record keeps it.
    const std::string& SourcePrefab() const;
    void SetSourcePrefab(std::string templatePath);
    // The same from a path the spawner keeps, shared without a copy.
    void SetSourcePrefab(std::shared_ptr<const std::string> templatePath) { sourcePrefab_ = std::move(templatePath); }
    // The pool the monster goes back to when it dies (set by its spawner); none for a monster
    // made elsewhere, which is destroyed.
    MonsterPool::Entry* PoolEntry() const { return poolEntry_; }
    engine::Object* PoolOwner() const { return poolOwner_.get(); }
    void SetPoolEntry(MonsterPool::Entry* entry, engine::Object* owner) {
        poolEntry_ = entry;
        poolOwner_ = owner;
    }
    // True for map bosses: their controller moves them, so no road walk starts of its own.
    bool UseCustomMovement() const { return useCustomMovement_; }
    void SetUseCustomMovement(bool value) { useCustomMovement_ = value; }
    // The board cell under the monster; nullptr off the board.
    GridCell* CurrentGridCell() const;
    float MoveSpeedMultiplier() const { return moveSpeedMultiplier_; }
    bool ImmuneToKnockback() const { return immuneToKnockback_; }
    void SetImmuneToKnockback(bool value) { immuneToKnockback_ = value; }
    int StunLayer() const { return stunLayer_; }
    bool IsStunned() const { return stunLayer_ > 0; }
    // A knock-back or push-back runs (a push-back's resume delay included).
    bool IsBeingPushedBack() const { return pushBackCoroutine_.IsRunning(); }
    // The running road walk (empty when standing).
    const engine::Sequence& MoveSequence() const { return moveSequence_; }

    // -- damage and death --
    // All four run the float form with a killer; no killer where none is given.
    void TakeDamage(int damage);
    void TakeDamage(float damage);
    void TakeDamage(int damage, CommonAndHeChengBase* killer);
    // Ignored at 0 damage or less and once the monster is dead or at 0 health. A killing hit
    // tells the killer before the death report, while the monster is still in the live list.
    void TakeDamage(float damage, CommonAndHeChengBase* killer);
    // The death report; runs once per monster.
    void MonsterDead(float destroyDelay = 0.0f, bool dropCoin = false);

    // -- stun --
    void Stun(float duration) { AddStunLayer(duration); }
    // A layer that ends after `duration` seconds (never, for 0 or less). Refused (false) when dead
    // or already stunned: stuns neither stack nor lengthen.
    bool AddStunLayer(float duration);
    // An untimed layer; stun zones remove it with RemoveStunLayer.
    bool AddStunLayer();
    // Removes the most recently added layer.
    void RemoveStunLayer();
    // Removes every layer and stops their timers.
    void CancelStun();

    // -- speed --
    // Multiplies the speed multiplier, keeping it at least 0.01 (slow zones, their undo, blessings).
    void ScaleMoveSpeedMultiplier(float factor);
    // Lowers the multiplier by a percentage for good, down to 0 (mud zones).
    void ReduceMoveSpeedPercent(float slowPercent);

    // -- displacement (MonsterKnockback.cpp) --
    // Moves the monster `distance` back along its road over `duration` seconds, then walks on.
    void Knockback(float distance, float duration);
    void KnockbackAlongPath(float distance, float duration) { Knockback(distance, duration); }
    void PushBack(float distance, float duration) { Knockback(distance, duration); }
    // Pushes the monster `cellCount` road cells back at a speed (its own base speed for 0 or less).
    void PushBackAlongPath(float cellCount, bool resumeAfterPush = true, float knockbackMoveSpeed = 0.0f,
                           float resumeDelay = 0.35f);
    // The same with a stun once the walk resumes; a monster immune to knock-back is only stunned.
    void PushBackAndStunAlongPath(float cellCount, float stunDuration, bool resumeAfterPush = true,
                                  float knockbackMoveSpeed = 0.0f, float resumeDelay = 0.35f);

    // -- health --
    // HP and maximum both become max(1, health).
    void SetHealth(int health);
    // Heals up to the maximum; returns the health gained (0 when refused).
    float AddHealth(float health);
    // The float form, its gain rounded half to even.
    int AddHealth(int health);
    // Raises maximum and health by a fraction (0.3 is +30 %), rounding up.
    void IncreaseHealthPercent(float percent);
    void RefreshHealthBar();

    // -- walk --
    // Kills the road walk without completing it.
    void StopMoving();
    // Stops the walk and holds the monster at `position` (the shield barrier).
    void HoldByShield(const engine::Vector3& position);
    // Walks on from where the monster stands, unless dead or displaced.
    void ResumePathMovement();
    void RefreshCurrentGridCell();
    // Goes up whenever any monster's cell changes (range checks compare it).
    static uint64_t CellChangeStamp() { return cellChangeStamp_; }

    // -- road geometry over a road of world positions, one vertex per road cell --
    // Sum of the segment lengths from vertex 0 to vertex endIndex.
    static float GetPathDistance(const std::vector<engine::Vector3>& path, int endIndex);
    // The point `distance` along the road; the last vertex past the end.
    static engine::Vector3 GetPositionAtPathDistance(const std::vector<engine::Vector3>& path, float distance);
    // The point `distance` behind the position's road progress (the road's start at most).
    static engine::Vector3 GetPositionBehindPathByDistance(const std::vector<engine::Vector3>& path,
                                                           const engine::Vector3& position, float distance);
    // The current position, the vertices strictly between it and the target going back, the target.
    static std::vector<engine::Vector3> GetReversePathPoints(const std::vector<engine::Vector3>& path,
                                                             const engine::Vector3& position, float distance,
                                                             const engine::Vector3& targetPosition);
    // The point `cellCount` road cells behind vertex startIndex.
    static engine::Vector3 GetPositionBehindPath(const std::vector<engine::Vector3>& path, int startIndex,
                                                 float cellCount);
    // The vertex at the smallest squared distance, the first winning a tie; -1 for an empty road.
    static int FindNearestPathIndex(const std::vector<engine::Vector3>& path, const engine::Vector3& position);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // This side's road from the match manager; nullptr without a match manager.
    const std::vector<engine::Vector3>* SideRoad() const;
    void StartRoadWalk();
    void ReachRoadEnd();
    // The walk's time scale for the current speed against the speed its durations were built with.
    float WalkTimeScale() const;
    void ApplyWalkTimeScale();
    bool IsBoss() const;
    bool TryConvertDamageToBossHealth(float damage);
    void NotifyKiller(CommonAndHeChengBase* killer);
    // The death report's calls into the match, in the order they are made.
    void PayDeathCoin();
    void RecordForRevival();
    void LeaveLiveMonsterList();
    void ShowDeathCoinPopup(const engine::Vector3& position);

    void RemoveStunLayer(const std::shared_ptr<StunLayerState>& layer);
    void ResumeIfNoStun();
    engine::Routine StunTimer(std::shared_ptr<StunLayerState> layer, float duration);
    void ShowStunEffect();
    void HideStunEffect();
    void PlayHurtEffect();
    void ShowDamageText(float damage, bool killed);

    bool CanBeDisplaced() const;
    void StopDisplacement();
    engine::Routine KnockbackRoutine(std::vector<engine::Vector3> reversePath, float duration);
    engine::Routine PushBackRoutine(engine::Vector3 targetPosition, float knockbackMoveSpeed,
                                    bool resumeAfterPush, float resumeDelay, float stunAfterPushDuration);
    void StartPushBack(float cellCount, bool resumeAfterPush, float knockbackMoveSpeed, float resumeDelay,
                       float stunAfterPushDuration);

    engine::Ref<engine::Slider> healthSlider_;
    engine::Vector3 hurtEffectWorldOffset_ = engine::Vector3::zero();
    engine::Vector3 stunEffectWorldOffset_ = engine::Vector3::zero();
    PooledSpineEffectHandle stunEffectHandle_;
    bool isDead_ = false;
    float maxHP_ = 10.0f;
    std::shared_ptr<const std::string> sourcePrefab_;   // empty: none
    bool useCustomMovement_ = false;
    engine::Ref<GridMap> gridMap_;
    engine::Ref<GridCell> currentGridCell_;
    static inline uint64_t cellChangeStamp_ = 0;   // see CellChangeStamp; only ever compared for equality
    float moveSpeed_ = 2.0f;
    float moveSpeedMultiplier_ = 1.0f;
    bool immuneToKnockback_ = false;
    engine::Sequence moveSequence_;
    float moveSequenceBakedSpeed_ = 1.0f;   // the speed the running walk's durations were built with
    int stunLayer_ = 0;
    std::vector<std::shared_ptr<StunLayerState>, engine::RecyclingAllocator<std::shared_ptr<StunLayerState>>> stunLayers_;
    engine::RoutineHandle pushBackCoroutine_;
    engine::Tween displacementTween_;
    MonsterPool::Entry* poolEntry_ = nullptr;   // valid while poolOwner_ lives
    engine::Ref<engine::Object> poolOwner_;
};

}  // namespace game
