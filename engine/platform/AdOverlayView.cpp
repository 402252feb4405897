/*
 * Builds a full-screen ad overlay from UI objects and keeps it in step with an AdOverlayState.
 * Create makes a persistent root with its canvas, and below it a shade panel that holds the two
 * labels. Apply then shows or hides the panel and refreshes the countdown. The panel's active flag
 * is the single record of whether the overlay is shown.
 */
#include "engine/platform/AdOverlayView.h"

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/platform/AdOverlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine {

namespace {

constexpr int OVERLAY_SORTING_ORDER = 32000;   // above every page of the game
constexpr float REFERENCE_WIDTH = 1080.0f;
constexpr float REFERENCE_HEIGHT = 1920.0f;

RectTransform* AddRect(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    return static_cast<RectTransform*>(go->transform());
}

void Stretch(RectTransform* rect) {
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
}

// Labels are 1000 units wide at the reference size, 40 short of each side, and 1.6 font sizes
// tall: size 56 gives 89.6.
Text* AddLabel(const std::string& name, GameObject* parent, const std::string& text, int size, float y) {
    RectTransform* rect = AddRect(name, parent);
    rect->SetAnchoredPosition({0.0f, y});
    rect->SetSizeDelta({REFERENCE_WIDTH - 80.0f, size * 1.6f});
    auto* label = rect->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(Color::white());
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace

// An explicit setting wins in both directions, even in a headless run. Without one, a running app
// with a window is required.
bool AdOverlayView::Wanted() {
    if (Settings::Has("platform.ads.overlayView")) return Settings::GetBool("platform.ads.overlayView", false);
    const App* app = App::Current();
    return app && !app->headless();
}

AdOverlayView* AdOverlayView::Create() {
    RectTransform* root = AddRect("[AdOverlay]", nullptr);
    Object::DontDestroyOnLoad(root->gameObject());
    auto* canvas = root->gameObject()->AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(OVERLAY_SORTING_ORDER);
    auto* scaler = root->gameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({REFERENCE_WIDTH, REFERENCE_HEIGHT});
    auto* view = root->gameObject()->AddComponent<AdOverlayView>();

    RectTransform* panel = AddRect("Shade", root->gameObject());
    Stretch(panel);
    auto* shade = panel->gameObject()->AddComponent<Image>();
    shade->SetColor(Color(0.05f, 0.05f, 0.08f, 0.92f));
    shade->SetRaycastTarget(true);   // the game under the ad gets no clicks
    AddLabel("Title", panel->gameObject(), "广告播放中", 72, 120.0f);
    view->countdown_ = AddLabel("Countdown", panel->gameObject(), CountdownText(0.0f), 56, -40.0f);
    view->panel_ = panel->gameObject();
    // Only the panel is switched off. The root and the view component on it stay active, ready for
    // the next Apply.
    panel->gameObject()->SetActive(false);
    return view;
}

std::string AdOverlayView::CountdownText(float secondsLeft) {
    // Rounds up, so 2.3 seconds read as 3 and the line reaches 0 only at the end. The small
    // subtraction keeps rounding noise from adding a second: 2.00005 still reads as 2. Negative
    // times read as 0.
    const int seconds = std::max(0, static_cast<int>(std::ceil(secondsLeft - 1e-4f)));
    return std::to_string(seconds) + " 秒后获得奖励";
}

bool AdOverlayView::shown() const { return panel_ && panel_->activeSelf(); }

void AdOverlayView::Apply(const AdOverlayState& state) {
    if (!panel_) return;
    // Apply may come every frame, so the active flag is touched only when it really changes.
    if (panel_->activeSelf() != state.visible) panel_->SetActive(state.visible);
    if (state.visible && countdown_) {
        const std::string text = CountdownText(state.secondsLeft);
        // The text changes about once a second, so comparing first spares the label an update in
        // the frames between.
        if (countdown_->text() != text) countdown_->SetText(text);
    }
}

}  // namespace engine
