/*
 * Runs one boss: its set-up, its walk along the road and its timed skills. Configure must come
 * before Start, because it settles the record, faction and health that Start's coroutines use, and
 * they read definition_ without checking it. The walk and one loop per enabled skill then run side
 * by side, and all of these stop once monster_ is gone. Walk and skills also share animation track
 * 0 of the body: a cast puts the attack on it with the walk queued behind, and a route pause
 * clears it. A table describes most skills, which keeps their timing apart from what a cast does.
 */
#include "game/enemies/MapBossController.h"

#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"
#include "game/enemies/EnemyTree.h"
#include "game/enemies/MapBossConfig.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/DamageTextManager.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/SpineEffectPool.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

namespace {

constexpr const char* ONE_SHOT_FALLBACK_ANIMATION = "animation";
// Closer than this, the boss stands on its route point.
constexpr float ROUTE_POINT_REACHED = 0.001f;
// A body's time scale counts as at least this when the spawn animation's length is worked out.
constexpr float MIN_BODY_TIME_SCALE = 0.01f;
// A one-shot effect without a playable animation goes after this long.
constexpr float ONE_SHOT_FALLBACK_LIFETIME = 1.0f;
// Scaled-time sums land a hair short of a grid time.
constexpr double GRID_TIME_EPSILON = 1e-6;

// The time is captured by value because the condition is tested long after this call returns. A
// clock at 11.9999995 counts as having reached 12.
engine::WaitUntil WaitUntilTime(double time) {
    return engine::WaitUntil([time] { return engine::Time::timeAsDouble() + GRID_TIME_EPSILON >= time; });
}

}  // namespace

// -- the skill table --

struct MapBossController::SkillRow {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to plain function pointers and
    // read the record they are given. One table can thus serve bosses with different records.
    bool (*isOn)(const MapBossDefinition&);
    // Decides whether the length of a cast delays the next one; see the two loops at the end.
    SkillLoopKind kind;
    float (*cooldown)(const MapBossDefinition&);
    engine::Routine (MapBossController::*cast)();   // nullptr: nothing to run
};

std::span<const MapBossController::SkillRow> MapBossController::SkillRows() {
    using Kind = SkillLoopKind;
    using D = MapBossDefinition;
    // The rows are built on the first call and shared by all bosses. They need static lifetime,
    // because the skill loops keep pointers to them. Each test requires a cooldown above 0, so no
    // loop can start that casts without waiting.
    static const std::array<SkillRow, 8> ROWS{{
        {"stun", [](const D& d) { return d.stunRadius > 0 && d.stunCooldown > 0 && d.stunDuration > 0; },
         Kind::FixedWait, [](const D& d) { return d.stunCooldown; }, &MapBossController::StunCast},
        {"dart", [](const D& d) { return d.dartRadius > 0 && d.dartCooldown > 0; }, Kind::FixedSchedule,
         [](const D& d) { return d.dartCooldown; }, &MapBossController::DartCast},
        {"betrayal", [](const D& d) { return d.betrayalRadius > 0 && d.betrayalCooldown > 0; }, Kind::FixedSchedule,
         [](const D& d) { return d.betrayalCooldown; }, &MapBossController::BetrayalCast},
        {"sealNeedle", [](const D& d) { return d.sealNeedleRadius > 0 && d.sealNeedleCooldown > 0; }, Kind::FixedWait,
         [](const D& d) { return d.sealNeedleCooldown; }, &MapBossController::SealNeedleCast},
        {"swordQi", [](const D& d) { return d.swordQiRadius > 0 && d.swordQiCooldown > 0; }, Kind::FixedWait,
         [](const D& d) { return d.swordQiCooldown; }, &MapBossController::SwordQiCast},
        {"revive", [](const D& d) { return d.reviveCooldown > 0; }, Kind::FixedWait,
         [](const D& d) { return d.reviveCooldown; }, &MapBossController::ReviveCast},
        {"darkness",
         [](const D& d) { return d.darknessCooldown > 0 && d.darknessDuration > 0 && d.darknessVisibleRadius > 0; },
         Kind::FixedWait, [](const D& d) { return d.darknessCooldown; }, &MapBossController::DarknessCast},
        {"destroyBuildable", [](const D& d) { return d.destroyBuildableCooldown > 0; }, Kind::FixedSchedule,
         [](const D& d) { return d.destroyBuildableCooldown; }, &MapBossController::DestroyBuildableCast},
    }};
    return ROWS;
}

// -- lifecycle --

void MapBossController::Awake() {
    monster_ = GetComponent<Monster>();
    // An effect that is already assigned is kept; the child is looked up by name when there is
    // none.
    if (!blessingSkillEffect) {
        if (engine::Transform* child = transform()->Find(BlessingEffectChild)) blessingSkillEffect = child->gameObject();
    }
    // The effect starts hidden, so it does not show before a blessing.
    if (engine::GameObject* effect = blessingSkillEffect.get()) effect->SetActive(false);
}

// The skill-scheduling frame: without a record the boss just stands.
void MapBossController::Start() {
    if (!definition_) return;
    // This class moves the boss itself, so the Monster's own movement is stopped before the walk
    // begins.
    if (Monster* monster = monster_.get()) monster->StopMoving();
    // A boss that can turn damage into health plays its attack animation once before it walks;
    // others set off directly.
    if (definition_->damageToHealthChance > 0.0f) {
        StartRoutine(PlaySpawnSkillThenMove());
    } else {
        StartRoutine(MoveAlongBossRoute());
    }
    // The cooldowns count from this frame, not from the first step, so skill time also passes
    // during the spawn animation and the first pause.
    StartSkillRoutines();
}

void MapBossController::OnDestroy() { EndBlessing(); }

void MapBossController::StartSkillRoutines() {
    const MapBossDefinition& d = *definition_;
    // The blessing is not in the table because its aura must be created before its loop starts.
    if (d.blessingRadius > 0.0f && d.blessingDuration > 0.0f && d.blessingCooldown > 0.0f) {
        CreateBlessingAura();
        StartRoutine(BlessingSkillLoop());
    }
    for (const SkillRow& row : SkillRows()) {
        // The lambda below is never empty, so the empty-cast check in StartSkillLoop could not
        // catch a row without a cast. It has to be skipped here.
        if (row.cast == nullptr || !row.isOn(d)) continue;
        // Two pointers fit the function's own room; a member pointer beside `this` would not.
        StartSkillLoop(row.kind, row.cooldown(d), [this, skill = &row] { return (this->*skill->cast)(); });
    }
}

// -- set-up --

void MapBossController::Configure(std::shared_ptr<const MapBossDefinition> bossDefinition, GridFaction faction,
                                  MonsterSpawner* monsterSpawner) {
    // A boss that names its own record may replace the given one. This comes first because the
    // health below depends on the multiplier of the final record.
    definition_ = ResolveOwnDefinition(std::move(bossDefinition));
    // Fetched here too, so that Configure does not depend on Awake having run.
    monster_ = GetComponent<Monster>();
    if (Monster* monster = monster_.get()) {
        monster->SetUseCustomMovement(true);
        monster->Faction = faction;
        monster->SetImmuneToKnockback(immuneToKnockback);
        const float multiplier = definition_ ? definition_->healthFormulaMultiplier : 1.0f;
        // Without a spawner there is no wave to work from, so the health is 1. The max keeps a
        // result of 0 or less from making a boss without health.
        const int health = monsterSpawner != nullptr ? monsterSpawner->CalculateBossHealthForCurrentWave(multiplier) : 1;
        monster->SetHealth(std::max(1, health));
    }
    ApplyFacingForFaction(faction);
    if (faction == GridFaction::Player) {
        // PlayBossSound checks the monster's faction as well, so the faction must be set before
        // this. The mirrored copy stays silent; otherwise the two would sound together.
        if (AudioManager* clips = AudioManager::Instance()) PlayBossSound(clips->BossEntrance);
    }
}

std::shared_ptr<const MapBossDefinition> MapBossController::ResolveOwnDefinition(
    std::shared_ptr<const MapBossDefinition> fallback) {
    // A blank name means the boss has no record of its own and takes the spawner's.
    if (bossConfigName.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return fallback;
    std::shared_ptr<const MapBossConfig> config;
    if (engine::Assets::Exists(MapBossConfig::ResourcePath)) {
        config = engine::Assets::Load<MapBossConfig>(MapBossConfig::ResourcePath);
    }
    if (config) {
        // The local config pointer ends with this function; the shared record is what keeps the
        // asset alive afterwards.
        if (auto own = MapBossConfig::Share(config, config->GetForBossName(bossConfigName))) return own;
    }
    // Reached when the asset is missing as well as when no record has the name. The boss still
    // runs, with the record it was given.
    engine::Log::Error("[" + gameObject()->name() + "] 未找到 Boss 配置：" + bossConfigName, this);
    return fallback;
}

void MapBossController::ApplyFacingForFaction(GridFaction faction) {
    VisitFigures(*gameObject(), true, [&](engine::SkeletonAnimation* skeleton) {
        skeleton->Initialize(false);
        // The known body is turned in any case, other figures only if they can walk, so a plain
        // effect figure keeps its direction.
        if (skeleton != bossSkeletonAnimation.get() && !skeleton->HasAnimation(walkAnimationName)) return false;
        if (!bossSkeletonAnimation) bossSkeletonAnimation = skeleton;
        engine::Vector3 scale = skeleton->transform()->localScale();
        float magnitude = std::fabs(scale.x);
        // A width near 0 cannot show a direction, so it is replaced by 1.
        if (magnitude <= 0.0001f) magnitude = 1.0f;
        // The sign is put on the absolute width, so repeated calls do not flip the figure back and
        // forth: 0.8 becomes -0.8 for the enemy side, and -0.8 becomes 0.8 for the player's.
        scale.x = faction == GridFaction::Enemy ? -magnitude : magnitude;
        skeleton->transform()->SetLocalScale(scale);
        return false;
    });
}

void MapBossController::PlayBossSound(const std::shared_ptr<engine::AudioClip>& clip) {
    const Monster* monster = monster_.get();
    if (monster == nullptr || monster->Faction != GridFaction::Player || !clip) return;
    if (MusicController* music = MusicController::Instance()) music->PlayEffectByFrame(clip, true);
}

// -- animations --

engine::SkeletonAnimation* MapBossController::ResolveBossSkeletonAnimation() {
    if (!bossSkeletonAnimation) {
        VisitFigures(*gameObject(), true, [this](engine::SkeletonAnimation* skeleton) {
            // The body is the first figure that has both animations, and the visit ends there. The
            // result is cached, so later calls skip the search.
            if (!skeleton->HasAnimation(attackAnimationName) || !skeleton->HasAnimation(walkAnimationName)) return false;
            bossSkeletonAnimation = skeleton;
            return true;
        });
    }
    engine::SkeletonAnimation* body = bossSkeletonAnimation.get();
    if (body != nullptr) body->Initialize(false);
    // Validity is checked on each call, so callers get either a usable body or nullptr.
    return body != nullptr && body->valid() ? body : nullptr;
}

void MapBossController::PlayAttackAnimation() {
    engine::SkeletonAnimation* body = ResolveBossSkeletonAnimation();
    if (body == nullptr) return;
    // ApplyFacingForFaction may have picked a body by its walk animation alone, so the attack can
    // still be missing here.
    if (!body->HasAnimation(attackAnimationName)) {
        engine::Log::Warning("[" + gameObject()->name() + "] 未找到 Boss 攻击动画：" + attackAnimationName, this);
        return;
    }
    body->animationState()->SetAnimation(0, attackAnimationName, false);
    // The queued walk begins when the attack ends. Without it the body would not return to its
    // stride until the next road point.
    if (body->HasAnimation(walkAnimationName)) body->animationState()->AddAnimation(0, walkAnimationName, true, 0.0f);
}

void MapBossController::PlayWalkAnimation() {
    engine::SkeletonAnimation* body = ResolveBossSkeletonAnimation();
    if (body == nullptr || !body->HasAnimation(walkAnimationName)) return;
    // A walk that already loops keeps its phase, so the stride does not jump at every road point.
    const engine::TrackEntryPtr current = body->animationState()->GetCurrent(0);
    if (current && current->loop() && current->animationName() == walkAnimationName) return;
    // An attack is not a looping walk, so reaching a road point during one replaces it with the
    // walk.
    body->animationState()->SetAnimation(0, walkAnimationName, true);
}

void MapBossController::StopBossAnimation() {
    // Clearing the track also drops a walk queued behind an attack.
    if (engine::SkeletonAnimation* body = ResolveBossSkeletonAnimation()) body->animationState()->ClearTrack(0);
}

void MapBossController::PlaySkillCastFeedback() {
    PlayAttackAnimation();
    if (AudioManager* clips = AudioManager::Instance()) PlayBossSound(clips->BossSkillCast);
}

void MapBossController::PlayOneShotSpineEffect(const std::string& effectPrefab, const engine::Vector3& position) {
    if (effectPrefab.empty()) return;
    engine::GameObject* effect = engine::Templates::Instantiate(effectPrefab, position, engine::Quaternion::identity());
    if (effect == nullptr) {
        engine::Log::Warning("[" + gameObject()->name() + "] 特效预制体不存在：" + effectPrefab, this);
        return;
    }
    if (auto* skeleton = effect->GetComponentInChildren<engine::SkeletonAnimation>(true)) {
        skeleton->Initialize(false);
        // A skeleton with no animation set is tried with the fallback name.
        const std::string name = skeleton->AnimationName().empty() ? ONE_SHOT_FALLBACK_ANIMATION : skeleton->AnimationName();
        if (skeleton->valid() && skeleton->HasAnimation(name)) {
            // Anything the skeleton started by itself is removed, so the one-shot begins without
            // blending from it.
            skeleton->animationState()->ClearTrack(0);
            const engine::TrackEntryPtr entry = skeleton->animationState()->SetAnimation(0, name, false);
            // The effect may be destroyed by other means before its animation completes. The
            // reference is then empty and the handler does nothing, where a raw pointer would
            // dangle.
            const engine::Ref<engine::GameObject> owner(effect);
            entry->Complete.Add([owner](engine::TrackEntry*) {
                if (owner) engine::Object::Destroy(owner.get());
            });
            return;
        }
    }
    // Reached when the effect has no skeleton or no such animation: nothing would report an end,
    // so a timer removes it.
    engine::Object::Destroy(effect, ONE_SHOT_FALLBACK_LIFETIME);
}

// -- walk --

engine::Routine MapBossController::PlaySpawnSkillThenMove() {
    if (engine::SkeletonAnimation* body = ResolveBossSkeletonAnimation(); body && body->HasAnimation(attackAnimationName)) {
        const engine::TrackEntryPtr entry = body->animationState()->SetAnimation(0, attackAnimationName, false);
        // A faster body finishes sooner: 1.2 seconds at time scale 1.5 take 0.8. The lower limit
        // prevents a division by 0 for a body that stands still.
        const float seconds = entry->animationDuration() / std::max(MIN_BODY_TIME_SCALE, body->timeScale());
        if (seconds > 0.0f) co_await engine::WaitSeconds(seconds);
    }
    // A boss without a body or attack animation comes straight here.
    co_await MoveAlongBossRoute();
}

engine::Routine MapBossController::MoveAlongBossRoute() {
    const GameManager* manager = GameManager::Instance();
    const Monster* monster = monster_.get();
    if (manager == nullptr || monster == nullptr) co_return;
    const std::vector<engine::Vector3>& road =
        monster->Faction == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    // The road is copied, so a change to the manager's list during the walk cannot invalidate the
    // points still ahead.
    route_.assign(road.begin(), road.end());
    if (route_.empty()) co_return;

    transform()->SetPosition(route_.front());
    monster_->RefreshCurrentGridCell();
    StopBossAnimation();
    // The boss stands on the first point for this long, with its animation cleared.
    co_await engine::WaitSeconds(definition_->firstCellPauseDuration);

    int reachedPoints = 0;
    // Point 0 is where the boss already stands, so the walk begins with point 1.
    for (size_t target = 1; target < route_.size(); ++target) {
        PlayWalkAnimation();
        co_await WalkTo(route_[target]);
        // WalkTo also returns when the monster is gone, and that must not count as a point
        // reached.
        if (!monster_) co_return;
        ++reachedPoints;
        const int pauseEvery = definition_->pauseEveryMovedCells;
        // With 2 and a road of five points, the boss pauses at points 2 and 4. Point 4 is the last
        // one, so a pause can also come just before the end of the road. Testing for above 0 first
        // also avoids a modulo by 0.
        if (pauseEvery > 0 && reachedPoints % pauseEvery == 0) {
            StopBossAnimation();
            // The order matters: the entrance skill starts an attack animation, which
            // StopBossAnimation would clear if it came second.
            PlayEntranceSkillOnce();
            co_await engine::WaitSeconds(definition_->routePauseDuration);
        }
    }
    ReachRoadEnd();
}

// Ends when the boss stands on the point, or at once when its monster is gone.
engine::Routine MapBossController::WalkTo(engine::Vector3 target) {
    while (true) {
        Monster* monster = monster_.get();
        if (monster == nullptr) co_return;
        const engine::Vector3 position = transform()->position();
        if (engine::Vector3::Distance(position, target) <= ROUTE_POINT_REACHED) co_return;
        // A knock-back moves the boss itself; it walks on from wherever that leaves it.
        if (!monster->IsBeingPushedBack()) {
            const float step = definition_->moveSpeed * engine::Time::deltaTime();
            // MoveTowards does not pass the target, so a large step on a slow frame lands on the
            // point instead of swinging around it. At speed 1.1 a frame of 0.02 seconds moves
            // 0.022.
            transform()->SetPosition(engine::Vector3::MoveTowards(position, target, step));
            monster->RefreshCurrentGridCell();
        }
        co_await engine::NextFrame{};
    }
}

void MapBossController::ReachRoadEnd() {
    Monster* monster = monster_.get();
    // A boss that died on its last step must not cost a life as well.
    if (monster == nullptr || monster->IsDead()) return;
    if (GameManager* manager = GameManager::Instance()) {
        // The boss hurts the side whose road it walked.
        if (monster->Faction == GridFaction::Enemy) {
            manager->DamageEnemyADou(1);
        } else {
            manager->DamageADou(1);
        }
    }
    // Runs without a GameManager too, so the boss does not stay standing at the end of the road.
    monster->MonsterDead(0.0f, false);
}

// -- damage to health --

bool MapBossController::TryConvertIncomingDamageToHealth(float incomingDamage) {
    // Written as "not above 0" so that a NaN is refused along with zero and negative values.
    if (!definition_ || !(incomingDamage > 0.0f) || !(definition_->damageToHealthChance > 0.0f)) return false;
    // With a chance of 0.3, a roll of 0.29 converts the hit and a roll of 0.3 does not.
    if (engine::Random::value() >= definition_->damageToHealthChance) return false;
    Monster* monster = monster_.get();
    if (monster == nullptr) return false;
    // The text shows what AddHealth returns, not the incoming damage.
    const float healed = monster->AddHealth(incomingDamage);
    SpineEffectPool::PlayKongXuanHeal(transform(), engine::Vector3::zero());
    if (DamageTextManager* texts = DamageTextManager::Instance()) texts->ShowHealAt(transform()->position(), healed);
    // True tells the caller that the hit became health.
    return true;
}

// -- entrance skill and sandstorm --

void MapBossController::PlayEntranceSkillOnce() {
    if (!definition_ || hasPlayedEntranceSkill_) return;
    const int extraMonsters = definition_->additionalCurrentWaveMonsterCount;
    const float sandstorm = definition_->sandstormAttackDamageReductionPercent;
    // A boss with neither effect leaves before the flag and the feedback, so its route pauses stay
    // plain.
    if (extraMonsters <= 0 && !(sandstorm > 0.0f)) return;
    // PlayEntranceSkillOnce is called at each route pause; the flag limits the skill to the first
    // one.
    hasPlayedEntranceSkill_ = true;
    PlaySkillCastFeedback();
    const Monster* monster = monster_.get();
    // The player's boss calls the extra pairs; each pair has one monster per road, so a mirrored
    // boss must not call them twice.
    if (monster != nullptr && monster->Faction == GridFaction::Player && extraMonsters > 0) {
        if (MonsterSpawner* spawner = engine::FindObjectOfType<MonsterSpawner>()) {
            spawner->AddMonstersToCurrentWave(extraMonsters);
        }
    }
    // Unlike the extra monsters, the storm is cast by both bosses, because each affects its own
    // half of the board.
    if (sandstorm > 0.0f) ApplySandstormToBattlefield();
}

void MapBossController::ApplySandstormToBattlefield() {
    const Monster* monster = monster_.get();
    if (!definition_ || monster == nullptr) return;
    const engine::SkeletonAnimation* body = ResolveBossSkeletonAnimation();
    // A storm effect set on the boss itself wins over the one in the record.
    const std::string& effect = !sandstormEffectPrefab.empty() ? sandstormEffectPrefab : definition_->sandstormEffectPrefab;
    const std::shared_ptr<const engine::SkeletonData> fallback = body != nullptr ? body->skeletonDataAsset() : nullptr;

    const GridMap* board = engine::FindObjectOfType<GridMap>();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr) return;
    int failed = 0;
    for (int x = 0; x < map->Width(); ++x) {
        for (int y = 0; y < map->Height(); ++y) {
            const GridCell* cell = board->GetCellView(x, y);
            // The cells searched are those of the side whose road the boss walks.
            if (cell == nullptr || cell->CellData().Faction != monster->Faction) continue;
            // Empty cells and items of other kinds both give nullptr here and are passed over.
            auto* unit = dynamic_cast<CommonAndHeChengBase*>(cell->CurrentItem());
            if (unit == nullptr) continue;
            if (!unit->ApplySandstormAttackReduction(definition_->sandstormAttackDamageReductionPercent, effect, fallback)) {
                // Failures are counted and logged in one line after the loop, so one failing unit
                // does not keep the storm from the rest.
                ++failed;
            }
        }
    }
    if (failed > 0) {
        engine::Log::Error(engine::Format("[张奎] {0} 个角色的风沙实例初始化失败，请查看对应错误。", failed), this);
    }
}

// -- skill loops --

engine::RoutineHandle MapBossController::StartSkillLoop(SkillLoopKind kind, float cooldown, SkillCast cast) {
    // An empty cast would throw when called, so no loop is started and the handle is empty.
    if (!cast) return {};
    if (kind == SkillLoopKind::FixedSchedule) return StartRoutine(FixedScheduleSkillLoop(cooldown, std::move(cast)));
    return StartRoutine(FixedWaitSkillLoop(cooldown, std::move(cast)));
}

// Both loops ask this after a wait and before a cast. One false answer ends the loop for good.
bool MapBossController::CanKeepCasting() const {
    const GameManager* manager = GameManager::Instance();
    return monster_ && manager != nullptr && !manager->IsGameOver();
}

// The cooldown starts again after each cast has ended, so long casts push later ones back: with a
// cooldown of 5 and a cast of 1 second, casts begin at 5, 11 and 17. The cast is held by value, so
// it lives as long as the coroutine.
engine::Routine MapBossController::FixedWaitSkillLoop(float cooldown, SkillCast cast) {
    while (true) {
        co_await engine::WaitSeconds(cooldown);
        if (!CanKeepCasting()) co_return;
        co_await cast();
    }
}

// Casts keep to a fixed grid from the start time: with a cooldown of 5, they begin at 5, 10 and 15
// as long as each ends within its slot.
engine::Routine MapBossController::FixedScheduleSkillLoop(float cooldown, SkillCast cast) {
    double next = engine::Time::timeAsDouble() + cooldown;
    co_await WaitUntilTime(next);
    while (true) {
        // The next slot is counted from the previous one and not from the clock, so small delays
        // do not add up. If the cast at 5 runs until 12, the slot at 10 has passed and the next
        // cast begins at 12; if that one is short, the following one is back on the grid at 15.
        next += cooldown;
        if (!CanKeepCasting()) co_return;
        co_await cast();
        // A cast that ran past its slot is followed by the next one at once.
        if (engine::Time::timeAsDouble() + GRID_TIME_EPSILON < next) co_await WaitUntilTime(next);
    }
}

}  // namespace game
