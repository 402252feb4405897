#pragma once
// A map boss's behaviour beside its Monster; a monster whose object carries one is a boss: it
// pays no coin and leaves no revival record. The boss spawner configures it right after making
// it (side, health from the wave, facing, entrance sound). From its first frame the controller
// walks the boss along its side's road at its own speed with pauses (ignoring the monster's
// speed, stuns and slows), runs the entrance skill at the first pause after the start (extra
// monsters for the wave, the sandstorm on its side's units), may turn hits into health, and runs
// one timed loop per skill its record switches on. Only a boss on the player's road makes sounds.
//
// Skill-scheduling frame: each skill is a row of the table in MapBossController.cpp (its switch,
// its loop kind, its period, its cast). A cast is a member routine `engine::Routine XCast()`; the
// frame wraps it as a SkillCast and runs it in a StartSkillLoop of the row's kind. A cast may wait
// inside itself and calls PlaySkillCastFeedback when it acted. A row without a cast starts nothing.
// The casts on soldiers live in MapBossControllerAttacks.cpp, those on the battlefield in
// MapBossControllerBattlefield.cpp. Projectiles and a destroyed cell's fade outlive the boss.

#include "game/enemies/MapBossPool.h"
#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/time/Routine.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class GameObject;
class SkeletonAnimation;
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class CommonCharacter;
class GridCell;
class GridMap;
class Monster;
class MonsterSpawner;
struct MapBossDefinition;

class MapBossController : public engine::Component {
public:
    // A boss's own lists, in recycled memory: a boss taken from the pool takes no heap for them.
    template <class T>
    using List = std::vector<T, engine::RecyclingAllocator<T>>;

    // One cast of a skill, as a routine so that it may wait inside itself.
    using SkillCast = std::function<engine::Routine()>;
    enum class SkillLoopKind {
        // Wait the cooldown, cast, again: each cast a cooldown after the previous one ended.
        FixedWait,
        // Casts on the grid start + k × cooldown; a cast that overruns is followed at once.
        FixedSchedule,
    };

    // Bosses come back each match: their memory is recycled.
    static void* operator new(size_t size) { return engine::TakeBlock(size); }
    static void operator delete(void* block, size_t size) { engine::GiveBlock(block, size); }

    // The direct child shown while the blessing runs, unless blessingSkillEffect names another.
    static constexpr const char* BlessingEffectChild = "BlessingEffect";

    // -- template settings (a pooled boss's new controller gets them from MapBossPool) --
    bool immuneToKnockback = true;              // copied to the monster at set-up
    std::string bossConfigName;                 // not blank: the record of this bossName is used
    // Shown while the blessing runs; the direct child "BlessingEffect" when unset.
    engine::Ref<engine::GameObject> blessingSkillEffect;
    // The body; the first skeleton under the boss with the attack and walk animations when unset.
    engine::Ref<engine::SkeletonAnimation> bossSkeletonAnimation;
    std::string attackAnimationName = "atk";
    std::string walkAnimationName = "walk";
    std::string sealNeedlePrefab;
    std::string sealEffectPrefab;
    std::string sandstormEffectPrefab;          // overrides the record's sandstorm visual

    // -- set-up --
    // Before the boss's first frame: the record, side, health for the wave that begins (1 without
    // a wave spawner), facing, and the entrance sound.
    void Configure(std::shared_ptr<const MapBossDefinition> bossDefinition, GridFaction faction,
                   MonsterSpawner* monsterSpawner);
    // The record named by bossConfigName, else the fallback (with an error line when named but missing).
    std::shared_ptr<const MapBossDefinition> ResolveOwnDefinition(std::shared_ptr<const MapBossDefinition> fallback);
    // Mirrors the body (and every skeleton with the walk animation) through its local x scale.
    void ApplyFacingForFaction(GridFaction faction);
    // Through the sound player, only for a boss on the player's road and a set clip.
    void PlayBossSound(const std::shared_ptr<engine::AudioClip>& clip);

    // -- state --
    Monster* BossMonster() const { return monster_.get(); }
    // The pool the boss goes back to when it dies (set by the pool); none for a boss made
    // elsewhere, which is destroyed.
    MapBossPool::Entry* PoolEntry() const { return poolEntry_; }
    engine::Object* PoolOwner() const { return poolOwner_.get(); }
    void SetPoolEntry(MapBossPool::Entry* entry, engine::Object* owner) {
        poolEntry_ = entry;
        poolOwner_ = owner;
    }
    const MapBossDefinition* Definition() const { return definition_.get(); }
    engine::Transform* BlessingAuraTransform() const { return blessingAuraTransform_.get(); }
    bool HasPlayedEntranceSkill() const { return hasPlayedEntranceSkill_; }
    // Monsters that got this boss's health bonus (never emptied) and those sped up right now.
    const List<engine::Ref<Monster>>& BlessedMonsters() const { return blessedMonsters_; }
    const List<engine::Ref<Monster>>& SpeedBoostedMonsters() const { return speedBoostedMonsters_; }

    // -- skills --
    // Monster::TakeDamage asks on every positive hit: true means the hit healed the boss (by the
    // hit's amount, up to its maximum) and is not applied.
    bool TryConvertIncomingDamageToHealth(float incomingDamage);
    // At every route pause; acts once: extra monsters (player's road only) and the sandstorm.
    void PlayEntranceSkillOnce();
    // The sandstorm on every attacking unit standing on a cell of the boss's side.
    void ApplySandstormToBattlefield();
    void ApplyBlessing();
    // Hides the blessing visuals and gives the sped-up monsters their speed back.
    void EndBlessing();
    void SetBlessingVisualActive(bool active);
    // Sets up the aura: the one a kept boss made in an earlier life, else a new one.
    void CreateBlessingAura();
    // A new aura object under the boss, active, with its renderer not yet set up.
    static engine::GameObject* AddBlessingAura(engine::GameObject& boss);
    // Whether the object is a boss's blessing aura (by its name).
    static bool IsBlessingAura(const engine::GameObject& object);
    // A 64 × 64 white disc at 64 pixels per unit: one world unit across.
    static std::shared_ptr<engine::Sprite> CreateCircleSprite();
    // The circle every aura of the world shows, drawn on first use (a new one without a world).
    static std::shared_ptr<engine::Sprite> BlessingCircle();
    // Starts one skill loop; it ends for good once the boss's monster, the match manager or the
    // match is gone, and with the boss.
    engine::RoutineHandle StartSkillLoop(SkillLoopKind kind, float cooldown, SkillCast cast);
    // The attack animation and the cast sound of a cast that acted.
    void PlaySkillCastFeedback();

    // -- attacks on soldiers (MapBossControllerAttacks.cpp) --
    // Soldiers are Gong, Qi, Dao and Qiang of the boss's side standing on the board; the stun
    // takes every CommonCharacter (coin producers too). Distances lie in the board plane.
    // One stun: every unit whose cell anchor lies within stunRadius; false when none was hit.
    bool StunNearbySoldiers();
    // A soldier above level 1 of the highest level within dartRadius, ties at random; nullptr when none.
    CommonCharacter* FindHighestLevelSoldierInDartRange();
    // A soldier of the highest level within radius, ties at random; nullptr when none.
    CommonCharacter* FindHighestLevelSoldier(float radius);
    // The soldier nearest the boss within radius, the first found on a tie; nullptr when none.
    CommonCharacter* FindNearestSoldier(float radius);

    // -- battlefield skills (MapBossControllerBattlefield.cpp) --
    // The cell of a soldier of the lowest level whose anchor lies within radius, ties at random;
    // nullptr when none.
    GridCell* FindLowestLevelSoldierCellInRange(float radius);
    // The road point before the one nearest the boss (the first point at most); the boss's own
    // position without a road.
    engine::Vector3 GetPositionOneCellBehind() const;
    // The anchor of a random cell of the side; the boss's position without one.
    engine::Vector3 GetRandomDarknessCenter(GridFaction faction) const;
    // A random empty Buildable cell of the boss's side; nullptr when none.
    GridCell* FindRandomUnusedBuildable();
    // Fades the destroyed cell's view with its crack, then lets the board turn it into grass. The
    // fade runs on the board, so a boss that dies meanwhile leaves no half-faded cell.
    engine::Routine FadeAndDestroyBuildable(engine::Ref<GridMap> gridMap, engine::Ref<GridCell> target);
    // The renderers' colours; a missing renderer counts as opaque white.
    static std::vector<engine::Color> CaptureRendererColors(
        const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers);
    // Each renderer gets its captured colour with the alpha scaled by alphaMultiplier.
    static void ApplyRendererAlpha(const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers,
                                   const std::vector<engine::Color>& colors, float alphaMultiplier);

    // -- animation helpers for every skill --
    engine::SkeletonAnimation* ResolveBossSkeletonAnimation();
    // The attack once, the walk queued looping behind it (a warning without the attack).
    void PlayAttackAnimation();
    void PlayWalkAnimation();
    void StopBossAnimation();
    // A one-shot effect at a position, destroyed when its animation completes (or after 1 s).
    void PlayOneShotSpineEffect(const std::string& effectPrefab, const engine::Vector3& position);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct SkillRow;
    // The skills with a timed loop after the blessing, in the order they start.
    static std::span<const SkillRow> SkillRows();
    void StartSkillRoutines();
    // The loops' check: the boss's monster, the match manager and a running match.
    bool CanKeepCasting() const;

    engine::Routine PlaySpawnSkillThenMove();
    engine::Routine MoveAlongBossRoute();
    engine::Routine WalkTo(engine::Vector3 target);
    void ReachRoadEnd();
    engine::Routine FixedWaitSkillLoop(float cooldown, SkillCast cast);
    engine::Routine FixedScheduleSkillLoop(float cooldown, SkillCast cast);
    engine::Routine BlessingSkillLoop();

    // One cast of each skill with a loop of the table.
    engine::Routine StunCast();
    engine::Routine DartCast();
    engine::Routine SealNeedleCast();
    engine::Routine SwordQiCast();
    engine::Routine BetrayalCast();
    engine::Routine ReviveCast();
    engine::Routine DarknessCast();
    engine::Routine DestroyBuildableCast();
    // The soldiers the three finders choose from, in the scene's object order.
    const List<CommonCharacter*>& SoldiersWithin(float radius);
    // A boss's lists get room for a board's worth the first time a skill fills them.
    template <class T>
    static void ReserveOnFirstUse(List<T>& list) {
        if (list.capacity() == 0) list.reserve(32);
    }
    GridFaction Side() const;

    engine::Ref<Monster> monster_;
    std::shared_ptr<const MapBossDefinition> definition_;
    engine::Ref<engine::Transform> blessingAuraTransform_;
    bool hasPlayedEntranceSkill_ = false;
    List<engine::Ref<Monster>> blessedMonsters_;
    List<engine::Ref<Monster>> speedBoostedMonsters_;
    List<engine::Vector3> route_;   // the side's road, copied when the walk starts
    // Scratch lists of the casts, kept so a cast allocates nothing once they have grown.
    List<CommonCharacter*> soldierScratch_;
    List<CommonCharacter*> candidateScratch_;
    List<GridCell*> cellScratch_;
    MapBossPool::Entry* poolEntry_ = nullptr;   // valid while poolOwner_ lives
    engine::Ref<engine::Object> poolOwner_;
};

}  // namespace game
