/*
 * Builds the match's placeholder feedback visuals from engine shapes. Register ties each template
 * path to a builder; ApplyTo instantiates by those paths, so it relies on Register having run. The
 * manager ends up with three paths and three scene objects. The square, the overlay and the circle
 * share AddSprite, while the tip and the guide line have builders of their own.
 */
#include "game/match/PreviewTemplates.h"

#include "game/match/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::PreviewTemplates {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;

// 100 px sprites at 100 px per unit span one board cell; the marks sit a little inside it.
constexpr int CELL_PIXELS = 100;
// 88 of 100 pixels leaves 0.06 units free on each side of a cell, so marks on neighbouring cells
// stay 0.12 apart.
constexpr int CELL_MARK_PIXELS = 88;
constexpr int CELL_MARK_RADIUS = 14;
constexpr int RING_THICKNESS_PIXELS = 8;
// Above the cells, below the units; the drag circle and line above the units.
constexpr int OVERLAY_ORDER = 3;
// One above the overlay, so the square shows over an impossible-place mark on the same cell.
constexpr int SQUARE_ORDER = 4;
constexpr int CIRCLE_ORDER = 20;
// One below the circle, so the ring covers the line where they overlap.
constexpr int GUIDE_LINE_ORDER = 19;
constexpr float GUIDE_LINE_WIDTH = 0.06f;
// An alpha below 1 lets the cell show through the mark.
const Color CAN_PLACE(0.55f, 1.0f, 0.55f, 0.6f);
const Color CANNOT_PLACE(0.95f, 0.2f, 0.15f, 0.45f);
const Color DRAG_CIRCLE(1.0f, 1.0f, 1.0f, 0.8f);
const Color GUIDE_LINE(1.0f, 0.9f, 0.4f, 0.85f);
// The tip: a dark rounded strip with a light label, a little above the screen's middle.
constexpr float TIP_WIDTH = 520.0f;
constexpr float TIP_HEIGHT = 110.0f;
constexpr float TIP_Y = 200.0f;
constexpr int TIP_FONT_SIZE = 52;
const Color TIP_BACKGROUND(0.0f, 0.0f, 0.0f, 0.7f);
const Color TIP_TEXT(1.0f, 0.95f, 0.85f, 1.0f);

void AddSprite(GameObject& root, std::shared_ptr<engine::Sprite> sprite, const Color& color, int order) {
    auto* renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(std::move(sprite));
    renderer->SetColor(color);
    renderer->SetSortingOrder(order);
}

void BattleTipLook(GameObject& root) {
    // The cast is unchecked and holds because Register gives this template a RectTransform root.
    auto* rect = static_cast<RectTransform*>(root.transform());
    rect->SetSizeDelta({TIP_WIDTH, TIP_HEIGHT});
    rect->SetAnchoredPosition({0.0f, TIP_Y});
    auto* background = root.AddComponent<engine::Image>();
    background->SetSprite(engine::Sprites::RoundedBox(64, 64, 24));
    // Sliced drawing keeps the 24 px corners in shape while the 64 px box is stretched to 520 by
    // 110.
    background->SetType(engine::Image::Type::Sliced);
    background->SetColor(TIP_BACKGROUND);
    // The tip is for display only, so presses pass through it to whatever lies below.
    background->SetRaycastTarget(false);
    GameObject* label = GameObject::CreateWith<RectTransform>("Text", &root);
    auto* labelRect = static_cast<RectTransform*>(label->transform());
    // Anchors at opposite corners with zero offsets make the label fill the strip, so a new tip
    // size needs no change here.
    labelRect->SetAnchorMin({0.0f, 0.0f});
    labelRect->SetAnchorMax({1.0f, 1.0f});
    labelRect->SetOffsetMin({0.0f, 0.0f});
    labelRect->SetOffsetMax({0.0f, 0.0f});
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(TIP_FONT_SIZE);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetColor(TIP_TEXT);
    text->SetRaycastTarget(false);
}

void DragGuideLineLook(GameObject& root) {
    auto* line = root.AddComponent<engine::LineRenderer>();
    // The line's points are world positions, so they do not depend on where its object stands.
    line->SetUseWorldSpace(true);
    line->SetStartWidth(GUIDE_LINE_WIDTH);
    line->SetEndWidth(GUIDE_LINE_WIDTH);
    line->SetStartColor(GUIDE_LINE);
    line->SetEndColor(GUIDE_LINE);
    line->SetMaterial(engine::Material::Create(engine::Shader::Find("Sprites/Default")));
    line->SetSortingOrder(GUIDE_LINE_ORDER);
}

}  // namespace

void Register() {
    engine::Templates::RegisterWithRoot<RectTransform>(BattleTip, BattleTipLook);
    engine::Templates::Register(FangKuai, [](GameObject& root) {
        AddSprite(root, engine::Sprites::RoundedBox(CELL_MARK_PIXELS, CELL_MARK_PIXELS, CELL_MARK_RADIUS), CAN_PLACE,
                  SQUARE_ORDER);
    });
    // Same shape as the square above; the tint and the sorting order tell them apart.
    engine::Templates::Register(CannotPlace, [](GameObject& root) {
        AddSprite(root, engine::Sprites::RoundedBox(CELL_MARK_PIXELS, CELL_MARK_PIXELS, CELL_MARK_RADIUS), CANNOT_PLACE,
                  OVERLAY_ORDER);
    });
    engine::Templates::Register(YuanQuan, [](GameObject& root) {
        AddSprite(root, engine::Sprites::Ring(CELL_PIXELS, RING_THICKNESS_PIXELS), DRAG_CIRCLE, CIRCLE_ORDER);
    });
    engine::Templates::Register(DragGuideLine, DragGuideLineLook);
}

void ApplyTo(GameManager& manager) {
    // These three are handed over as template paths; nothing is created for them here.
    manager.refreshInsufficientTip = BattleTip;
    manager.fangKuaiPreviewTemplate = FangKuai;
    manager.cannotPlacePreviewObject = CannotPlace;
    // When a template cannot be instantiated, the manager's field keeps the value it had. The same
    // holds for the circle and the line below.
    if (GameObject* square = engine::Templates::Instantiate(FangKuai)) {
        square->SetName("FangKuaiPreview");
        manager.fangKuaiPreviewObject = square;
    }
    if (GameObject* circle = engine::Templates::Instantiate(YuanQuan)) {
        circle->SetName("YuanQuanPreview");
        manager.yuanQuanPreviewObject = circle;
    }
    if (GameObject* line = engine::Templates::Instantiate(DragGuideLine)) {
        line->SetName("DragGuideLine");
        // The manager holds the renderer that DragGuideLineLook added, not the object carrying it.
        manager.dragGuideLine = line->GetComponent<engine::LineRenderer>();
    }
}

}  // namespace game::PreviewTemplates
