/*
 * Builds the failure toast's objects in code and creates the page manager. Register stores the
 * builder under the FailedTip key, and CreateManager gives the manager only that key, so Register
 * has to run in a world before the toast can be instantiated there.
 */
#include "game/ui/UITemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

constexpr float TIP_WIDTH = 820.0f;
constexpr float TIP_HEIGHT = 120.0f;
constexpr int TIP_CORNER_RADIUS = 24;
constexpr int TIP_FONT_SIZE = 40;
constexpr float TIP_TEXT_MARGIN = 30.0f;
const engine::Color TIP_BACKGROUND(0.08f, 0.08f, 0.1f, 0.82f);
const engine::Color TIP_TEXT_COLOR(1.0f, 0.92f, 0.85f, 1.0f);

// A dark rounded bar with one centred line of light text; input passes through it.
void BuildFailedTip(engine::GameObject& root) {
    // The cast relies on Register, which registers this builder with a RectTransform root.
    auto* rect = static_cast<engine::RectTransform*>(root.transform());
    rect->SetSizeDelta({TIP_WIDTH, TIP_HEIGHT});
    auto* background = root.AddComponent<engine::Image>();
    background->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(TIP_WIDTH), static_cast<int>(TIP_HEIGHT),
                                                      TIP_CORNER_RADIUS));
    background->SetType(engine::Image::Type::Sliced);
    background->SetColor(TIP_BACKGROUND);
    background->SetRaycastTarget(false);
    // Gives the bar and its label one shared alpha.
    root.AddComponent<engine::CanvasGroup>();

    engine::GameObject* labelObject = engine::GameObject::CreateWith<engine::RectTransform>("Text", &root);
    auto* labelRect = static_cast<engine::RectTransform*>(labelObject->transform());
    // The anchors stretch the label over the whole bar and the offsets inset it by 30 on the left
    // and right, which leaves 820 - 2 * 30 = 760 units for the text.
    labelRect->SetAnchorMin({0.0f, 0.0f});
    labelRect->SetAnchorMax({1.0f, 1.0f});
    labelRect->SetOffsetMin({TIP_TEXT_MARGIN, 0.0f});
    labelRect->SetOffsetMax({-TIP_TEXT_MARGIN, 0.0f});
    auto* label = labelObject->AddComponent<engine::Text>();
    label->SetFontSize(TIP_FONT_SIZE);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(TIP_TEXT_COLOR);
    // Markup characters in a message are shown as typed.
    label->SetSupportRichText(false);
    label->SetRaycastTarget(false);
}

}  // namespace

void UITemplates::Register() {
    engine::Templates::RegisterWithRoot<engine::RectTransform>(FailedTip, BuildFailedTip);
}

UIManager* UITemplates::CreateManager(const std::vector<PageTemplate>& pages) {
    UIManager* manager = nullptr;
    engine::Templates::Build("UIManager", [&](engine::GameObject& root) {
        manager = root.AddComponent<UIManager>();
        manager->AllPages = pages;
        manager->FailedTipTemplate = FailedTip;
    });
    // The manager can already be destroyed or marked for it when Build returns; the caller then
    // gets nullptr.
    return manager != nullptr && manager->IsAlive() && !manager->IsPendingDestroy() ? manager : nullptr;
}

}  // namespace game
