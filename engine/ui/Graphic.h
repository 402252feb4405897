#pragma once
// Base of everything a canvas draws (Image, Text, skeleton figures in the UI). Its colour is
// multiplied by the canvas-group alpha and by a fade colour (CrossFadeColor, used by button
// tints). Graphics with raycastTarget are what the UI raycaster hits.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/Affine2D.h"

#include <memory>

namespace engine {

class Canvas;
class Camera;
class Material;
class RectTransform;
class RenderContext;

class Graphic : public Component {
public:
    const Color& color() const { return color_; }
    virtual void SetColor(const Color& c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool r) { raycastTarget_ = r; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas on the object or above it; nullptr when none.
    Canvas* canvas() const;

    // Whether a screen point hits the graphic (inside its rect by default).
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // Fades the extra tint towards `target` over `duration` seconds (at once when 0).
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The extra tint now.
    Color fadeColor() const { return fadeDuration_ <= 0.0f ? fadeTo_ : FadingColor(); }

    // -- used by the canvas pass: draw with the context's projection, tinted by `tint` (colour
    //    times group alpha times fade colour), `world` being the object's world transform.
    virtual void DrawGraphic(RenderContext& context, const Color& tint, const Affine2D& world) const = 0;
    // How much of the object from its start a draw reads: the canvas pass fetches it ahead.
    virtual size_t drawnBytes() const { return sizeof(Graphic); }
    // Screen points of local rect points under the current projection.
    static Vector2 ToScreen(const RenderContext& context, const Affine2D& world, Vector2 local);
    // Screen corners of a local rect (bottom-left, top-left, top-right, bottom-right).
    static void ScreenCorners(const RenderContext& context, const Affine2D& world, const Rect& local, Vector2 out[4]);

protected:
    // An exact comparison: the engine's own operator on rects allows a tolerance.
    static bool SameRect(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    // Subclasses that override these call them too.
    void OnEnable() override;
    void OnDisable() override;
    // Asks for a layout pass (the preferred size changed).
    void SetLayoutDirty();
    // The extra tint while a fade runs.
    Color FadingColor() const;
    // The screen corners of a local rect under the context's projection, and the screen pixels per
    // local unit up, remembered while the rect, the world transform and the projection stay; only
    // what is asked for is worked out.
    struct ScreenGeometry {
        static constexpr int CORNERS = 1;
        static constexpr int UNIT = 2;
        int kept = 0;   // what is worked out for world, projection and local
        Affine2D world;
        ScreenProjection projection;
        Rect local;
        Vector2 corners[4];
        float unitPixels = 0.0f;
        bool Holds(const RenderContext& context, const Affine2D& world, const Rect& local, int need) const {
            return (kept & need) == need && SameInputs(context, world, local);
        }
        // Keeps what is needed unless it is held.
        void Update(const RenderContext& context, const Affine2D& w, const Rect& r, int need) { Refresh(context, w, r, need); }
        // The same; true when what is needed was held.
        bool Refresh(const RenderContext& context, const Affine2D& w, const Rect& r, int need) {
            const bool same = kept != 0 && SameInputs(context, w, r);
            if (same && (kept & need) == need) return true;
            KeepFor(context, w, r, need, same);
            return false;
        }

    private:
        bool SameInputs(const RenderContext& context, const Affine2D& w, const Rect& r) const {
            return world == w && SameRect(local, r) && projection.SameAs(context.projection());
        }
        // `same`: what is kept was worked out for these inputs.
        void KeepFor(const RenderContext& context, const Affine2D& w, const Rect& r, int need, bool same);
    };

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    std::shared_ptr<Material> material_;
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    double fadeStart_ = 0.0;
    mutable float fadeDuration_ = 0.0f;   // 0 once the fade is over: the colour is fadeTo_ from then on
    bool fadeUnscaled_ = true;
    mutable const RectTransform* rect_ = nullptr;   // an object's transform is made with it, for good
    mutable bool rectLooked_ = false;
    mutable Canvas* canvas_ = nullptr;
    mutable uint64_t canvasSeenHierarchy_ = ~uint64_t{0};
    mutable uint64_t canvasSeenStamp_ = ~uint64_t{0};
    mutable bool canvasSeenLive_ = false;
};

inline Vector2 Graphic::ToScreen(const RenderContext& context, const Affine2D& world, Vector2 local) {
    const Vector2 w = world.Apply(local);
    if (context.projection().identity) return w;
    return context.Project({w.x, w.y, world.z});
}

}  // namespace engine
