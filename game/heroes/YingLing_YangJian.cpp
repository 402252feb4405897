/*
 * Arms a skill by counting attacks, then stuns and damages the monsters inside a sector for as
 * long as its eye animation lasts. AttackOnce raises isSkillReady_, and Update spends it once the
 * hero is free and has a target. SectorSkill waits out the pre-delay, finds the effect objects,
 * fixes the sector's axis, starts the effect and sweeps the monsters frame by frame. The effect
 * decides only how long the sweeps go on; without it they run for a fallback time.
 */
#include "game/heroes/YingLing_YangJian.h"

#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int EYE_TRACK = 0;
// An axis shorter than this (squared) points straight up instead.
constexpr float MIN_AXIS_SQR = 0.0001f;
// A monster this close to the hero (squared, in the plane) is inside whatever the angle.
constexpr float CENTRE_DISTANCE_SQR = 0.0001f;
// The angle's edge counts as inside; this much slack keeps a monster exactly on it inside despite
// the rounding of the angle's computation.
constexpr double EDGE_TOLERANCE_DEGREES = 1e-4;
constexpr float MIN_TIME_SCALE = 0.0001f;
constexpr float MIN_SKILL_SECONDS = 0.01f;

// The unsigned angle between two plane vectors in degrees; 0 when either has no length.
double AngleDegrees(const engine::Vector2& a, const engine::Vector2& b) {
    const double lengths = std::sqrt(static_cast<double>(a.SqrMagnitude()) * static_cast<double>(b.SqrMagnitude()));
    if (lengths < 1e-15) return 0.0;
    // Rounding can push the cosine of parallel vectors just past 1, for which acos would return
    // NaN.
    const double cosine = std::clamp(static_cast<double>(engine::Vector2::Dot(a, b)) / lengths, -1.0, 1.0);
    return std::acos(cosine) * 180.0 / 3.14159265358979323846;
}

}  // namespace

// -- lifecycle --

void YingLing_YangJian::Awake() {
    YingLing::Awake();
    ResolveSkillEffectReferences();
    if (engine::GameObject* eye = eyeSkillEffect.get()) eye->SetActive(false);
    if (engine::GameObject* sector = sectorRangeEffect.get()) sector->SetActive(false);
}

void YingLing_YangJian::Update() {
    // Ready stays raised until all the conditions hold, so a skill earned with no monster in range
    // is kept for later.
    if (isSkillReady_ && IsCanSkill() && HasSkillTargetInRange()) {
        isSkillReady_ = false;
        TriggerSectorSkill();
    }
    YingLing::Update();
}

void YingLing_YangJian::AttackOnce() {
    YingLing::AttackOnce();
    if (++attackCount_ < std::max(attacksPerSkill, 1)) return;
    attackCount_ = 0;
    // A flag, not a number: filling the count again before the skill starts earns no second one.
    isSkillReady_ = true;
}

// -- the skill --

void YingLing_YangJian::TriggerSectorSkill() {
    BeginSkillAnimation();
    StartRoutine(SectorSkill());
}

engine::Routine YingLing_YangJian::SectorSkill() {
    co_await WaitForSkillPreDelay();
    // Looked up again after the wait, so effect children missing at creation can still be found.
    ResolveSkillEffectReferences();
    FaceSectorTowardFrontMostEnemy();
    const float duration = PlaySectorEffectAndGetDuration();
    // Read once, so each monster in this skill takes the same base value even if the hero's damage
    // changes during the sweeps.
    const float damage = std::max(0.01f, GetAttackDamage());
    // Belongs to this run of the routine: a monster is hit once per skill, and the next skill may
    // hit it again.
    std::vector<engine::Ref<Monster>> alreadyHit;
    float elapsed = 0.0f;
    while (true) {
        // The sweep comes before the time check, so even a duration of 0 gives one. With 0.05
        // seconds and frames of 0.02, sweeps run at 0, 0.02, 0.04 and 0.06.
        StunMonstersInSector(alreadyHit, damage);
        if (elapsed >= duration) break;
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    HideSectorEffect();
}

void YingLing_YangJian::ResolveSkillEffectReferences() {
    if (!eyeSkillEffect) {
        if (engine::Transform* eye = transform()->Find(EyeEffectName)) eyeSkillEffect = eye->gameObject();
    }
    // Needs the eye object, so it must follow the lookup above. References already set are kept.
    if (!eyeSkillSkeleton) {
        if (engine::GameObject* eye = eyeSkillEffect.get()) eyeSkillSkeleton = eye->GetComponent<engine::SkeletonAnimation>();
    }
    if (!sectorRangeEffect) {
        if (engine::Transform* sector = transform()->FindDeep(SectorEffectName)) sectorRangeEffect = sector->gameObject();
    }
}

void YingLing_YangJian::FaceSectorTowardFrontMostEnemy() {
    const Monster* target = FindFrontMostEnemyInAttackRange();
    // Straight up is the axis when the target has left range during the pre-delay.
    engine::Vector2 axis = engine::Vector2::up();
    if (target != nullptr) {
        const engine::Vector3 offset = target->transform()->position() - transform()->position();
        axis = engine::Vector2(offset.x, offset.y);
    }
    activeSectorForward_ = axis.SqrMagnitude() <= MIN_AXIS_SQR ? engine::Vector2::up() : axis.Normalized();
    if (engine::GameObject* sector = sectorRangeEffect.get()) {
        // The sector's unrotated shape is taken to point up, hence the 90 degrees: an axis to the
        // right has angle 0 and gives a turn of -90.
        const float degrees = engine::Mathf::Atan2Deg(activeSectorForward_.y, activeSectorForward_.x) - 90.0f;
        sector->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
    }
}

float YingLing_YangJian::PlaySectorEffectAndGetDuration() {
    engine::GameObject* eye = eyeSkillEffect.get();
    engine::SkeletonAnimation* skeleton = eyeSkillSkeleton.get();
    if (eye == nullptr || skeleton == nullptr) {
        engine::Log::Warning("杨戬的模板缺少骨骼天眼特效“" + std::string(EyeEffectName) + "”，天眼只判定不显示。", this);
        return fallbackSkillDuration;
    }
    eye->SetActive(true);
    if (engine::GameObject* sector = sectorRangeEffect.get()) {
        sector->SetActive(true);
    } else {
        engine::Log::Warning("杨戬子物体中找不到名为“扇形”的范围特效。", this);
    }
    skeleton->SetEnabled(true);
    skeleton->Initialize(false);
    engine::AnimationState* state = skeleton->animationState();
    if (state != nullptr && skeleton->HasAnimation(sectorSkillAnimationName)) {
        state->ClearTrack(EYE_TRACK);
        const engine::TrackEntryPtr entry = state->SetAnimation(EYE_TRACK, sectorSkillAnimationName, false);
        const float length = entry && !entry->IsEmptyAnimation() ? entry->animationDuration() : fallbackSkillDuration;
        const float entryScale = entry ? entry->timeScale() : 1.0f;
        // A clip of 1.2 seconds at skeleton scale 2 and entry scale 1 lasts 0.6 seconds. The
        // absolute value gives reversed playback a positive length, and the floor prevents
        // division by zero.
        const float timeScale = std::max(std::fabs(skeleton->timeScale() * entryScale), MIN_TIME_SCALE);
        return std::max(length / timeScale, MIN_SKILL_SECONDS);
    }
    engine::Log::Warning("杨戬天眼技能特效中找不到动画：" + sectorSkillAnimationName, this);
    // The objects were switched on above, so they are hidden again; the sweeps still run for the
    // fallback time.
    HideSectorEffect();
    return fallbackSkillDuration;
}

void YingLing_YangJian::HideSectorEffect() {
    if (engine::SkeletonAnimation* skeleton = eyeSkillSkeleton.get()) {
        if (engine::AnimationState* state = skeleton->animationState()) state->ClearTrack(EYE_TRACK);
    }
    if (engine::GameObject* eye = eyeSkillEffect.get()) eye->SetActive(false);
    if (engine::GameObject* sector = sectorRangeEffect.get()) sector->SetActive(false);
}

void YingLing_YangJian::StunMonstersInSector(std::vector<engine::Ref<Monster>>& alreadyHit, float damage) {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    // Read at each sweep, while the axis stays as fixed at the start: the sector moves with the
    // hero but does not turn.
    const engine::Vector3 centre = transform()->position();
    const float radius = std::max(GetAttackRadius(), 0.0f);
    // The angle to the axis is unsigned, so each side gets half: a sector of 90 degrees reaches 45
    // to the left and 45 to the right.
    const double halfAngle = static_cast<double>(sectorAngle) / 2.0;
    // A hit can kill a monster and take it out of the live list, so the sweep walks a copy.
    sectorSnapshot_.assign(manager->currentWaveMonsters.begin(), manager->currentWaveMonsters.end());
    for (const engine::Ref<Monster>& entry : sectorSnapshot_) {
        Monster* monster = entry.get();
        if (monster == nullptr || monster->Faction != Faction) continue;
        if (std::find(alreadyHit.begin(), alreadyHit.end(), entry) != alreadyHit.end()) continue;
        const engine::Vector3 position = monster->transform()->position();
        const engine::Vector2 offset(position.x - centre.x, position.y - centre.y);
        const float distanceSqr = offset.SqrMagnitude();
        // Both sides are squared, which saves a root: with radius 3 a monster at distance 2
        // compares 4 with 9 and stays in.
        if (distanceSqr > radius * radius) continue;
        if (distanceSqr > CENTRE_DISTANCE_SQR &&
            AngleDegrees(activeSectorForward_, offset) > halfAngle + EDGE_TOLERANCE_DEGREES) {
            continue;
        }
        alreadyHit.push_back(entry);
        monster->TakeDamage(damage, this);
        // The damage may have destroyed the monster, so the reference is tested again before the
        // stun.
        if (entry) monster->Stun(skillStunDuration);
    }
    // Emptied so that the member holds no monster references between sweeps.
    sectorSnapshot_.clear();
}

}  // namespace game
