#pragma once
// The base of every unit that stands on the board and fights: soldiers, coin producers, name
// pieces and their heroes, mythological heroes. Adds to a placed item its level with per-level
// damage, speed and radius, a mounted weapon, an attack timer advanced each frame by the unit
// itself, the in-range list of its side's monsters, facing, and the states bosses and props put on
// it (attack stun, seal, sandstorm, the speed charm, the range doubling). AttackOnce is the
// derived class's.

#include "game/match/PlacedItemBase.h"
#include "game/match/PooledSpineEffectHandle.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class SkeletonComponent;
class SkeletonData;
class Transform;
}  // namespace engine

namespace game {

class Monster;
class SandstormStatus;
class WeaponBase;

class CommonAndHeChengBase : public PlacedItemBase {
public:
    // A unit's lists live in recycled memory: units are made and merged away all match long.
    using MonsterList = engine::RecycledVector<engine::Ref<Monster>>;
    using LevelValues = engine::RecycledVector<float>;

    bool IsAttackingUnit() const override { return true; }

    // -- configuration of the unit template --
    bool visualFacesRightByDefault = true;
    float attackPreDelayNormalized = 0.0f;   // fraction of the attack animation before the hit lands
    float skillPreDelayNormalized = 0.0f;
    // Per level, index level − 1; may be shorter than maxLevel (the last element then holds).
    LevelValues attackDamage{1.0f};
    LevelValues attackSpeed{1.01f};   // attacks per second
    LevelValues attackRadius{0.0f};   // world units
    float personalAttackSpeedMultiplier = 1.0f;
    float attackRadiusMultiplier = 1.0f;
    // Where the weapon is mounted; the unit itself when unset.
    engine::Ref<engine::Transform> weaponMountPoint;
    engine::Vector3 stunEffectWorldOffset;
    int level = 1;
    int maxLevel = 5;

    // -- stats, computed on every call --
    float GetConfiguredAttackDamage() const;
    // Level damage rounded half to even; no weapon, no sandstorm. What soldiers and spelled heroes deal.
    int CurrentAttackDamage() const;
    // Level damage × sandstorm, no weapon.
    float GetCurrentLevelBaseAttackDamage() const;
    // (level damage + weapon damage) × weapon multiplier × sandstorm.
    virtual float GetAttackDamage() const;
    virtual float GetAttackDamage(Monster* target) const;
    float GetConfiguredAttackSpeed() const;
    // Level speed without weapon or multipliers.
    float CurrentAttackSpeed() const { return GetConfiguredAttackSpeed(); }
    // (level speed + weapon speed) × max(0, side + personal − 1) × weapon multiplier.
    virtual float GetAttackSpeed() const;
    // The factor that fits an attack animation into one attack period; never below 1.
    float GetAttackAnimationTimeScale(float animationDuration) const;
    // Level radius without weapon and multiplier.
    float CurrentAttackRadius() const;
    float GetWeaponAttackRadius() const;
    // (level radius + weapon radius) × attackRadiusMultiplier.
    virtual float GetAttackRadius() const;

    // -- targets --
    // A copy of the in-range list, first entered first; the list is rebuilt at most once a frame.
    std::vector<engine::Ref<Monster>> FindEnemiesInRange();
    // The in-range monster nearest to the unit; the earlier entry on a tie; nullptr when none.
    Monster* FindNearestMonster();
    // The first point of the unit's side's road; false (and zero) without a match manager or road.
    bool TryGetMonsterSpawnPosition(engine::Vector3& position) const;

    // -- attack rule --
    virtual bool IsAttackTimerPaused() const { return false; }
    bool IsAttackStunned() const { return attackStunRemaining_ > 0.0f; }
    bool IsSealed() const { return isSealed_; }
    virtual bool IsCanAttack();
    virtual bool IsCanSkill();
    void ResetAttackTimer() { attackTimer_ = 0.0f; }
    float AttackTimer() const { return attackTimer_; }
    float AttackStunRemaining() const { return attackStunRemaining_; }
    // The looped stun effect while a stun runs.
    const PooledSpineEffectHandle& StunEffectHandle() const { return stunEffectHandle_; }

    // -- states put on the unit --
    // The longer of the running and the new stun wins; 0 or less is ignored.
    void StunAttack(float duration);
    // Seals the unit, with one "SealEffect" made from the template (none for an empty path).
    void SealAttack(const std::string& sealEffectTemplate);
    void ClearSeal();
    // The sandstorm debuff: adds the status on first use; false at 0 % or less, or when its
    // visual could not be made (the reduction holds then too).
    bool ApplySandstormAttackReduction(float reductionPercent, const std::string& effectTemplate,
                                       std::shared_ptr<const engine::SkeletonData> fallbackSkeleton);
    // Removes the status (only a level gain does).
    void ClearSandstormAttackReduction();
    // The status's multiplier; 1 without one.
    float SandstormAttackMultiplier() const;
    SandstormStatus* sandstormStatus() const { return sandstormStatus_.get(); }
    // The attack-speed charm, once per unit: adds bonusPercent / 100 to the personal factor.
    bool TryApplyWindFireWheel(float bonusPercent);
    bool HasReceivedWindFireWheel() const { return hasReceivedWindFireWheel_; }
    // The same bonus without the once-per-unit flag.
    void AddAttackSpeedBonusPercent(float bonusPercent);
    // The range prop, once per unit.
    void DoubleAttackRange();
    bool IsAttackRangeDoubled() const { return isAttackRangeDoubled_; }
    void SetIsAttackRangeDoubled(bool doubled) { isAttackRangeDoubled_ = doubled; }

    // -- levels --
    // Up one level below maxLevel, clearing seal and sandstorm.
    virtual void Upgrade();
    // Down one level above 1.
    virtual void Downgrade();
    // Clamped to 1..maxLevel.
    virtual void SetLevel(int targetLevel);

    // -- facing --
    virtual void ApplyHorizontalFacing(bool faceRight);
    // Mirrors a skeleton through its ScaleX; false without a skeleton or its data.
    bool TryApplySpineHorizontalFacing(engine::SkeletonComponent* skeleton, bool faceRight) const;
    std::optional<bool> CurrentFacingRight() const { return currentFacingRight_; }

    // -- weapon --
    // The mounted weapon; looked up among the children when the cached one is gone, unless none
    // was found there and nothing under the unit changed since.
    WeaponBase* Weapon() const;
    // Forgets the cached weapon, so the next read searches the children again.
    void RefreshWeapon() {
        cachedWeapon_.Reset();
        weaponAbsentAt_.reset();
    }
    // Mounts the loadout's weapon for this unit's Id (run at creation).
    void LoadWeaponFromConfig();
    // Replaces the mounted weapon by an instance of the template.
    void ApplyWeapon(const std::string& weaponTemplate);
    virtual void NotifyMonsterHit(Monster* monster);
    virtual void NotifyMonsterHit(Monster* monster, bool attackHitEffectState);
    void NotifyMonsterKilled(Monster* monster);

protected:
    // Creation: the placed item's, then the loadout weapon.
    void Awake() override;
    // The attack loop; see the .cpp for its steps.
    void Update() override;
    void OnDestroy() override;

    virtual void AttackOnce() {}
    virtual void OnAttackStunned() {}
    virtual void OnUpgraded() {}
    virtual void OnDowngraded() {}
    virtual void OnLevelSet() {}
    // Writes the level into the level label.
    void ShowLevel();
    // The in-range list itself, refreshed; valid until the next refresh. Callers that may kill or
    // refresh while iterating take a copy (EnemiesInRangeCopy) instead.
    const MonsterList& EnemiesInRange();

    // A copy of the in-range list for a walk whose steps may change the list (a strike can kill).
    // It borrows the unit's kept room and gives it back at the end, so a walk allocates nothing
    // once the room is big enough; a walk inside a walk, or one that outlives the unit, gets or
    // keeps a room of its own. The copy may be reordered or cut by its user.
    class EnemiesInRangeCopy {
    public:
        explicit EnemiesInRangeCopy(CommonAndHeChengBase& unit);
        ~EnemiesInRangeCopy();
        EnemiesInRangeCopy(const EnemiesInRangeCopy&) = delete;
        EnemiesInRangeCopy& operator=(const EnemiesInRangeCopy&) = delete;
        MonsterList& monsters() { return monsters_; }

    private:
        engine::Ref<CommonAndHeChengBase> unit_;
        MonsterList monsters_;
    };

private:
    float LevelValue(const LevelValues& values, float fallback) const;
    void RefreshEnemiesInRange();
    void UpdateFacing();
    void ShowStunEffect();
    void HideStunEffect();
    engine::Vector3 StunEffectOffset() const;
    void MountWeapon(const std::string& weaponTemplate);

    std::optional<bool> currentFacingRight_;
    bool hasReceivedWindFireWheel_ = false;
    bool isAttackRangeDoubled_ = false;
    mutable engine::Ref<WeaponBase> cachedWeapon_;   // a cache refilled by the const Weapon()
    mutable std::optional<uint64_t> weaponAbsentAt_;  // the subtree version at which none was found
    float attackTimer_ = 0.0f;
    float attackStunRemaining_ = 0.0f;
    PooledSpineEffectHandle stunEffectHandle_;
    bool isSealed_ = false;
    engine::Ref<engine::GameObject> sealEffectInstance_;
    engine::Ref<SandstormStatus> sandstormStatus_;
    MonsterList enemiesInRangeOrdered_;
    engine::RecycledVector<Monster*> inRangeScratch_;   // reused by each refresh
    // The table's monsters within the circle (any side, in table order) as last worked out, and
    // what they were worked out from.
    struct CircleQuery {
        uint64_t tableVersion = 0;   // 0: nothing worked out
        float x = 0.0f;
        float y = 0.0f;
        float radius = 0.0f;
    };
    CircleQuery circleQuery_;
    engine::RecycledVector<Monster*> inCircle_;
    MonsterList enemyCopyRoom_;   // lent to EnemiesInRangeCopy
    int lastEnemyRefreshFrame_ = -1;
};

}  // namespace game
