#pragma once
// The shockwave of 风雷黄金棍: a trigger circle that damages each monster of its owner's side once
// during its first `lifetime` seconds (the collider is switched off then), drawn as a ring that
// grows from 15 % to the full radius while it thins, with an explosion animation. It goes when the
// longer of `lifetime` and that animation has passed. Without owner or damage it only shows.

#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/TriggerHandler2D.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Collider2D;
class LineRenderer;
class Material;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class CommonAndHeChengBase;
class Monster;

class WindThunderShockwaveExplosion : public engine::Component, public engine::TriggerHandler2D {
public:
    static constexpr const char* RingObjectName = "环形冲击波表现";

    // -- template values --
    float lifetime = 0.25f;   // seconds during which it damages
    engine::Color ringColor{1.0f, 0.85f, 0.25f, 0.5f};
    float startWidth = 0.08f;
    float endWidth = 0.02f;
    int ringSegments = 48;    // at least 8 are used
    engine::Ref<engine::SkeletonAnimation> spineEffect;   // the first child skeleton when unset
    std::string effectAnimationName = "animation";

    void Initialize(CommonAndHeChengBase* attackOwner, float shockwaveDamage);
    void CreateRingRenderer();
    void PlaySpineEffect();
    void UpdateRingRenderer();
    void TryDamageMonster(engine::Collider2D* other);

    CommonAndHeChengBase* Owner() const { return owner_.get(); }
    GridFaction OwnerFaction() const { return ownerFaction_; }
    float Damage() const { return damage_; }
    float Elapsed() const { return elapsed_; }
    bool Initialized() const { return initialized_; }
    float ColliderRadius() const { return colliderRadius_; }
    float DestroyTime() const { return destroyTime_; }
    engine::Collider2D* HitCollider() const { return hitCollider_.get(); }
    engine::LineRenderer* RingRenderer() const { return ringRenderer_.get(); }
    const std::shared_ptr<engine::Material>& RingMaterial() const { return ringMaterial_; }
    const std::vector<engine::Ref<Monster>>& DamagedMonsters() const { return damagedMonsters_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override { TryDamageMonster(other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { TryDamageMonster(other); }

private:
    std::vector<engine::Ref<Monster>> damagedMonsters_;
    engine::Ref<CommonAndHeChengBase> owner_;
    GridFaction ownerFaction_ = GridFaction::Player;
    float damage_ = 0.0f;
    float elapsed_ = 0.0f;
    bool initialized_ = false;
    float colliderRadius_ = 1.0f;
    float destroyTime_ = 0.0f;
    engine::Ref<engine::Collider2D> hitCollider_;
    engine::Ref<engine::LineRenderer> ringRenderer_;
    std::shared_ptr<engine::Material> ringMaterial_;
    bool destroying_ = false;
};

}  // namespace game
