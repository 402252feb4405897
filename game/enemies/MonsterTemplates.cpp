/*
 * Turns the monster list into templates that build monsters on demand. Register loads the list and
 * each entry's skeleton, then registers under the entry's path a function that runs BuildMonster
 * on the root it is given. BuildMonster puts the body, the trigger circle, the kinematic body and
 * the Monster on that root, and MakeHealthBar supplies the slider the Monster shows its health
 * with. Register has to come before the wave list is read, as that checks its paths against the
 * registered templates.
 */
#include "game/enemies/MonsterTemplates.h"

#include "game/enemies/Monster.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderMode.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

#include <memory>

namespace game {

void MonsterTemplateEntry::Read(const nlohmann::json& j) {
    using engine::json::Read;
    // The path's key is "template"; the other keys match their field names. Nothing is caught
    // here, so a read error leaves the function with the later fields unread.
    Read(j, "template", templatePath);
    Read(j, "skeleton", skeleton);
    Read(j, "HP", HP);
    Read(j, "moveSpeed", moveSpeed);
    Read(j, "colliderRadius", colliderRadius);
    Read(j, "healthBarY", healthBarY);
    Read(j, "hurtEffectWorldOffset", hurtEffectWorldOffset);
    Read(j, "stunEffectWorldOffset", stunEffectWorldOffset);
}

void MonsterTemplateList::Read(const nlohmann::json& j) { engine::json::Read(j, "monsters", monsters); }

namespace MonsterTemplates {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The bar is laid out in canvas units of 1/100 world unit, like a sprite at 100 px per unit.
constexpr float CANVAS_UNITS_PER_WORLD_UNIT = 100.0f;
// In canvas units: 70 x 10 comes out as 0.7 x 0.1 world units.
constexpr Vector2 HEALTH_BAR_SIZE{70.0f, 10.0f};
// Inset on all four sides, which leaves 67 x 7 units for a full bar.
constexpr float HEALTH_BAR_BORDER = 1.5f;
constexpr Color HEALTH_BAR_BACK = Color::FromBytes(0x22, 0x1A, 0x1A, 0xDD);
constexpr Color HEALTH_BAR_FILL = Color::FromBytes(0xE0, 0x3C, 0x31);
// Drawn over the board and its units.
constexpr int BODY_SORTING_ORDER = 20;
// Must stay above BODY_SORTING_ORDER, or the monster's body could cover its bar.
constexpr int HEALTH_BAR_SORTING_ORDER = 40;

// The cast relies on CreateWith having made the object with a RectTransform as its transform.
RectTransform* MakeRect(const std::string& name, GameObject* parent) {
    return static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
}

// Stretches a rect over its parent, inset by `inset` on every side.
void Stretch(RectTransform* rect, float inset) {
    // The anchors sit on the parent's corners, so the offsets are distances from its edges. The
    // upper offset is negative because inward is down and left from that corner: an inset of 1.5
    // turns a 70 x 10 parent into 67 x 7.
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetOffsetMin({inset, inset});
    rect->SetOffsetMax({-inset, -inset});
}

engine::Image* AddImage(RectTransform* rect, const Color& color) {
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    // Plain white, so the tint shows as exactly the colour given.
    image->SetSprite(engine::Sprites::White());
    image->SetColor(color);
    image->SetRaycastTarget(false);   // the bar never takes a click meant for the board
    return image;
}

// Builds a canvas under the monster's root with a background and a fill, then lets a slider drive
// the fill. The caller must hand the returned slider to the Monster.
engine::Slider* MakeHealthBar(GameObject& root, float height) {
    RectTransform* canvasRect = MakeRect("HealthBar", &root);
    auto* canvas = canvasRect->gameObject()->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::WorldSpace);
    canvas->SetSortingOrder(HEALTH_BAR_SORTING_ORDER);
    canvasRect->SetSizeDelta(HEALTH_BAR_SIZE);
    canvasRect->SetLocalPosition({0.0f, height, 0.0f});
    const float scale = 1.0f / CANVAS_UNITS_PER_WORLD_UNIT;
    // Shrinks canvas units to world units; without it the bar would be 70 world units wide.
    canvasRect->SetLocalScale({scale, scale, 1.0f});

    RectTransform* back = MakeRect("Background", canvasRect->gameObject());
    Stretch(back, 0.0f);
    AddImage(back, HEALTH_BAR_BACK);
    // The border belongs to this area and not to the fill, so the fill's own rect is free for the
    // slider to change while the frame stays visible around it.
    RectTransform* fillArea = MakeRect("Fill Area", canvasRect->gameObject());
    Stretch(fillArea, HEALTH_BAR_BORDER);
    RectTransform* fill = MakeRect("Fill", fillArea->gameObject());
    Stretch(fill, 0.0f);
    AddImage(fill, HEALTH_BAR_FILL);

    auto* slider = canvasRect->gameObject()->AddComponent<engine::Slider>();
    // The bar only displays health; the player can't drag it.
    slider->SetInteractable(false);
    slider->SetFillRect(fill);
    return slider;
}

}  // namespace

// The skeleton may be null: the monster then has no animated body, but still gets its collider,
// health, speed and bar.
void BuildMonster(GameObject& root, const MonsterTemplateEntry& entry,
                  const std::shared_ptr<const engine::SkeletonData>& skeleton) {
    GameObject* body = GameObject::Create("Body", &root);
    if (skeleton) {
        auto* animation = body->AddComponent<engine::SkeletonAnimation>();
        animation->SetSkeletonDataAsset(skeleton);
        animation->SetAnimationName(WalkAnimation);
        animation->SetLoop(true);
        animation->SetSortingOrder(BODY_SORTING_ORDER);
    }

    auto* collider = root.AddComponent<engine::CircleCollider2D>();
    collider->SetRadius(entry.colliderRadius);
    // Raises the circle by its own radius so that it rests on the feet at the root: a radius of
    // 0.3 covers heights 0 to 0.6.
    collider->SetOffset({0.0f, entry.colliderRadius});
    collider->SetIsTrigger(true);
    auto* body2d = root.AddComponent<engine::Rigidbody2D>();
    // Kinematic and without gravity, so forces don't move the monster off its road.
    body2d->SetIsKinematic(true);
    body2d->SetGravityScale(0.0f);

    auto* monster = root.AddComponent<Monster>();
    monster->HP = entry.HP;
    monster->SetMoveSpeed(entry.moveSpeed);
    monster->SetHurtEffectWorldOffset(entry.hurtEffectWorldOffset);
    monster->SetStunEffectWorldOffset(entry.stunEffectWorldOffset);
    monster->SetHealthSlider(MakeHealthBar(root, entry.healthBarY));
}

void Register() {
    const auto list = engine::Assets::Load<MonsterTemplateList>(MonsterTemplateList::ResourcePath);
    if (!list) {
        engine::Log::Error("[MonsterTemplates] 没有怪物模板配置，无法注册怪物。");
        return;
    }
    for (const MonsterTemplateEntry& entry : list->monsters) {
        if (entry.templatePath.empty()) {
            engine::Log::Error("[MonsterTemplates] 跳过一个没有模板路径的怪物。");
            continue;
        }
        const auto skeleton = engine::Assets::Load<engine::SkeletonData>(entry.skeleton);
        // Only reported: the template is still registered, and its monsters appear without a body.
        if (!skeleton) {
            engine::Log::Error("[MonsterTemplates] 怪物 " + entry.templatePath + " 缺少骨骼数据：" + entry.skeleton);
        }
        // Captured by value: `entry` refers into the list, which may be gone when a monster is
        // built, and the copied pointer keeps the skeleton alive as long as the template.
        engine::Templates::Register(entry.templatePath,
                                    [entry, skeleton](GameObject& root) { BuildMonster(root, entry, skeleton); });
    }
}

}  // namespace MonsterTemplates

}  // namespace game
