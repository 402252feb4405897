// The effects of the bosses' skills: the dart, the sword qi, the seal marks, the smoke of a turned
// soldier, the burst of a revived monster and the crack of a destroyed cell.

#include "game/enemies/BossTemplates.h"

#include "game/enemies/BossDartProjectile.h"
#include "game/enemies/BossSealNeedleProjectile.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace game::BossTemplates {

namespace {

using engine::GameObject;

constexpr const char* EFFECT_ANIMATION = "animation";
constexpr const char* DART_ANIMATION = "zidan";
// Projectiles fly above the units; marks sit above them too; one-shot effects above everything.
constexpr int PROJECTILE_SORTING_ORDER = 30;
constexpr int SEAL_MARK_SORTING_ORDER = 40;
constexpr int ONE_SHOT_SORTING_ORDER = 200;

// The sword qi: a crescent whose bulge leads along +x, cut from a disc by a disc shifted back.
constexpr int CRESCENT_PIXELS = 64;
// On the +x axis the outer disc ends 30 pixels from the centre and the shifted inner one at 28 -
// 12 = 16, so the crescent is 14 pixels thick at its bulge. On the other side the inner disc
// reaches 40 pixels out, past the outer one, and leaves nothing there.
constexpr float CRESCENT_OUTER_RADIUS = 30.0f;
constexpr float CRESCENT_INNER_RADIUS = 28.0f;
constexpr float CRESCENT_INNER_SHIFT = 12.0f;
// At 100 pixels a unit the 64 pixel sprite is 0.64 units wide and high before any scaling.
constexpr float CRESCENT_PIXELS_PER_UNIT = 100.0f;
const engine::Color SWORD_QI_COLOR(0.88f, 0.96f, 1.0f, 0.9f);

// The crack: dark lines across the cell, {x, y, length, angle in degrees}.
struct CrackLine {
    float x, y, length, angle;
};
constexpr CrackLine CRACK_LINES[] = {
    {-0.12f, 0.08f, 0.62f, 32.0f}, {0.14f, -0.06f, 0.5f, -48.0f}, {0.02f, 0.2f, 0.34f, 100.0f},
    {-0.2f, -0.18f, 0.3f, 160.0f}, {0.24f, 0.18f, 0.26f, 70.0f},
};
constexpr int CRACK_LINE_PIXELS = 4;
const engine::Color CRACK_COLOR(0.22f, 0.14f, 0.08f, 0.92f);

// A missing skeleton is logged and returned as nullptr; the builders below test for it and leave
// the figure out.
std::shared_ptr<const engine::SkeletonData> LoadEffectSkeleton(const char* path) {
    auto data = engine::Assets::Load<engine::SkeletonData>(path);
    if (!data) engine::Log::Error(std::string("[BossTemplates] 缺少特效骨骼数据：") + path);
    return data;
}

engine::SkeletonAnimation* AddSkeleton(GameObject& object, const std::shared_ptr<const engine::SkeletonData>& data,
                                       const char* animationName, bool loop, int sortingOrder) {
    auto* animation = object.AddComponent<engine::SkeletonAnimation>();
    animation->SetSkeletonDataAsset(data);
    animation->SetAnimationName(animationName);
    animation->SetLoop(loop);
    animation->SetSortingOrder(sortingOrder);
    return animation;
}

// Turns a signed distance in pixels into an alpha with a ramp one pixel wide: 0.5 inside gives 1,
// the edge itself 0.5, and 0.5 outside gives 0. This keeps the curve from looking stepped.
float SmoothEdge(float distanceInside) { return std::clamp(distanceInside + 0.5f, 0.0f, 1.0f); }

std::shared_ptr<engine::Sprite> CrescentSprite() {
    auto texture = engine::Texture2D::Create(CRESCENT_PIXELS, CRESCENT_PIXELS);
    // With 64 pixels the centre is 31.5, between pixels 31 and 32, so the shape is symmetric about
    // the middle row.
    const float centre = (CRESCENT_PIXELS - 1) / 2.0f;
    for (int y = 0; y < CRESCENT_PIXELS; ++y) {
        for (int x = 0; x < CRESCENT_PIXELS; ++x) {
            const float px = static_cast<float>(x) - centre;
            const float py = static_cast<float>(y) - centre;
            // Both distances are positive inside the crescent: within the outer disc and beyond
            // the inner one. The smaller alpha wins, so a pixel must pass both. At px = 28.5 on
            // the axis they are 1.5 and 12.5, so alpha is 1; at px = 10.5 the inner one is 22.5 -
            // 28 = -5.5, so alpha is 0.
            const float outer = CRESCENT_OUTER_RADIUS - std::hypot(px, py);
            const float inner = std::hypot(px + CRESCENT_INNER_SHIFT, py) - CRESCENT_INNER_RADIUS;
            const float alpha = std::min(SmoothEdge(outer), SmoothEdge(inner));
            texture->SetPixel(x, y, engine::Color(1.0f, 1.0f, 1.0f, alpha));
        }
    }
    texture->Apply();
    const float size = static_cast<float>(CRESCENT_PIXELS);
    return engine::Sprite::Create(texture, engine::Rect(0.0f, 0.0f, size, size), {0.5f, 0.5f},
                                  CRESCENT_PIXELS_PER_UNIT);
}

// The projectile component goes on the root even without a skeleton, so a dart with no figure
// still has its carrier. The figure is a child and starts in the same animation that the
// projectile is told to use in flight.
void Dart(GameObject& root, const std::shared_ptr<const engine::SkeletonData>& data) {
    root.AddComponent<BossDartProjectile>()->flightAnimationName = DART_ANIMATION;
    if (data) AddSkeleton(*GameObject::Create("Dart", &root), data, DART_ANIMATION, true, PROJECTILE_SORTING_ORDER);
}

// Target, speed and hit callback stay at their defaults here, since they belong to a single
// launch. The crescent needs no turn of its own: its bulge points along the local right axis, the
// one the projectile turns towards its target.
void SwordQi(GameObject& root, const std::shared_ptr<engine::Sprite>& crescent) {
    root.AddComponent<BossSealNeedleProjectile>();
    auto* renderer = GameObject::Create("Crescent", &root)->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(crescent);
    renderer->SetColor(SWORD_QI_COLOR);
    renderer->SetSortingOrder(PROJECTILE_SORTING_ORDER);
}

void Crack(GameObject& root) {
    for (const CrackLine& line : CRACK_LINES) {
        GameObject* piece = GameObject::Create("CrackLine", &root);
        piece->transform()->SetLocalPosition({line.x, line.y, 0.0f});
        piece->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, line.angle));
        auto* renderer = piece->AddComponent<engine::SpriteRenderer>();
        // Rounding keeps a product that lands a hair below a whole number from losing a pixel: a
        // length of 0.62 gives a box 62 pixels long and 4 thick.
        const int pixels = static_cast<int>(std::lround(line.length * 100.0f));
        renderer->SetSprite(engine::Sprites::Box(pixels, CRACK_LINE_PIXELS));
        renderer->SetColor(CRACK_COLOR);
    }
}

// The skeleton is loaded once, at registration, and the builder holds a shared reference to it for
// every copy. The path is registered even when loading failed; such a copy is then a bare root
// without animation.
void RegisterSkeletonEffect(const char* path, bool loop, int sortingOrder) {
    const auto data = LoadEffectSkeleton(path);
    engine::Templates::Register(path, [data, loop, sortingOrder](GameObject& root) {
        if (data) AddSkeleton(root, data, EFFECT_ANIMATION, loop, sortingOrder);
    });
}

}  // namespace

void RegisterSkillEffects() {
    const auto dart = LoadEffectSkeleton(ChenTongDart);
    engine::Templates::Register(ChenTongDart, [dart](GameObject& root) { Dart(root, dart); });
    // The crescent is drawn once, and all copies of the sword qi share the sprite; their colour
    // comes from the renderer, not from the pixels.
    const auto crescent = CrescentSprite();
    engine::Templates::Register(BossSwordQi, [crescent](GameObject& root) { SwordQi(root, crescent); });
    RegisterSkeletonEffect(SealMark, true, SEAL_MARK_SORTING_ORDER);
    RegisterSkeletonEffect(SwordQiSeal, true, SEAL_MARK_SORTING_ORDER);
    RegisterSkeletonEffect(BetrayalSmoke, false, ONE_SHOT_SORTING_ORDER);
    RegisterSkeletonEffect(ReviveBurst, false, ONE_SHOT_SORTING_ORDER);
    engine::Templates::Register(CellCrack, Crack);
}

}  // namespace game::BossTemplates
