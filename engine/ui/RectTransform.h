#pragma once
// The UI's transform: a rectangle placed by anchors in its parent's rectangle. anchorMin and
// anchorMax are fractions of the parent rect; pivot is a fraction of this rect; anchoredPosition
// is the pivot's offset from the anchor reference point; sizeDelta is the size beyond the anchor
// span. The Transform's local position always follows these (and changes of the parent's rect);
// setting the local or world position moves anchoredPosition to match.
// Create UI objects with GameObject::CreateWith<RectTransform>(name, parent).

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Camera;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    // Keeps the anchored position, so the rectangle moves around the new pivot.
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
    void SetAnchoredPosition3D(const Vector3& v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // In local space, relative to the pivot.
    Rect rect() const;
    // Corners in local space / world space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;
    // Size along one axis keeping the anchors (changes sizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends to one edge of the parent, at `inset` from it, with this size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's rect, or an empty rect at the parent's origin when it has none.
    Rect ParentRect() const;
    RectTransform* parentRect() const;

    // Screen point to a point in `rect`'s local plane. `camera` is null for overlay canvases.
    // False when the ray misses the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    // World point to screen (camera null: screen pixels as they are).
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);

    // Recomputes the local position from the anchors (after a parent change); also runs on children.
    void Recalculate();

    void OnTransformChanged() override;
    void OnParentChanged() override;
    void OnHierarchyActiveChanged() override;

private:
    void UpdateLocalPosition();
    void PropagateToChildren();
    Vector2 AnchorReference(const Rect& parent) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 lastSize_{-1.0f, -1.0f};
    Vector2 lastPivot_{-1.0f, -1.0f};
    bool syncing_ = false;
    // rect() as last computed; every change of anchors, size, pivot or parent rect goes through
    // UpdateLocalPosition, which drops it.
    mutable Rect rect_;
    mutable bool rectValid_ = false;
};

}  // namespace engine
