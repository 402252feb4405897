#pragma once
// Sets its canvas's scale factor from the screen size: constant pixels, or scaled so that the
// reference resolution maps onto the screen, matching width (0), height (1) or a blend.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void SetUiScaleMode(ScaleMode m) { uiScaleMode_ = m; Apply(); }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 r) { referenceResolution_ = r; Apply(); }
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void SetScreenMatchMode(ScreenMatchMode m) { screenMatchMode_ = m; Apply(); }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float m) { matchWidthOrHeight_ = m; Apply(); }
    float scaleFactor() const { return scaleFactor_; }   // for ConstantPixelSize
    void SetScaleFactor(float f) { scaleFactor_ = f; Apply(); }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; Apply(); }

    // The factor for the current screen.
    float ComputeScaleFactor() const;
    // Gives the canvas its factor now (the UI service also does it each frame).
    void Apply();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ScaleMode uiScaleMode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0.0f;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
};

}  // namespace engine
