/*
 * Turns the screen size into one factor and hands it to the Canvas on the same object, which then
 * places itself. Setters go through Apply, so a change shows at once while the component is
 * active; disabling puts the factor back to 1.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float DEFAULT_DPI = 96.0f;   // what constant physical size measures against
}  // namespace

float CanvasScaler::ComputeScaleFactor() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    switch (uiScaleMode_) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
        case ScaleMode::ConstantPhysicalSize:
            return Screen::dpi() / DEFAULT_DPI;
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    // At least 1, so an empty reference size cannot divide by zero.
    const float rw = std::max(referenceResolution_.x, 1.0f);
    const float rh = std::max(referenceResolution_.y, 1.0f);
    switch (screenMatchMode_) {
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the whole reference area on screen. For 2160 x 1920 against
            // 1080 x 1920 the ratios are 2 and 1: Expand gives 1, Shrink 2.
            return std::min(w / rw, h / rh);
        case ScreenMatchMode::Shrink:
            return std::max(w / rw, h / rh);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blend in log space so that a match of 0.5 treats wider and taller screens alike.
            const float logW = std::log2(w / rw);
            const float logH = std::log2(h / rh);
            const float m = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
            // Ratios of 2 and 0.5 have logs 1 and -1; a match of 0.5 blends them to 0, a factor of
            // 1, where a plain average would give 1.25.
            return std::pow(2.0f, logW + (logH - logW) * m);
        }
    }
}

void CanvasScaler::Apply() {
    if (!isActiveAndEnabled()) return;
    if (auto* c = GetComponent<Canvas>()) {
        c->SetScaleFactor(ComputeScaleFactor());
        c->SetReferencePixelsPerUnit(referencePixelsPerUnit_);
        c->UpdateScreenPlacement();
    }
}

void CanvasScaler::OnEnable() { Apply(); }

void CanvasScaler::OnDisable() {
    if (auto* c = GetComponent<Canvas>()) {
        c->SetScaleFactor(1.0f);
        c->UpdateScreenPlacement();
    }
}

}  // namespace engine
