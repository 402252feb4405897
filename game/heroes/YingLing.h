#pragma once
// A mythological hero: an attacking unit of the board with a skeletal body, an attack pre-delay
// and skills. Its normal attack is one of four routines chosen by the weapon's type (or its
// default type without a weapon), wrapped in the weapon's hook cycle; it picks targets by how far
// they have walked along its side's road; it merges with an equal hero of the same level. Each
// hero kind derives from it and builds its skill on the protected helpers below.
//
// Per frame: pending animation names are taken over while idle, the body rests while the hero is
// off the board, the attacking unit's timer runs (AttackOnce at the end of a period in which
// IsCanAttack holds), and a mounted weapon gets WeaponUpdate while the hero stands on the board.
// An attack waits for the body to be idle: a period that ends while an attack or skill animation
// still plays is lost.

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/HeroElement.h"
#include "game/heroes/WeaponType.h"

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class SkeletonAnimation;
class TrackEntry;
class Transform;
}  // namespace engine

namespace game {

class GridCell;
class Monster;
class YingLingWeaponProjectile;
struct GridPoint;

class YingLing : public CommonAndHeChengBase {
public:
    using TrackEntryPtr = std::shared_ptr<engine::TrackEntry>;

    ~YingLing() override;

    // -- template values --
    std::string idleAnimationName = "idle";             // looping, track 0
    std::string normalAttackAnimationName = "atk";      // one shot
    std::string skillAttackAnimationName = "skill";     // one shot
    // A second skeleton some heroes use for skill visuals.
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    // The body; without one the hero is a plain sprite and never waits for animations.
    engine::Ref<engine::SkeletonAnimation> characterSkeletonAnimation;
    HeroElement heroElement = HeroElement::Fire;
    WeaponType defaultAttackType = WeaponType::剑;        // the routine without a weapon
    engine::Ref<engine::Transform> throwingFirePoint;   // where projectiles start; the hero when unset
    engine::RecycledString genericProjectilePrefab;   // YingLingWeaponProjectile template path
    float genericProjectileSpeed = 12.0f;               // world units per second
    float genericPiercingHitRadius = 0.2f;              // half-width of the spear's swept zone
    std::string skillName = "技能名称";                   // shown by the pages
    engine::RecycledString skillDescripts = "技能描述";   // in recycled memory: heroes are built in play
    std::shared_ptr<engine::AudioClip> normalAttackAudioClip;
    std::shared_ptr<engine::AudioClip> skillCastAudioClip;

    // -- queries --
    virtual HeroElement Element() const { return heroElement; }
    // The attack type is throwing: the weapon's type, or the default type without a weapon.
    virtual bool IsRangedUnit() const;
    WeaponType DefaultAttackType() const { return defaultAttackType; }
    // The weapon's type when one is mounted, else defaultAttackType.
    WeaponType CurrentAttackType() const;
    // Level radius plus the weapon's radius; the unit's radius multiplier does not apply to heroes.
    float GetAttackRadius() const override;
    // The first monster of FindEnemiesOrderedByPathProgress; nullptr when none.
    Monster* FindFrontMostEnemyInAttackRange();
    // Whether FindFrontMostEnemyInAttackRange would find one, without building the ordered list.
    bool HasFrontMostEnemyInAttackRange();
    // Same non-empty Id, same level, and that level below maxLevel; false without the other hero.
    bool CanMergeUpgrade(const YingLing* otherHero) const;
    bool IsAttackPreDelaying() const { return isAttackPreDelaying_; }
    const TrackEntryPtr& ActiveSkillAnimationEntry() const { return activeSkillAnimationEntry; }

    // -- the attack rule --
    // The unit's rule, no pre-delay running, and the body idle.
    bool IsCanAttack() override;
    // The unit's rule and the body idle.
    bool IsCanSkill() override;

    // -- placement: own side's Buildable cells, moved or swapped in --
    bool CanPlace(GridCell* targetCell) override;
    PlaceResult Place(GridCell* targetCell) override;

    // -- animation names --
    // An empty name is ignored. While idle a new idle name applies at once and idle restarts;
    // otherwise it waits, like the attack and skill names always do, for the next idle frame.
    void SetIdleAnimationName(const std::string& name);
    void SetAttackAnimationName(const std::string& name);
    void SetSkillAnimationName(const std::string& name);
    const std::string& PendingIdleAnimationName() const { return pendingIdleAnimationName_; }
    const std::string& PendingNormalAttackAnimationName() const { return pendingNormalAttackAnimationName_; }
    const std::string& PendingSkillAnimationName() const { return pendingSkillAnimationName_; }

    // -- body --
    // True without a body, state or track-0 entry, or while track 0 plays idleAnimationName.
    virtual bool IsSpineIdleAnimationPlaying() const;
    virtual void PlayIdleAnimation();
    // The attack animation once, sped up to fit one attack period, with idle queued behind it;
    // nullptr without a body or that animation.
    virtual TrackEntryPtr PlayAttackAnimation();
    // The skill animation once at its own speed, with idle queued behind it.
    virtual TrackEntryPtr PlaySkillAnimation();

    void ApplyHorizontalFacing(bool faceRight) override;

    // A projectile this hero made from genericProjectilePrefab ended its flight: it waits,
    // inactive, for the next CreateProjectile.
    void TakeBackProjectile(YingLingWeaponProjectile* projectile);

protected:
    // Creation: the attacking unit's (which mounts the loadout's weapon), then a body hides the
    // hero's own sprite and starts its idle loop.
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    // The projectiles waiting for a shot go with the hero; those in flight end as they are.
    void OnDestroy() override;
    // The normal attack: sound, animation, then the attack after the pre-delay (at once without one).
    void AttackOnce() override;
    void OnUpgraded() override {}

    // -- helpers for the hero kinds --
    // World position of throwingFirePoint, else of the hero.
    engine::Vector3 ThrowingFirePosition() const;
    // The in-range monsters that stand on a board cell, furthest along the side's road first (a
    // cell off the road sorts last; equal cells keep the in-range order). Without a road (no
    // GirdRoadPath in the scene, or an empty one) the in-range list nearest first. The road is
    // looked up at each call; the list is new each call.
    std::vector<engine::Ref<Monster>> FindEnemiesOrderedByPathProgress();
    // Puts a list taken from the in-range list into that order (dropping what it drops).
    void OrderByPathProgress(MonsterList& monsters);
    // One resolved normal attack with the weapon's hook cycle: OnAttackStarted; the routine of
    // `type` unless TryPerformReplacementAttack(this) returns true (a type outside 0–3 runs none);
    // OnAttackFinished. With playAnimation the attack animation starts first.
    void AttackWithType(WeaponType type, bool playAnimation);
    // The throwing routine: a homing projectile at each of the first three monsters by road
    // progress, each carrying the damage against it × damageMultiplier.
    void AttackThrowing(float damageMultiplier);
    // One blow of this hero: the monster takes the damage (at least 0.01) with the hero as
    // killer, then the weapon hears the hit. On a kill, OnKillMonster runs inside the damage,
    // before OnHitMonster.
    void StrikeMonster(Monster* monster, float damage);
    // An active projectile at ThrowingFirePosition, not turned, its flight not started: one of this
    // hero's landed ones from genericProjectilePrefab, looking as new, or a new one from that
    // template, or an invisible object named "YingLingWeaponProjectile" when there is no usable
    // template (never reused).
    YingLingWeaponProjectile* CreateProjectile();
    void PlayNormalAttackSound();
    void PlaySkillSound();
    // Skill sound, then activeSkillAnimationEntry = PlaySkillAnimation().
    void BeginSkillAnimation();
    // Off the board: false and elapsed unchanged. Else elapsed grows by the frame time, capped at
    // max(cooldown, 0.01), and the result is whether it reached cooldown.
    bool TickSkillCooldown(float& elapsed, float cooldown);
    // elapsed = 0, then BeginSkillAnimation.
    void BeginSkillCooldown(float& elapsed);
    // Waits until the skill animation started last reaches skillPreDelayNormalized of its length.
    engine::Routine WaitForSkillPreDelay();
    // Waits max(duration, 0) × clamp(progress, 0, 1) / max(|entry time scale|, 0.0001) seconds of
    // scaled time; not at all without an entry or when that is not above 0.
    static engine::Routine WaitForAnimationProgress(TrackEntryPtr entry, float normalizedProgress);
    // A monster is in range.
    bool HasSkillTargetInRange();

    TrackEntryPtr activeSkillAnimationEntry;

private:
    void ApplyPendingAnimationNames();
    engine::Routine AttackAfterPreDelay(TrackEntryPtr entry, WeaponType type);
    void AttackSpear();
    void AttackSword();
    void AttackWhip();
    // Drops the monsters that are gone and orders the rest nearest first (squared, three axes;
    // stable).
    void OrderNearestFirst(MonsterList& monsters) const;
    // The cells of the side's road; nullptr without a GirdRoadPath in the scene.
    const std::vector<GridPoint>* RoadCells() const;
    // The cell's place on the road, or -1 off it.
    static int RoadIndexOf(const std::vector<GridPoint>& road, const GridCell& cell);
    TrackEntryPtr PlayOneShot(const std::string& animationName, bool fitToAttackPeriod);
    // A landed projectile of the current template, made ready at `position`; nullptr when none.
    YingLingWeaponProjectile* TakeLandedProjectile(const engine::Vector3& position);
    void DestroyLandedProjectiles();
    void WarnMissingAnimation(const std::string& animationName);

    std::string pendingIdleAnimationName_;
    std::string pendingNormalAttackAnimationName_;
    std::string pendingSkillAnimationName_;
    bool isAttackPreDelaying_ = false;
    std::vector<std::string> reportedMissingAnimations_;   // each missing name is reported once
    struct RankedMonster {
        engine::Ref<Monster> monster;
        int roadIndex = -1;
    };
    engine::RecycledVector<RankedMonster> rankedScratch_;   // reused by OrderByPathProgress
    engine::RecycledVector<engine::Ref<YingLingWeaponProjectile>> landedProjectiles_;
    engine::RecycledString landedProjectilePrefab_;   // the template the landed projectiles were made from
};

}  // namespace game
