/*
 * Turns anchors, pivot, size delta and anchored position into a rect and a local position, both
 * measured against the parent's rect. Setters store their value and then refresh the local
 * position, and a change of size or pivot is passed down to the children, whose own rects depend
 * on it. The other way round, moving the transform directly rewrites the anchored position, and a
 * flag keeps the two directions from feeding each other. The static functions at the end map
 * screen points onto the rect's plane.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiState.h"

#include <cmath>

namespace engine {

namespace {
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
float AxisOf(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxisOf(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
}  // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = parent();
    return p ? ComponentCast<RectTransform>(p) : nullptr;
}

// Without a RectTransform parent the default Rect stands in for the parent's area.
Rect RectTransform::ParentRect() const {
    const RectTransform* p = parentRect();
    return p ? p->rect() : Rect();
}

// Cached until rectValid_ is cleared. The rect is in local space with the pivot at the origin: in
// a parent 200 wide, anchors 0 to 1, size delta -20 and pivot 0.5 give width 180 and x -90.
Rect RectTransform::rect() const {
    if (rectValid_) return rect_;
    const Rect pr = ParentRect();
    const Vector2 size{(anchorMax_.x - anchorMin_.x) * pr.width + sizeDelta_.x,
                       (anchorMax_.y - anchorMin_.y) * pr.height + sizeDelta_.y};
    rect_ = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
    rectValid_ = true;
    return rect_;
}

// The point in the parent's space that anchoredPosition_ is measured from: the pivot's fraction of
// the way between the anchors. For a parent rect from -100 to 100, anchors 0.25 and 0.75 lie at
// -50 and 50, so pivot 0.5 gives 0.
Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    const Vector2 minPt{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
    const Vector2 maxPt{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
    return {minPt.x + (maxPt.x - minPt.x) * pivot_.x, minPt.y + (maxPt.y - minPt.y) * pivot_.y};
}

void RectTransform::UpdateLocalPosition() {
    rectValid_ = false;
    const Vector2 ref = AnchorReference(ParentRect());
    const Vector3& lp = localPosition();
    // z is not driven by the anchors, so it is carried over.
    const Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
    if (want.x != lp.x || want.y != lp.y) {
        // Keeps OnTransformChanged from deriving the anchored position back from the value just
        // computed from it.
        syncing_ = true;
        SetLocalPosition(want);
        syncing_ = false;
    }
    // Runs even when the position stayed the same, because the size may have changed.
    PropagateToChildren();
}

void RectTransform::PropagateToChildren() {
    const Rect r = rect();
    const Vector2 size = r.size();
    // Children see only this rect's size and pivot, so a pure move ends the recursion here.
    if (Same(size, lastSize_) && Same(pivot_, lastPivot_)) return;
    lastSize_ = size;
    lastPivot_ = pivot_;
    if (UiState* ui = CurrentUiState()) {
        ui->MarkLayoutDirty(gameObject());
        ui->MarkTransformChanged();
    }
    for (int i = 0; i < childCount(); ++i) {
        if (auto* child = ComponentCast<RectTransform>(GetChild(i))) child->UpdateLocalPosition();
    }
}

void RectTransform::Recalculate() {
    rectValid_ = false;
    // Forgets the last size so that the comparison in PropagateToChildren sees a change and the
    // children are placed again too.
    lastSize_ = {-1.0f, -1.0f};
    UpdateLocalPosition();
}

void RectTransform::OnTransformChanged() {
    if (UiState* ui = CurrentUiState()) ui->MarkTransformChanged();
    if (syncing_) return;
    // Someone moved the transform itself: the anchored position follows.
    const Vector2 ref = AnchorReference(ParentRect());
    anchoredPosition_ = {localPosition().x - ref.x, localPosition().y - ref.y};
}

// What is shown changes with it, also for objects with nothing of their own that tells the UI.
void RectTransform::OnHierarchyActiveChanged() {
    if (UiState* ui = CurrentUiState()) {
        ui->MarkStructureChanged(gameObject());
        ui->MarkLayoutDirty(gameObject());
    }
}

void RectTransform::OnParentChanged() {
    rectValid_ = false;
    // The tree it left and the one it joined are flattened and laid out again (their subtrees changed).
    if (UiState* ui = CurrentUiState()) {
        ui->MarkStructureChanged(gameObject());
        ui->MarkLayoutDirty(gameObject());
    }
    // The children are placed again even if the new parent leaves the size as it was.
    lastSize_ = {-1.0f, -1.0f};
    UpdateLocalPosition();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (Same(v, anchorMin_)) return;
    anchorMin_ = v;
    UpdateLocalPosition();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (Same(v, anchorMax_)) return;
    anchorMax_ = v;
    UpdateLocalPosition();
}

void RectTransform::SetPivot(Vector2 v) {
    if (Same(v, pivot_)) return;
    pivot_ = v;
    UpdateLocalPosition();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (Same(v, anchoredPosition_)) return;
    anchoredPosition_ = v;
    UpdateLocalPosition();
}

// Has no early return for equal x and y, since z may still differ.
void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    anchoredPosition_ = {v.x, v.y};
    const Vector2 ref = AnchorReference(ParentRect());
    syncing_ = true;
    SetLocalPosition({ref.x + v.x, ref.y + v.y, v.z});
    syncing_ = false;
    PropagateToChildren();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (Same(v, sizeDelta_)) return;
    sizeDelta_ = v;
    UpdateLocalPosition();
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1.0f - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

// Moves the lower-left corner and keeps the upper-right one. With width 100, pivot 0.5 and
// anchored x 0, going from -50 to -30 gives offset 20, width 80 and anchored x 10, so the right
// side stays at 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2{offset.x * (1.0f - pivot_.x), offset.y * (1.0f - pivot_.y)};
    UpdateLocalPosition();
}

// The mirror case: size grows by the offset and the pivot moves by its own fraction of it, which
// leaves offsetMin unchanged.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2{offset.x * pivot_.x, offset.y * pivot_.y};
    UpdateLocalPosition();
}

// Order: lower left, upper left, upper right, lower right, with y pointing up.
void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    const Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const Rect pr = ParentRect();
    Vector2 sd = sizeDelta_;
    // Subtracts the part the anchors already supply: size 150 in a parent 200 wide with anchors
    // 0.25 and 0.75 needs a delta of 150 - 100 = 50.
    SetAxisOf(sd, a, size - AxisOf(pr.size(), a) * (AxisOf(anchorMax_, a) - AxisOf(anchorMin_, a)));
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    SetAxisOf(anchorMin_, axis, anchor);
    SetAxisOf(anchorMax_, axis, anchor);
    SetAxisOf(sizeDelta_, axis, size);
    const float p = AxisOf(pivot_, axis);
    // Places the pivot so that the near edge sits `inset` inside the parent's edge. For Right with
    // inset 10, size 100 and pivot 0.5 this gives -60, and the right edge lands at -60 + 50 = -10.
    SetAxisOf(anchoredPosition_, axis, end ? -inset - size * (1.0f - p) : inset + size * p);
    UpdateLocalPosition();
}

Vector2 RectTransform::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
    if (camera == nullptr) return {world.x, world.y};
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

bool RectTransform::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                       Vector3& worldPoint) {
    worldPoint = Vector3::zero();
    if (rect == nullptr) return false;
    const Vector3 planePoint = rect->position();
    const Vector3 normal = rect->rotation() * Vector3::back();
    // Without a camera, screen and world x and y are the same, so the ray runs straight along z
    // through the point.
    Vector3 origin{screenPoint.x, screenPoint.y, planePoint.z - 1.0f};
    Vector3 dir = Vector3::forward();
    if (camera != nullptr) {
        const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
        origin = ray.origin;
        dir = ray.direction;
    }
    const float denom = Vector3::Dot(dir, normal);
    // The ray runs parallel to the rect's plane, so there is no single hit and the division below
    // would blow up.
    if (std::fabs(denom) < 1e-6f) return false;
    const float t = Vector3::Dot(planePoint - origin, normal) / denom;
    worldPoint = origin + dir * t;
    return true;
}

// The result is relative to the pivot, and stays zero when the function returns false.
bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                       Vector2& localPoint) {
    localPoint = Vector2::zero();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

// Tests in local space, so a rotated or scaled rect is matched by its real shape. Points on the
// edges count as inside; a null rect gives false.
bool RectTransform::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect r = rect->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
