/*
 * Holds the layout sizes set by hand for one object and serves them through the layout interfaces.
 * The getters return the stored values as they are, while each setter stores its value and then
 * marks the layout dirty, even if the value did not change.
 */
#pragma once
// Overrides the sizes a layout group reads for this object (-1: no override), or takes the
// object out of layout altogether.

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool i) { ignoreLayout_ = i; SetLayoutDirty(); }
    float minWidth() const override { return minWidth_; }
    void SetMinWidth(float v) { minWidth_ = v; SetLayoutDirty(); }
    float minHeight() const override { return minHeight_; }
    void SetMinHeight(float v) { minHeight_ = v; SetLayoutDirty(); }
    float preferredWidth() const override { return preferredWidth_; }
    void SetPreferredWidth(float v) { preferredWidth_ = v; SetLayoutDirty(); }
    float preferredHeight() const override { return preferredHeight_; }
    void SetPreferredHeight(float v) { preferredHeight_ = v; SetLayoutDirty(); }
    float flexibleWidth() const override { return flexibleWidth_; }
    void SetFlexibleWidth(float v) { flexibleWidth_ = v; SetLayoutDirty(); }
    float flexibleHeight() const override { return flexibleHeight_; }
    void SetFlexibleHeight(float v) { flexibleHeight_ = v; SetLayoutDirty(); }
    int layoutPriority() const override { return layoutPriority_; }
    void SetLayoutPriority(int p) { layoutPriority_ = p; SetLayoutDirty(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The setters store first and call this afterwards. Without the call, a new value would
    // request no layout update.
    void SetLayoutDirty();

    bool ignoreLayout_ = false;
    // The six sizes start at -1, so a new element overrides nothing until a setter is called. Zero
    // is a real override.
    float minWidth_ = -1.0f;
    float minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f;
    float flexibleHeight_ = -1.0f;
    int layoutPriority_ = 1;
};

}  // namespace engine
