#pragma once
// Sizes its own rect to its layout's minimum or preferred size on either axis (its text, image
// or layout group), keeping the anchors.

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode m) { horizontalFit_ = m; SetLayoutDirty(); }
    FitMode verticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode m) { verticalFit_ = m; SetLayoutDirty(); }

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool controlsChildren() const override { return false; }
    unsigned long long ConfigHash() const override {
        return static_cast<unsigned long long>(horizontalFit_) * 3u + static_cast<unsigned long long>(verticalFit_) + 1u;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetLayoutDirty();
    void Fit(int axis);

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace engine
