/*
 * Runs a hero's normal attack, projectiles, skill timing and body animation. AttackOnce plays the
 * attack animation and waits for a share of it, then AttackWithType runs one of four routines
 * between the weapon's start and finish callbacks. Idle on the body track is the gate: new
 * attacks, skills and pending animation names wait for it, and PlayOneShot queues it behind each
 * one-shot to reopen the gate. Projectiles built from the template can be handed back, and are
 * kept inactive for reuse until the template changes or the hero is destroyed.
 */
#include "game/heroes/YingLing.h"

#include "game/audio/MusicController.h"
#include "game/enemies/Monster.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "game/match/GirdRoadPath.h"
#include "game/match/GridCell.h"
#include "game/match/GridPoint.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int BODY_TRACK = 0;
// Every blow of the attack routines deals at least this much, so none is ignored as 0.
constexpr float MIN_HIT_DAMAGE = 0.01f;
// At most this many targets for the sword and the throwing routines.
constexpr size_t MAX_ROUTINE_TARGETS = 3;
// A spear aimed at a monster closer than this (squared, in the plane) is not thrown.
constexpr float MIN_SPEAR_DIRECTION_SQR = 0.0001f;
constexpr float MIN_ENTRY_TIME_SCALE = 0.0001f;
constexpr float MIN_SKILL_COOLDOWN = 0.01f;
constexpr const char* FALLBACK_PROJECTILE_NAME = "YingLingWeaponProjectile";

void Truncate(CommonAndHeChengBase::MonsterList& monsters, size_t count) {
    if (monsters.size() > count) monsters.resize(count);
}

// Erases references that no longer lead to a monster; the others keep their order.
void DropMissing(CommonAndHeChengBase::MonsterList& monsters) {
    std::erase_if(monsters, [](const engine::Ref<Monster>& monster) { return !monster; });
}

}  // namespace

YingLing::~YingLing() = default;

// -- lifecycle --

void YingLing::Awake() {
    CommonAndHeChengBase::Awake();
    // Without a skeleton the sprite is left as it is, so the hero does not lose its picture.
    if (!characterSkeletonAnimation) return;
    // Only the skeleton shows.
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    PlayIdleAnimation();
}

void YingLing::Update() {
    // Comes before the idle test, which compares the playing animation with idleAnimationName.
    ApplyPendingAnimationNames();
    // Off the map a running one-shot is cut short for idle; on the map it plays out to the idle
    // entry queued behind it.
    if (!IsPlacedOnMap() && !IsSpineIdleAnimationPlaying()) PlayIdleAnimation();
    CommonAndHeChengBase::Update();
    if (!IsPlacedOnMap()) return;
    // The weapon ticks only while its hero stands on the map, whereas the base update above runs
    // in either case.
    if (WeaponBase* weapon = Weapon()) weapon->WeaponUpdate();
}

// A deactivated hero's routines end, the pre-delay wait with them.
void YingLing::OnDisable() {
    CommonAndHeChengBase::OnDisable();
    isAttackPreDelaying_ = false;
}

void YingLing::OnDestroy() {
    DestroyLandedProjectiles();
    CommonAndHeChengBase::OnDestroy();
}

// -- queries --

WeaponType YingLing::CurrentAttackType() const {
    const WeaponBase* weapon = Weapon();
    return weapon != nullptr ? weapon->type : defaultAttackType;
}

bool YingLing::IsRangedUnit() const { return CurrentAttackType() == WeaponType::投掷; }

float YingLing::GetAttackRadius() const { return CurrentAttackRadius() + GetWeaponAttackRadius(); }

// The first of FindEnemiesOrderedByPathProgress without building it: the earliest in-range
// monster with the highest road index wins, as a stable sort would put it first.
Monster* YingLing::FindFrontMostEnemyInAttackRange() {
    const std::vector<GridPoint>* road = RoadCells();
    // With no road there is nothing to rank by, so the nearest monster is taken, in line with the
    // fallback of OrderByPathProgress.
    if (road == nullptr || road->empty()) return FindNearestMonster();
    Monster* frontMost = nullptr;
    int frontIndex = 0;
    for (const engine::Ref<Monster>& entry : EnemiesInRange()) {
        Monster* monster = entry.get();
        const GridCell* cell = monster != nullptr ? monster->CurrentGridCell() : nullptr;
        if (cell == nullptr) continue;
        const int index = RoadIndexOf(*road, *cell);
        // The strict comparison keeps the earlier monster on a tie. The null test admits a first
        // monster whose index is -1, which the starting frontIndex of 0 would turn away; it stays
        // chosen only if nobody further along follows.
        if (frontMost == nullptr || index > frontIndex) {
            frontMost = monster;
            frontIndex = index;
        }
    }
    return frontMost;
}

// Answers whether there is a front-most target without ranking anyone: a single monster on a cell
// settles it, and the road is looked up only when all those in range are off the board.
bool YingLing::HasFrontMostEnemyInAttackRange() {
    bool anyInRange = false;
    for (const engine::Ref<Monster>& entry : EnemiesInRange()) {
        const Monster* monster = entry.get();
        if (monster == nullptr) continue;
        if (monster->CurrentGridCell() != nullptr) return true;
        anyInRange = true;
    }
    if (!anyInRange) return false;
    // Only monsters off the board are in range: they count when there is no road to rank by.
    const GirdRoadPath* roadPath = engine::FindObjectOfType<GirdRoadPath>();
    if (roadPath == nullptr) return true;
    return Faction == GridFaction::Enemy ? roadPath->EnemyCellPath().empty() : roadPath->CellPath().empty();
}

// Heroes with an empty Id never merge, not even with each other, and a hero at maxLevel has no
// level left to gain.
bool YingLing::CanMergeUpgrade(const YingLing* otherHero) const {
    return otherHero != nullptr && !Id.empty() && Id == otherHero->Id && level == otherHero->level &&
           level < maxLevel;
}

// The idle test holds back a new attack until the last one-shot has given way to idle. The flag
// covers the pre-delay separately, whatever the body is playing by then.
bool YingLing::IsCanAttack() {
    return CommonAndHeChengBase::IsCanAttack() && !isAttackPreDelaying_ && IsSpineIdleAnimationPlaying();
}

bool YingLing::IsCanSkill() { return CommonAndHeChengBase::IsCanSkill() && IsSpineIdleAnimationPlaying(); }

bool YingLing::CanPlace(GridCell* targetCell) {
    return targetCell != nullptr && targetCell->CellData().Faction == Faction &&
           targetCell->CellData().Type == GridCellType::Buildable;
}

PlaceResult YingLing::Place(GridCell* targetCell) { return PlaceResult::MoveToGridSlot; }

// -- targeting --

const std::vector<GridPoint>* YingLing::RoadCells() const {
    const GirdRoadPath* roadPath = engine::FindObjectOfType<GirdRoadPath>();
    if (roadPath == nullptr) return nullptr;
    return Faction == GridFaction::Enemy ? &roadPath->EnemyCellPath() : &roadPath->CellPath();
}

// A cell off the road gives -1 and so ranks behind the road's first cell, index 0. If the road
// passes a cell twice, the first visit counts.
int YingLing::RoadIndexOf(const std::vector<GridPoint>& road, const GridCell& cell) {
    const auto at = std::find(road.begin(), road.end(), GridPoint(cell.x(), cell.y()));
    return at == road.end() ? -1 : static_cast<int>(at - road.begin());
}

std::vector<engine::Ref<Monster>> YingLing::FindEnemiesOrderedByPathProgress() {
    // Sorting works on a copy, because the ordering drops entries and the hero's own range list
    // must keep them.
    MonsterList ordered = EnemiesInRange();
    OrderByPathProgress(ordered);
    return {ordered.begin(), ordered.end()};
}

// Both orders are stable sorts of short lists: an insertion sort gives the same order without the
// library's scratch buffer.
void YingLing::OrderByPathProgress(MonsterList& monsters) {
    const std::vector<GridPoint>* road = RoadCells();
    if (road == nullptr || road->empty()) {
        OrderNearestFirst(monsters);
        return;
    }
    // The member list is reused from call to call, and emptied again at the end so that it holds
    // no monster references in between.
    auto& ranked = rankedScratch_;
    ranked.clear();
    for (const engine::Ref<Monster>& entry : monsters) {
        const Monster* monster = entry.get();
        const GridCell* cell = monster != nullptr ? monster->CurrentGridCell() : nullptr;
        // Monsters off the board drop out here, so the result can be shorter than the input.
        if (cell == nullptr) continue;
        // Furthest along first; monsters on one cell keep the order in which they entered the range.
        RankedMonster next{entry, RoadIndexOf(*road, *cell)};
        size_t at = ranked.size();
        ranked.emplace_back();
        // Opens a gap by moving lower-ranked entries back. Indices 3, 7, 7, -1 end as 7, 7, 3, -1;
        // the second 7 stops behind the first because equal ranks are not moved.
        while (at > 0 && ranked[at - 1].roadIndex < next.roadIndex) {
            ranked[at] = std::move(ranked[at - 1]);
            --at;
        }
        ranked[at] = std::move(next);
    }
    monsters.clear();
    for (RankedMonster& entry : ranked) monsters.push_back(std::move(entry.monster));
    ranked.clear();
}

void YingLing::OrderNearestFirst(MonsterList& monsters) const {
    // Missing monsters must go first, since the loop below reads positions through the references
    // unchecked.
    DropMissing(monsters);
    const engine::Vector3 origin = transform()->position();
    for (size_t i = 1; i < monsters.size(); ++i) {
        engine::Ref<Monster> next = std::move(monsters[i]);
        // Squared distances order the same way as real ones and need no root.
        const float distance = (next->transform()->position() - origin).SqrMagnitude();
        size_t at = i;
        // Only a strictly smaller distance moves forward, so monsters equally far away keep their
        // order.
        while (at > 0 && distance < (monsters[at - 1]->transform()->position() - origin).SqrMagnitude()) {
            monsters[at] = std::move(monsters[at - 1]);
            --at;
        }
        monsters[at] = std::move(next);
    }
}

// -- the normal attack --

void YingLing::AttackOnce() {
    // A call during the wait is dropped whole, before any sound or animation.
    if (isAttackPreDelaying_) return;
    PlayNormalAttackSound();
    // The type is fixed now: a weapon changed during the wait does not alter which routine runs,
    // though the callbacks go to the weapon held when the blow falls.
    const WeaponType type = CurrentAttackType();
    TrackEntryPtr entry = PlayAttackAnimation();
    // With no animation to time against, or no pre-delay set, the blow falls at once.
    if (!entry || attackPreDelayNormalized <= 0.0f || entry->animation() == nullptr) {
        AttackWithType(type, false);
        return;
    }
    // Set before the routine starts, because the routine clears it at its end. In the other order,
    // a wait of zero length could leave it set and block further attacks.
    isAttackPreDelaying_ = true;
    StartRoutine(AttackAfterPreDelay(std::move(entry), type));
}

// A hero picked up during the wait loses that attack.
engine::Routine YingLing::AttackAfterPreDelay(TrackEntryPtr entry, WeaponType type) {
    co_await WaitForAnimationProgress(std::move(entry), attackPreDelayNormalized);
    if (IsPlacedOnMap()) AttackWithType(type, false);
    // Cleared after the blow, so that nothing set off by the blow can begin another attack through
    // AttackOnce.
    isAttackPreDelaying_ = false;
}

void YingLing::AttackWithType(WeaponType type, bool playAnimation) {
    if (playAnimation) PlayAttackAnimation();
    if (WeaponBase* weapon = Weapon()) weapon->OnAttackStarted();
    // Weapon() is asked again around each callback instead of being kept, so a weapon exchanged by
    // a callback is not reached through an old pointer.
    WeaponBase* weapon = Weapon();
    const bool replaced = weapon != nullptr && weapon->TryPerformReplacementAttack(this);
    // A replacement stands in for the routine only; the start and finish callbacks enclose it all
    // the same.
    if (!replaced) {
        switch (type) {
            case WeaponType::枪: AttackSpear(); break;
            case WeaponType::投掷: AttackThrowing(1.0f); break;
            case WeaponType::剑: AttackSword(); break;
            case WeaponType::鞭: AttackWhip(); break;
        }
    }
    if (WeaponBase* finishing = Weapon()) finishing->OnAttackFinished();
}

void YingLing::StrikeMonster(Monster* monster, float damage) {
    if (monster == nullptr) return;
    monster->TakeDamage(std::max(damage, MIN_HIT_DAMAGE), this);
    // Reported after the damage, so whatever answers the hit meets a monster that has already
    // taken the blow.
    NotifyMonsterHit(monster);
}

// The spear flies from the hero to the edge of its attack circle along the line to the
// front-most monster, hitting every monster of its side near that line once. Its damage has no
// target factor: a weapon's bonus against one monster does not apply to the spear.
void YingLing::AttackSpear() {
    Monster* target = FindFrontMostEnemyInAttackRange();
    if (target == nullptr) return;
    const engine::Vector3 origin = transform()->position();
    engine::Vector3 direction = target->transform()->position() - origin;
    // Depth is removed before normalizing, or a difference in z would shorten the flight within
    // the plane.
    direction.z = 0.0f;
    if (direction.SqrMagnitude() <= MIN_SPEAR_DIRECTION_SQR) return;
    YingLingWeaponProjectile* projectile = CreateProjectile();
    const WeaponBase* weapon = Weapon();
    const bool hitEffectState = weapon != nullptr && weapon->GetAttackHitEffectState();
    // The flight starts at the hero's own position, not at the throwing point where
    // CreateProjectile placed the object. The damage is settled now, at launch.
    projectile->LaunchPiercing(this, origin, direction.Normalized(), GetAttackRadius(), genericProjectileSpeed,
                               genericPiercingHitRadius, std::max(GetAttackDamage(), MIN_HIT_DAMAGE), hitEffectState);
}

void YingLing::AttackThrowing(float damageMultiplier) {
    // The loop runs over a copy, so a change to the range list during the attack cannot disturb
    // it.
    EnemiesInRangeCopy copy(*this);
    MonsterList& targets = copy.monsters();
    OrderByPathProgress(targets);
    DropMissing(targets);
    // Cut only after ordering, so those furthest along remain: road indices 2, 9, 5, 7 leave 9, 7
    // and 5.
    Truncate(targets, MAX_ROUTINE_TARGETS);
    for (const engine::Ref<Monster>& target : targets) {
        Monster* monster = target.get();
        if (monster == nullptr) continue;
        // Asked per target, so a bonus against one monster counts for its own projectile alone. 20
        // damage at multiplier 0.5 launches with 10.
        const float damage = std::max(GetAttackDamage(monster) * damageMultiplier, MIN_HIT_DAMAGE);
        CreateProjectile()->LaunchTargeted(this, ThrowingFirePosition(), monster, genericProjectileSpeed, damage);
    }
}

// The three nearest by distance to the hero, not by road progress.
void YingLing::AttackSword() {
    // The swing is started before targets are gathered, so it plays even if none turns out to be
    // in range.
    if (WeaponBase* weapon = Weapon(); weapon != nullptr && weapon->ShouldPlayMeleeSwing()) weapon->PlayMeleeSwing();
    EnemiesInRangeCopy copy(*this);
    MonsterList& targets = copy.monsters();
    OrderNearestFirst(targets);
    Truncate(targets, MAX_ROUTINE_TARGETS);
    for (const engine::Ref<Monster>& target : targets) {
        if (Monster* monster = target.get()) StrikeMonster(monster, GetAttackDamage(monster));
    }
}

// Takes the whole range with no cap and so needs no ordering. Each reference is tested again at
// its turn, as an earlier strike may have removed a later monster.
void YingLing::AttackWhip() {
    EnemiesInRangeCopy copy(*this);
    for (const engine::Ref<Monster>& target : copy.monsters()) {
        if (Monster* monster = target.get()) StrikeMonster(monster, GetAttackDamage(monster));
    }
}

// -- projectiles and sounds --

engine::Vector3 YingLing::ThrowingFirePosition() const {
    return throwingFirePoint ? throwingFirePoint->position() : transform()->position();
}

// Tries a landed projectile, then a new one from the template, then a bare object with just the
// component. Each path yields a projectile, and the attack routines rely on that by using the
// result unchecked.
YingLingWeaponProjectile* YingLing::CreateProjectile() {
    const engine::Vector3 position = ThrowingFirePosition();
    if (!genericProjectilePrefab.empty()) {
        if (YingLingWeaponProjectile* landed = TakeLandedProjectile(position)) return landed;
        engine::GameObject* object =
            engine::Templates::Instantiate(genericProjectilePrefab, position, engine::Quaternion::identity());
        if (object != nullptr) {
            object->SetActive(true);
            if (auto* projectile = object->GetComponent<YingLingWeaponProjectile>()) {
                // Only projectiles made from the template are told where to return; a bare
                // fallback is not, so it does not get into the reuse list this way.
                projectile->ReturnTo(this);
                return projectile;
            }
            // An instance without the component is of no use as a projectile and must not stay
            // behind in the scene.
            engine::Object::Destroy(object);
        }
        engine::Log::Warning("英灵 " + ItemName + " 的投射物模板 " + std::string(std::string_view(genericProjectilePrefab)) +
                                 " 不存在或没有 YingLingWeaponProjectile 组件，改用无外观的投射物。",
                             this);
    }
    engine::GameObject* fallback = engine::GameObject::Create(FALLBACK_PROJECTILE_NAME);
    fallback->transform()->SetPosition(position);
    return fallback->AddComponent<YingLingWeaponProjectile>();
}

YingLingWeaponProjectile* YingLing::TakeLandedProjectile(const engine::Vector3& position) {
    // Projectiles of a template no longer in use are not handed out.
    if (landedProjectilePrefab_ != genericProjectilePrefab) {
        DestroyLandedProjectiles();
        landedProjectilePrefab_ = genericProjectilePrefab;
    }
    // Takes the most recently landed first and discards entries whose object is gone or about to
    // go, until one is usable or the list is empty.
    while (!landedProjectiles_.empty()) {
        YingLingWeaponProjectile* projectile = landedProjectiles_.back().get();
        landedProjectiles_.pop_back();
        if (projectile == nullptr || projectile->IsPendingDestroy() || projectile->gameObject()->IsPendingDestroy()) {
            continue;
        }
        // Moved and turned while still inactive, so the projectile does not show up for a moment
        // where it last landed.
        projectile->transform()->SetPosition(position);
        projectile->transform()->SetRotation(engine::Quaternion::identity());
        projectile->gameObject()->SetActive(true);
        projectile->RestartFigures();
        return projectile;
    }
    return nullptr;
}

void YingLing::TakeBackProjectile(YingLingWeaponProjectile* projectile) {
    if (projectile == nullptr) return;
    // Switched off while it waits in the list; TakeLandedProjectile switches it on again.
    projectile->gameObject()->SetActive(false);
    landedProjectiles_.emplace_back(projectile);
}

// The waiting projectiles are inactive and cannot time themselves out, so the hero removes them
// when the template changes and when it is destroyed itself. Those already marked for destruction
// are left alone.
void YingLing::DestroyLandedProjectiles() {
    for (const engine::Ref<YingLingWeaponProjectile>& projectile : landedProjectiles_) {
        if (projectile && !projectile->gameObject()->IsPendingDestroy()) engine::Object::Destroy(projectile->gameObject());
    }
    landedProjectiles_.clear();
}

void YingLing::PlayNormalAttackSound() {
    if (!normalAttackAudioClip) return;
    if (MusicController* music = MusicController::Instance()) music->PlayEffectByFrame(normalAttackAudioClip, true);
}

void YingLing::PlaySkillSound() {
    if (!skillCastAudioClip) return;
    if (MusicController* music = MusicController::Instance()) music->PlayEffectByFrame(skillCastAudioClip, true);
}

// -- skills --

void YingLing::BeginSkillAnimation() {
    PlaySkillSound();
    // Kept for WaitForSkillPreDelay, which times itself by this entry, so a skill has to begin its
    // animation before it waits.
    activeSkillAnimationEntry = PlaySkillAnimation();
}

// Advances the caller's own counter and tells whether the skill is ready. With a cooldown of 5,
// 4.9 plus a frame of 0.2 is capped at 5 and counts as ready; it stays there until
// BeginSkillCooldown resets it. Off the map the counter stands still.
bool YingLing::TickSkillCooldown(float& elapsed, float cooldown) {
    if (!IsPlacedOnMap()) return false;
    elapsed = std::min(elapsed + engine::Time::deltaTime(), std::max(cooldown, MIN_SKILL_COOLDOWN));
    return cooldown <= elapsed;
}

void YingLing::BeginSkillCooldown(float& elapsed) {
    // The cooldown runs from the start of the cast, so the animation's time is part of it.
    elapsed = 0.0f;
    BeginSkillAnimation();
}

engine::Routine YingLing::WaitForSkillPreDelay() {
    return WaitForAnimationProgress(activeSkillAnimationEntry, skillPreDelayNormalized);
}

engine::Routine YingLing::WaitForAnimationProgress(TrackEntryPtr entry, float normalizedProgress) {
    if (!entry || entry->animation() == nullptr) co_return;
    // A 0.8 s animation at progress 0.5 and time scale 2 waits 0.2 s. The scale is read once here,
    // so a later change to it does not move the moment of the blow.
    const float seconds = std::max(entry->animationDuration(), 0.0f) * std::clamp(normalizedProgress, 0.0f, 1.0f) /
                          std::max(std::fabs(entry->timeScale()), MIN_ENTRY_TIME_SCALE);
    // A zero result does not suspend at all, and the awaiting routine carries on directly.
    if (seconds > 0.0f) co_await engine::WaitSeconds(seconds);
}

bool YingLing::HasSkillTargetInRange() { return !EnemiesInRange().empty(); }

// -- body --

bool YingLing::IsSpineIdleAnimationPlaying() const {
    const engine::SkeletonAnimation* body = characterSkeletonAnimation.get();
    if (body == nullptr || body->animationState() == nullptr) return true;
    const engine::TrackEntryPtr current = body->animationState()->GetCurrent(BODY_TRACK);
    if (!current || current->IsEmptyAnimation()) return true;
    return current->animationName() == idleAnimationName;
}

void YingLing::PlayIdleAnimation() {
    engine::SkeletonAnimation* body = characterSkeletonAnimation.get();
    if (body == nullptr) return;
    // Comes first because the animation state is asked for right after; a skeleton without one
    // leaves the method with nothing to play.
    body->Initialize(false);
    if (body->animationState() == nullptr) return;
    if (!body->animationState()->SetAnimation(BODY_TRACK, idleAnimationName, true)) WarnMissingAnimation(idleAnimationName);
}

// Attacks are fitted to the attack period, while skills keep the speed they were authored with.
YingLing::TrackEntryPtr YingLing::PlayAttackAnimation() { return PlayOneShot(normalAttackAnimationName, true); }

YingLing::TrackEntryPtr YingLing::PlaySkillAnimation() { return PlayOneShot(skillAttackAnimationName, false); }

YingLing::TrackEntryPtr YingLing::PlayOneShot(const std::string& animationName, bool fitToAttackPeriod) {
    engine::SkeletonAnimation* body = characterSkeletonAnimation.get();
    if (body == nullptr) return nullptr;
    body->Initialize(false);
    engine::AnimationState* state = body->animationState();
    if (state == nullptr) return nullptr;
    TrackEntryPtr entry = state->SetAnimation(BODY_TRACK, animationName, false);
    if (!entry) {
        WarnMissingAnimation(animationName);
        return nullptr;
    }
    // Never slower than authored, never longer than one attack period.
    if (fitToAttackPeriod) entry->SetTimeScale(GetAttackAnimationTimeScale(entry->animationDuration()));
    // Without this queued idle the track would not return to idle on the map, and IsCanAttack and
    // IsCanSkill would keep refusing.
    state->AddAnimation(BODY_TRACK, idleAnimationName, true, 0.0f);
    return entry;
}

// Warns once per name and hero, since the same missing animation can be asked for again with each
// attack or update.
void YingLing::WarnMissingAnimation(const std::string& animationName) {
    if (std::find(reportedMissingAnimations_.begin(), reportedMissingAnimations_.end(), animationName) !=
        reportedMissingAnimations_.end()) {
        return;
    }
    reportedMissingAnimations_.push_back(animationName);
    engine::Log::Warning(ItemName + " 的骨骼动画缺少 " + animationName + " 动画。", this);
}

void YingLing::ApplyHorizontalFacing(bool faceRight) {
    // The base class turns the hero only when the skeleton could not be turned, so the two never
    // mirror it both at once.
    if (!TryApplySpineHorizontalFacing(characterSkeletonAnimation.get(), faceRight)) {
        CommonAndHeChengBase::ApplyHorizontalFacing(faceRight);
    }
}

// -- animation names --

void YingLing::SetIdleAnimationName(const std::string& name) {
    if (name.empty()) return;
    // While a one-shot plays, the new name is parked: changing it now would make the idle already
    // queued under the old name fail the idle test.
    if (IsSpineIdleAnimationPlaying()) {
        idleAnimationName = name;
        PlayIdleAnimation();
    } else {
        pendingIdleAnimationName_ = name;
    }
}

// Stays pending until an Update finds the body idle; a second call before then replaces the first
// name. An empty name changes nothing.
void YingLing::SetAttackAnimationName(const std::string& name) {
    if (!name.empty()) pendingNormalAttackAnimationName_ = name;
}

void YingLing::SetSkillAnimationName(const std::string& name) {
    if (!name.empty()) pendingSkillAnimationName_ = name;
}

void YingLing::ApplyPendingAnimationNames() {
    if (pendingIdleAnimationName_.empty() && pendingNormalAttackAnimationName_.empty() &&
        pendingSkillAnimationName_.empty()) {
        return;
    }
    const engine::SkeletonAnimation* body = characterSkeletonAnimation.get();
    // The names remain pending, not lost, while there is no skeleton state or a one-shot is
    // running.
    if (body == nullptr || body->animationState() == nullptr || !IsSpineIdleAnimationPlaying()) return;
    // Must be worked out before the name is overwritten on the next line, after which the two
    // would always match.
    const bool idleChanged = !pendingIdleAnimationName_.empty() && pendingIdleAnimationName_ != idleAnimationName;
    if (!pendingIdleAnimationName_.empty()) idleAnimationName = pendingIdleAnimationName_;
    if (!pendingNormalAttackAnimationName_.empty()) normalAttackAnimationName = pendingNormalAttackAnimationName_;
    if (!pendingSkillAnimationName_.empty()) skillAttackAnimationName = pendingSkillAnimationName_;
    pendingIdleAnimationName_.clear();
    pendingNormalAttackAnimationName_.clear();
    pendingSkillAnimationName_.clear();
    // Restarted only for a really different name, so setting the same idle again does not make the
    // animation jump back to its start.
    if (idleChanged) PlayIdleAnimation();
}

}  // namespace game
