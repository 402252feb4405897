#pragma once
// What the layout system asks of components. Sizes of -1 mean "no opinion"; the layout system
// takes the highest layoutPriority that has one.

namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called before the getters of each axis, children first.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

// Places children (layout groups) or sizes itself (content size fitter).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Groups position children; self controllers only size their own rect.
    virtual bool controlsChildren() const { return true; }
    // Changes whenever a setting that moves the layout changes (spacing, padding, fit modes...).
    virtual unsigned long long ConfigHash() const { return 0; }
};

// Elements that a layout group skips when true.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
