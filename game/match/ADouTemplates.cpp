/*
 * Registers the templates of the two heroes, both made by one recipe that differs only in the body
 * skeleton. Each registered builder fills the root it is given with body, hurt and danger
 * skeletons and a small world canvas of hearts, then adds an ADouController and points it at them.
 * The controller does the rest at run time: it hides the effects, adds hearts and plays the
 * animations.
 */
#include "game/match/ADouTemplates.h"

#include "game/match/ADouController.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace game::ADouTemplates {

namespace {

using engine::GameObject;

constexpr const char* DANGER_SKELETON = "Match/ADouDanger";
constexpr const char* HURT_SKELETON = "Match/ADouHurt";
// The hero draws over the road, its effects over the hero.
constexpr int BODY_SORTING_ORDER = 20;
constexpr int EFFECT_SORTING_ORDER = 25;
// In the root's local units, higher than the hearts at 0.72.
constexpr float DANGER_HEIGHT = 0.95f;
// Hearts: a world canvas of 0.01 world units per unit above the head.
constexpr float HEARTS_SCALE = 0.01f;
constexpr float HEARTS_HEIGHT = 0.72f;
constexpr float HEART_SIZE = 26.0f;
// Larger than HEART_SIZE, which leaves a gap of 6 units between hearts, 0.06 in the world at
// HEARTS_SCALE.
constexpr float HEART_SPACING = 32.0f;
// Equals the controller's default maximum. For a larger maximum EnsureHealthImages adds copies;
// for a smaller one the extra hearts stay hidden.
constexpr int HEART_COUNT = 3;
// Above both the body (20) and the effects (25), so neither covers the hearts.
constexpr int HEARTS_SORTING_ORDER = 30;
const engine::Color HEART_COLOR(0.92f, 0.2f, 0.25f, 1.0f);

engine::SkeletonAnimation* Skeleton(GameObject& parent, const std::string& name, const std::string& dataPath,
                                    const engine::Vector3& localPosition, int order) {
    GameObject* object = GameObject::Create(name, &parent);
    object->transform()->SetLocalPosition(localPosition);
    auto* skeleton = object->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset(engine::Assets::Load<engine::SkeletonData>(dataPath));
    skeleton->SetSortingOrder(order);
    return skeleton;
}

GameObject* Hearts(GameObject& root) {
    GameObject* display = GameObject::CreateWith<engine::RectTransform>("HealthDisplay", &root);
    auto* canvas = display->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::WorldSpace);
    canvas->SetWorldCamera(engine::Camera::main());
    canvas->SetSortingOrder(HEARTS_SORTING_ORDER);
    auto* rect = static_cast<engine::RectTransform*>(display->transform());
    // 96 by 26 canvas units, which the scale below turns into 0.96 by 0.26 in the root's units.
    rect->SetSizeDelta({HEART_SPACING * HEART_COUNT, HEART_SIZE});
    rect->SetLocalScale({HEARTS_SCALE, HEARTS_SCALE, HEARTS_SCALE});
    rect->SetLocalPosition({0.0f, HEARTS_HEIGHT, 0.0f});
    // One circle sprite serves all the hearts.
    const auto sprite = engine::Sprites::Circle(static_cast<int>(HEART_SIZE));
    for (int i = 0; i < HEART_COUNT; ++i) {
        GameObject* heart = GameObject::CreateWith<engine::RectTransform>("HealthImage_" + std::to_string(i + 1), display);
        auto* heartRect = static_cast<engine::RectTransform*>(heart->transform());
        heartRect->SetSizeDelta({HEART_SIZE, HEART_SIZE});
        // Centres the row on the canvas: for three hearts, (i - 1) * 32 gives -32, 0 and 32.
        // EnsureHealthImages later reads its spacing from the first two.
        heartRect->SetAnchoredPosition({(static_cast<float>(i) - (HEART_COUNT - 1) / 2.0f) * HEART_SPACING, 0.0f});
        auto* image = heart->AddComponent<engine::Image>();
        image->SetSprite(sprite);
        image->SetColor(HEART_COLOR);
        image->SetRaycastTarget(false);
    }
    return display;
}

void Hero(GameObject& root, const char* bodySkeleton) {
    engine::SkeletonAnimation* body = Skeleton(root, "Body", bodySkeleton, {}, BODY_SORTING_ORDER);
    engine::SkeletonAnimation* hurt = Skeleton(root, "HurtEffect", HURT_SKELETON, {}, EFFECT_SORTING_ORDER);
    engine::SkeletonAnimation* danger =
        Skeleton(root, "DangerEffect", DANGER_SKELETON, {0.0f, DANGER_HEIGHT, 0.0f}, EFFECT_SORTING_ORDER);
    GameObject* hearts = Hearts(root);

    // The fields are set after AddComponent, yet ADouController::Awake reads them to hide the
    // effects and collect the hearts, so Awake has to run after this wiring.
    auto* hero = root.AddComponent<ADouController>();
    hero->hurtCharacterSpineAnimation = body;
    hero->hurtSpineAnimation = hurt;
    hero->dangerSpineAnimation = danger;
    // healthImageTemplate stays unset, so the controller takes the first heart under this root.
    hero->healthDisplayRoot = hearts;
}

}  // namespace

// Neither builder sets Faction, which starts as Player; the enemy's hero needs it set after
// creation to use its own road and match result.
void Register() {
    engine::Templates::Register(PlayerADou, [](GameObject& root) { Hero(root, "Match/ADou"); });
    engine::Templates::Register(EnemyADou, [](GameObject& root) { Hero(root, "Match/EnemyADou"); });
}

}  // namespace game::ADouTemplates
