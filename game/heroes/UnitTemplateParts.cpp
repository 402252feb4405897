/*
 * Builds the shared parts in code under a unit's root. The badge is a chain of three objects,
 * canvas, image and text, where only the canvas has a size and position of its own and the other
 * two stretch to fill their parent.
 */
#include "game/heroes/UnitTemplateParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/RenderMode.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::UnitTemplateParts {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// With no offset, the box reaches 0.45 units from the unit's origin on each side.
constexpr Vector2 HIT_BOX_SIZE{0.9f, 0.9f};
constexpr Vector2 HIT_BOX_OFFSET{0.0f, 0.0f};

// The level badge: a world canvas of 36 px at 100 px per unit, in the cell's lower right corner.
constexpr float BADGE_PIXELS = 36.0f;
// Turns canvas pixels into world units: 36 * 0.01 makes a badge 0.36 units wide.
constexpr float BADGE_SCALE = 0.01f;
constexpr Vector3 BADGE_POSITION{0.3f, -0.3f, 0.0f};
constexpr int BADGE_FONT_SIZE = 28;
constexpr Color BADGE_COLOR = Color::FromBytes(0x1B, 0x26, 0x31, 0xE6);
constexpr Color BADGE_TEXT_COLOR = Color::FromBytes(0xFF, 0xE0, 0x82);

// Anchors on the parent's corners with a zero size delta give the child exactly the parent's
// rectangle, so resizing the canvas resizes everything inside. The cast relies on CreateWith
// having made the object with a RectTransform as its transform.
engine::RectTransform* StretchedChild(GameObject& parent, const char* name) {
    GameObject* child = GameObject::CreateWith<engine::RectTransform>(name, &parent);
    auto* rect = static_cast<engine::RectTransform*>(child->transform());
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    return rect;
}

}  // namespace

void AddHitBox(GameObject& root) {
    auto* hitBox = root.AddComponent<engine::BoxCollider2D>();
    hitBox->SetSize(HIT_BOX_SIZE);
    hitBox->SetOffset(HIT_BOX_OFFSET);
}

void AddLevelBadge(GameObject& root) {
    GameObject* canvasObject = GameObject::CreateWith<engine::RectTransform>("LevelBadge", &root);
    auto* canvasRect = static_cast<engine::RectTransform*>(canvasObject->transform());
    canvasRect->SetSizeDelta({BADGE_PIXELS, BADGE_PIXELS});
    canvasRect->SetLocalScale({BADGE_SCALE, BADGE_SCALE, 1.0f});
    canvasRect->SetLocalPosition(BADGE_POSITION);
    canvasObject->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);

    GameObject* badge = StretchedChild(*canvasObject, "Badge")->gameObject();
    auto* image = badge->AddComponent<engine::Image>();
    // Drawn at the badge's own pixel size, so the circle fills the rectangle without being
    // stretched.
    image->SetSprite(engine::Sprites::Circle(static_cast<int>(BADGE_PIXELS)));
    image->SetColor(BADGE_COLOR);
    // The badge lies over the unit, so neither the image nor the text may catch presses meant for
    // the hit box.
    image->SetRaycastTarget(false);

    GameObject* label = StretchedChild(*badge, "LevelText")->gameObject();
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(BADGE_FONT_SIZE);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    // A line is taller than the badge; let the digit overflow it rather than be cut.
    text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    text->SetVerticalOverflow(engine::Text::VerticalWrapMode::Overflow);
    text->SetColor(BADGE_TEXT_COLOR);
    text->SetRaycastTarget(false);
    text->SetText("1");
}

}  // namespace game::UnitTemplateParts
