/*
 * Runs a short area blast on one clock, elapsed_. Awake prepares the collider, the ring and the
 * animation and settles how long the object lives; Initialize then arms it with an owner and
 * damage. Trigger callbacks deal the damage, while Update grows the ring, closes the collider and
 * at last destroys the object.
 */
#include "game/heroes/WindThunderShockwaveExplosion.h"

#include "game/enemies/Monster.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/HeroEffects.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int EFFECT_TRACK = 0;
constexpr int MIN_RING_POINTS = 8;
constexpr int RING_SORTING_ORDER = 20;
constexpr float MIN_LIFETIME = 0.01f;
constexpr float MIN_TIME_SCALE = 0.0001f;
// The ring starts at this share of the collider's radius.
constexpr float RING_START_SHARE = 0.15f;
constexpr float PI = 3.14159265358979323846f;

}  // namespace

void WindThunderShockwaveExplosion::Awake() {
    hitCollider_ = GetComponent<engine::Collider2D>();
    if (engine::Collider2D* collider = hitCollider_.get()) {
        collider->SetIsTrigger(true);
        // Any other collider shape leaves the radius at its default of 1, which then sizes the
        // ring only.
        if (const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(collider)) colliderRadius_ = circle->radius();
    }
    if (auto* body = GetComponent<engine::Rigidbody2D>()) {
        // No gravity and frozen constraints keep the blast where it was spawned.
        body->SetGravityScale(0.0f);
        body->SetConstraints(engine::FreezeAll);
    }
    CreateRingRenderer();
    PlaySpineEffect();
}

void WindThunderShockwaveExplosion::CreateRingRenderer() {
    engine::GameObject* ring = engine::GameObject::Create(RingObjectName, gameObject());
    ring->transform()->SetLocalPosition(engine::Vector3::zero());
    auto* line = ring->AddComponent<engine::LineRenderer>();
    line->SetLoop(true);
    line->SetUseWorldSpace(false);
    // The count must be set before UpdateRingRenderer runs, which spaces its points by the
    // renderer's own count.
    line->SetPositionCount(std::max(MIN_RING_POINTS, ringSegments));
    line->SetSortingOrder(RING_SORTING_ORDER);
    ringMaterial_ = engine::Material::Create(engine::Shader::Find("Sprites/Default"));
    line->SetMaterial(ringMaterial_);
    line->SetStartColor(ringColor);
    engine::Color fadedEnd = ringColor;
    fadedEnd.a = 0.0f;
    line->SetEndColor(fadedEnd);
    ringRenderer_ = line;
    UpdateRingRenderer();
}

void WindThunderShockwaveExplosion::PlaySpineEffect() {
    // Set before the early returns below, so that a shockwave without a skeleton or animation
    // still ends.
    destroyTime_ = std::max(MIN_LIFETIME, lifetime);
    if (!spineEffect) spineEffect = GetComponentInChildren<engine::SkeletonAnimation>(true);
    engine::SkeletonAnimation* effect = spineEffect.get();
    if (effect == nullptr) return;
    HeroEffects::SetVisualShown(*effect, *this, true);
    effect->Initialize(false);
    engine::AnimationState* state = effect->animationState();
    if (state == nullptr || !effect->HasAnimation(effectAnimationName)) {
        engine::Log::Warning("[风雷黄金棍] 特效中找不到动画：" + effectAnimationName, this);
        // Only the skeleton is hidden; the ring and the damage go on.
        HeroEffects::SetVisualShown(*effect, *this, false);
        return;
    }
    state->ClearTrack(EFFECT_TRACK);
    const engine::TrackEntryPtr entry = state->SetAnimation(EFFECT_TRACK, effectAnimationName, false);
    if (!entry) return;
    // Playing time is duration over speed: 0.5 s at scale 2 lasts 0.25 s. The absolute value
    // covers a negative scale, and the floor prevents a division by zero.
    const float timeScale = std::max(std::fabs(effect->timeScale() * entry->timeScale()), MIN_TIME_SCALE);
    destroyTime_ = std::max(destroyTime_, entry->animationDuration() / timeScale);
}

// Contacts that come before this call are ignored without being recorded, so a monster already
// inside can still be hit by a later stay callback.
void WindThunderShockwaveExplosion::Initialize(CommonAndHeChengBase* attackOwner, float shockwaveDamage) {
    owner_ = attackOwner;
    // The side is stored as a value, so the faction test does not need the owner to be still
    // there.
    if (attackOwner != nullptr) ownerFaction_ = attackOwner->Faction;
    damage_ = std::max(0.0f, shockwaveDamage);
    initialized_ = attackOwner != nullptr && damage_ > 0.0f;
}

void WindThunderShockwaveExplosion::Update() {
    elapsed_ += engine::Time::deltaTime();
    UpdateRingRenderer();
    engine::Collider2D* collider = hitCollider_.get();
    // Damage ends here even when a longer animation keeps the object alive.
    if (collider != nullptr && collider->enabled() && elapsed_ >= std::max(MIN_LIFETIME, lifetime)) {
        collider->SetEnabled(false);
    }
    if (!destroying_ && elapsed_ >= destroyTime_) {
        // Keeps the destroy request to a single one, should Update run again before the object is
        // gone.
        destroying_ = true;
        engine::Object::Destroy(gameObject());
    }
}

void WindThunderShockwaveExplosion::UpdateRingRenderer() {
    engine::LineRenderer* line = ringRenderer_.get();
    if (line == nullptr) return;
    // Example with the defaults: at 0.125 s of 0.25 s, t is 0.5, the width 0.05 and the radius
    // 0.15 + 0.85 * 0.5 = 0.575 of the collider's. Past the lifetime t stays at 1.
    const float t = std::clamp(elapsed_ / std::max(MIN_LIFETIME, lifetime), 0.0f, 1.0f);
    const float width = startWidth + t * (endWidth - startWidth);
    line->SetStartWidth(width);
    line->SetEndWidth(width);
    const float radius = colliderRadius_ * (RING_START_SHARE + (1.0f - RING_START_SHARE) * t);
    const int count = line->positionCount();
    for (int i = 0; i < count; ++i) {
        // 48 points lie 7.5 degrees apart; the last stops one step short of the full turn because
        // the line loops.
        const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(count);
        line->SetPosition(i, {radius * std::cos(angle), radius * std::sin(angle), 0.0f});
    }
}

void WindThunderShockwaveExplosion::TryDamageMonster(engine::Collider2D* other) {
    if (!initialized_ || other == nullptr) return;
    // The search goes up through the parents, so a collider on a monster's child object counts as
    // well.
    Monster* monster = other->GetComponentInParent<Monster>();
    if (monster == nullptr || monster->Faction != ownerFaction_ || HeroEffects::Contains(damagedMonsters_, monster)) return;
    // Listed before the damage is dealt, so that a further contact, even one raised during
    // TakeDamage, finds the monster already there.
    damagedMonsters_.emplace_back(monster);
    monster->TakeDamage(damage_, owner_.get());
}

// The ring's material belongs to the shockwave and goes with it.
void WindThunderShockwaveExplosion::OnDestroy() {
    if (engine::LineRenderer* line = ringRenderer_.get()) line->SetMaterial(nullptr);
    ringMaterial_.reset();
}

}  // namespace game
