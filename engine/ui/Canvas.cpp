/*
 * Answers which canvas governs which, and writes a screen canvas's RectTransform from the screen
 * size, scale factor and camera. Root status, inherited sorting and the event camera all rest on
 * parentCanvas(), which walks up the objects and remembers the answer against change stamps.
 * Setters that bear on drawing only store the value and mark the UI structure as changed, leaving
 * the work to UiState. Placement runs on enabling and on a change of render mode, and a
 * CanvasScaler on the same object asks for it after setting its factor.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

#include <cmath>

namespace engine {

namespace {
// The walk starts at the parent, so a canvas never finds itself. A disabled canvas is passed over:
// what lies under it belongs to the next enabled one up, or is a root.
Canvas* FindParentCanvas(const GameObject* go) {
    for (GameObject* p = go->parent(); p != nullptr; p = p->parent()) {
        if (auto* c = p->GetComponent<Canvas>(); c != nullptr && c->enabled()) return c;
    }
    return nullptr;
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-5f; }

// Depth-first with a parent before its children, and the break lists an object once however many
// controllers it has. Enabled state is not looked at, so switching a controller on or off leaves
// the list valid.
void CollectLayoutCandidates(GameObject* go, std::vector<GameObject*>& out) {
    for (size_t i = 0; i < go->ComponentCount(); ++i) {
        if (ComponentCast<ILayoutController>(go->ComponentAt(i)) != nullptr) {
            out.push_back(go);
            break;
        }
    }
    for (size_t i = 0; i < go->ChildCount(); ++i) CollectLayoutCandidates(go->ChildAt(i), out);
}
}  // namespace

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
    // Only the structure is marked here; a screen-camera canvas moves in front of the new camera
    // at its next placement.
    if (UiState* ui = CurrentUiState()) ui->MarkStructureChanged();
}

RectTransform* Canvas::rectTransform() const { return ComponentCast<RectTransform>(transform()); }

// Asked many times a frame (placement, sorting, cameras); a canvas above can only change when an
// object moves or is destroyed, or a component comes or goes (the hierarchy stamp, which also keeps
// the pointer from outliving its canvas), or a canvas is switched. While this canvas stays active
// and enabled so do the objects above it, and a canvas switched there passes through OnEnable or
// OnDisable, which move the enable stamp; this canvas's own deactivation does too. Otherwise any
// component or activation change anywhere counts.
Canvas* Canvas::parentCanvas() const {
    const uint64_t hierarchy = GameObject::hierarchyStamp();
    const bool live = isActiveAndEnabled();
    const uint64_t state = live ? enableStamp_ : Component::stateStamp();
    if (hierarchy != parentSeenHierarchy_ || state != parentSeenState_ || live != parentSeenLive_) {
        // A null answer is remembered too, so a root canvas does not walk to the top on every
        // question.
        parentCanvas_ = FindParentCanvas(gameObject());
        parentSeenHierarchy_ = hierarchy;
        parentSeenState_ = state;
        parentSeenLive_ = live;
    }
    return parentCanvas_;
}

Canvas* Canvas::OutermostAbove(const GameObject* go) {
    Canvas* outermost = nullptr;
    for (; go != nullptr; go = go->parent()) {
        // Each match overwrites the one below it, so what is left at the top is the outermost.
        if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c->enabled()) outermost = c;
    }
    return outermost;
}

const std::vector<GameObject*>& Canvas::LayoutCandidates() {
    const GameObject* root = gameObject();
    // Version 0 means nothing has been collected yet. The returned reference is to the member
    // itself, so its contents change when a later call collects again.
    if (layoutCandidatesVersion_ == root->subtreeVersion() && layoutCandidatesVersion_ != 0) return layoutCandidates_;
    layoutCandidates_.clear();
    CollectLayoutCandidates(gameObject(), layoutCandidates_);
    layoutCandidatesVersion_ = root->subtreeVersion();
    return layoutCandidates_;
}

void Canvas::Awake() {
    if (rectTransform() == nullptr) {
        Log::Warning("A Canvas needs a RectTransform (create it with CreateWith<RectTransform>)", gameObject());
    }
    if (isRootCanvas() && GetComponent<GraphicRaycaster>() == nullptr) gameObject()->AddComponent<GraphicRaycaster>();
}

void Canvas::OnEnable() {
    // The stamp moves first: UpdateScreenPlacement below asks isRootCanvas, and canvases and
    // graphics underneath must look for their canvas again.
    ++enableStamp_;
    if (UiState* ui = CurrentUiState()) ui->AddCanvas(this);
    UpdateScreenPlacement();
}

void Canvas::OnDisable() {
    ++enableStamp_;
    if (UiState* ui = CurrentUiState()) ui->RemoveCanvas(this);
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (renderMode_ == mode) return;
    renderMode_ = mode;
    if (UiState* ui = CurrentUiState()) ui->MarkStructureChanged();
    // A switch to WorldSpace leaves the rect as the last placement left it, since placement
    // returns early for that mode.
    UpdateScreenPlacement();
}

// The draw order of the canvases is worked out when the UI tree is rebuilt.
void Canvas::SetOverrideSorting(bool o) {
    if (o == overrideSorting_) return;
    overrideSorting_ = o;
    if (UiState* ui = CurrentUiState()) ui->MarkStructureChanged();
}

void Canvas::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    if (UiState* ui = CurrentUiState()) ui->MarkStructureChanged();
}

void Canvas::SetSortingLayerName(const std::string& name) {
    if (name == sortingLayerName_) return;
    sortingLayerName_ = name;
    if (UiState* ui = CurrentUiState()) ui->MarkStructureChanged();
}

void Canvas::SetScaleFactor(float f) {
    // Screen sizes are divided by the factor, so zero and negative values are ignored and the old
    // one stays.
    if (f <= 0.0f) return;
    scaleFactor_ = f;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = c->parentCanvas()) c = p;
    return const_cast<Canvas*>(c);
}

int Canvas::sortingOrder() const {
    // Climbs until a canvas overrides sorting or is the root. With a root at order 5, a nested
    // canvas holding 9 reports 5, and 9 once it overrides.
    if (!overrideSorting_ && !isRootCanvas()) return parentCanvas()->sortingOrder();
    return sortingOrder_;
}

const std::string& Canvas::sortingLayerName() const {
    if (!overrideSorting_ && !isRootCanvas()) return parentCanvas()->sortingLayerName();
    return sortingLayerName_;
}

int Canvas::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName()); }

Camera* Canvas::eventCamera() const {
    // The root's mode and camera decide; those set on a nested canvas are not read.
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = root->worldCamera_.get()) return c;
    return Camera::main();
}

void Canvas::UpdateScreenPlacement() {
    RectTransform* rt = rectTransform();
    if (rt == nullptr || !isRootCanvas()) return;
    if (renderMode_ == RenderMode::WorldSpace) return;
    float scale = scaleFactor_;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler != nullptr && scaler->enabled()) {
        scale = scaler->ComputeScaleFactor();
        // The scaler's result replaces the stored factor, so a value from SetScaleFactor lasts
        // only until the next placement while a scaler is enabled.
        scaleFactor_ = scale;
    }
    // An Expand scaler yields 0 on a screen of zero width, and the size below is divided by this.
    if (scale <= 0.0f) scale = 1.0f;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? eventCamera() : nullptr;
    // With both anchors on one point the size delta is the size itself. A 1080 x 1920 screen at
    // scale 2 gives 540 x 960 units, which the local scale of 2 brings back to full pixels.
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({0.0f, 0.0f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({w / scale, h / scale});
    // A screen-camera canvas for which no camera is found is placed like an overlay.
    if (cam == nullptr) {
        // Overlay: the canvas's world space is screen pixels.
        rt->SetAnchoredPosition({w * 0.5f, h * 0.5f});
        const Vector3& s = rt->localScale();
        // Scale and rotation are written only when they differ, so repeated placements on an
        // unchanged screen leave them alone.
        if (!Near(s.x, scale) || !Near(s.y, scale) || !Near(s.z, 1.0f)) rt->SetLocalScale({scale, scale, 1.0f});
        if (!(rt->localRotation() == Quaternion::identity())) rt->SetLocalRotation(Quaternion::identity());
        return;
    }
    const Transform* ct = cam->transform();
    const Vector3 want = ct->position() + ct->forward() * planeDistance_;
    if (rt->position() != want) rt->SetPosition(want);
    if (!(rt->rotation() == ct->rotation())) rt->SetRotation(ct->rotation());
    // World units per canvas unit: the view is twice orthographicSize high and the canvas h /
    // scale units. For size 5, h 1000 and scale 2, k is 0.02, and 500 units span the 10 world
    // units in view.
    const float k = 2.0f * cam->orthographicSize() * scale / h;
    const Vector3& s = rt->localScale();
    if (!Near(s.x, k) || !Near(s.y, k) || !Near(s.z, k)) rt->SetLocalScale({k, k, k});
}

void Canvas::ForceUpdateCanvases() {
    if (UiState* ui = CurrentUiState()) ui->Refresh();
}

}  // namespace engine
