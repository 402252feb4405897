/*
 * Launches a needle that follows one soldier and runs a callback on arrival. Launch gets an object
 * from the named template or, failing that, one drawn in code, makes sure it has a
 * BossSealNeedleProjectile and points it at the target. Update then aims, turns and moves it each
 * frame, and destroys the object once it arrives or the target is gone. Nothing is pooled: each
 * launch with a target makes a new object.
 */
#include "game/enemies/BossSealNeedleProjectile.h"

#include "game/enemies/BossProjectileFlight.h"
#include "game/heroes/CommonCharacter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

namespace {

constexpr float MIN_SPEED = 0.01f;
const engine::Vector3 NEEDLE_SCALE{0.08f, 0.52f, 1.0f};
const engine::Color NEEDLE_COLOR(0.86f, 0.9f, 0.96f, 1.0f);
constexpr int NEEDLE_SORTING_ORDER = 30;
constexpr int NEEDLE_TEXTURE_SIZE = 16;
// Columns 7 and 8 of the 16: the needle's two pixels of width.
constexpr float NEEDLE_CENTRE_COLUMN = 7.5f;
constexpr float NEEDLE_HALF_WIDTH = 1.0f;
const engine::Vector2 NEEDLE_PIVOT{0.5f, 0.08f};

// An empty name goes straight to the default needle without a warning; a name that yields no
// instance warns first. Launch uses the result untested, so it relies on getting an object from
// here.
engine::GameObject* MakeProjectileObject(const std::string& projectilePrefab) {
    if (!projectilePrefab.empty()) {
        if (engine::GameObject* instance = engine::Templates::Instantiate(projectilePrefab)) return instance;
        engine::Log::Warning("[余化] 找不到飞针预制体：" + projectilePrefab + "，改用默认飞针。");
    }
    return BossSealNeedleProjectile::CreateFallbackNeedle();
}

}  // namespace

BossSealNeedleProjectile* BossSealNeedleProjectile::Launch(const engine::Vector3& start, CommonCharacter* target,
                                                           float projectileSpeed, const std::string& projectilePrefab,
                                                           std::function<void()> onHit) {
    if (target == nullptr) return nullptr;
    engine::GameObject* object = MakeProjectileObject(projectilePrefab);
    object->SetName(ObjectName);
    object->transform()->SetPosition(start);
    auto* needle = object->GetComponent<BossSealNeedleProjectile>();
    // A template may bring its own component; the needle drawn in code has none, so it gets one
    // here.
    if (needle == nullptr) needle = object->AddComponent<BossSealNeedleProjectile>();
    needle->target = target->transform();
    needle->speed = std::max(MIN_SPEED, projectileSpeed);
    needle->onHit = std::move(onHit);
    // Turned at once, so the needle already points at its target before its first Update.
    needle->FaceTarget();
    return needle;
}

void BossSealNeedleProjectile::FaceTarget() {
    const engine::Transform* aimAt = target.get();
    if (aimAt == nullptr) return;
    BossProjectileFlight::Face(*transform(), BossProjectileFlight::AimPoint(*transform(), aimAt->position()));
}

void BossSealNeedleProjectile::Update() {
    // Destroy may leave the object around for the rest of the frame, so the flag keeps the hit
    // from running twice.
    if (arrived_) return;
    const engine::Transform* aimAt = target.get();
    // A soldier destroyed, sold or merged away takes the hit with it.
    if (aimAt == nullptr || aimAt->gameObject()->IsPendingDestroy()) {
        arrived_ = true;
        engine::Object::Destroy(gameObject());
        return;
    }
    engine::Transform& self = *transform();
    const engine::Vector3 aim = BossProjectileFlight::AimPoint(self, aimAt->position());
    BossProjectileFlight::Face(self, aim);
    if (!BossProjectileFlight::Advance(self, aim, speed)) return;
    arrived_ = true;
    // Moved out and cleared before the call, so the callback cannot be replaced or run again from
    // inside itself.
    const std::function<void()> hit = std::move(onHit);
    onHit = nullptr;
    if (hit) hit();
    engine::Object::Destroy(gameObject());
}

engine::GameObject* BossSealNeedleProjectile::CreateFallbackNeedle() {
    engine::GameObject* object = engine::GameObject::Create(ObjectName);
    object->transform()->SetLocalScale(NEEDLE_SCALE);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(CreateNeedleSprite());
    renderer->SetColor(NEEDLE_COLOR);
    renderer->SetSortingOrder(NEEDLE_SORTING_ORDER);
    return object;
}

// Draws a new texture at each call; nothing is cached, so fallback needles do not share one.
std::shared_ptr<engine::Sprite> BossSealNeedleProjectile::CreateNeedleSprite() {
    auto texture = engine::Texture2D::Create(NEEDLE_TEXTURE_SIZE, NEEDLE_TEXTURE_SIZE);
    for (int y = 0; y < NEEDLE_TEXTURE_SIZE; ++y) {
        for (int x = 0; x < NEEDLE_TEXTURE_SIZE; ++x) {
            // Columns 7 and 8 lie 0.5 from the centre and get 1; columns 6 and 9 lie 1.5 away and
            // get 0.
            const float v = std::fabs(static_cast<float>(x) - NEEDLE_CENTRE_COLUMN) <= NEEDLE_HALF_WIDTH ? 1.0f : 0.0f;
            // The value also goes into alpha, so the strip is opaque white on a transparent ground
            // and the renderer's colour decides how it looks.
            texture->SetPixel(x, y, engine::Color(v, v, v, v));
        }
    }
    texture->Apply();
    const float size = static_cast<float>(NEEDLE_TEXTURE_SIZE);
    return engine::Sprite::Create(texture, engine::Rect(0.0f, 0.0f, size, size), NEEDLE_PIVOT, size);
}

}  // namespace game
