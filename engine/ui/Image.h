#pragma once
// A UI picture: a sprite (or plain colour without one) drawn simple, sliced or filled, with an
// optional override sprite that wins while set. Preferred size is the sprite's pixel size.

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins: Horizontal Left/Right; Vertical Bottom/Top; Radial90 corners BottomLeft,
    // TopLeft, TopRight, BottomRight; Radial180/360 Bottom, Left, Top, Right.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(std::shared_ptr<Sprite> s);
    // The override sprite when set, else the sprite.
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }

    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; SetLayoutDirty(); }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float a);   // clamped to 0..1
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) { fillOrigin_ = o; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool c) { fillClockwise_ = c; }
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool c) { fillCenter_ = c; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool p) { preserveAspect_ = p; }
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m) { pixelsPerUnitMultiplier_ = m; }

    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }

    // The local rect actually drawn (preserve aspect shrinks it).
    Rect DrawnRect() const;
    void DrawGraphic(RenderContext& context, const Color& tint, const Affine2D& world) const override;
    size_t drawnBytes() const override { return sizeof(Image); }

private:
    void DrawFilled(RenderContext& context, const Sprite* sprite, const Color& tint, const Affine2D& world) const;

    mutable ScreenGeometry geometry_;
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
    float pixelsPerUnitMultiplier_ = 1.0f;
};

}  // namespace engine
