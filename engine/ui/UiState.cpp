#include "engine/ui/UiState.h"

#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"
#include "engine/render/SkeletonDrawing.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

void RunLayoutRoots(Canvas* canvas, bool force);   // LayoutRebuilder.cpp

namespace {

template <class T>
T* Enabled(const GameObject* go) {
    for (size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!c->IsAlive() || c->IsPendingDestroy() || !c->enabled()) continue;
        if (T* t = ComponentCast<T>(c)) return t;
    }
    return nullptr;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t MixFloat(uint64_t h, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return Mix(h, bits);
}

int ModeRank(RenderMode m) { return m == RenderMode::ScreenSpaceOverlay ? 1 : 0; }

}  // namespace

Affine2D Affine2D::FromTransformLocal(const Transform& t) {
    const Vector3& p = t.localPosition();
    const Quaternion& q = t.localRotation();
    const Vector3& s = t.localScale();
    const float angle = 2.0f * std::atan2(q.z, q.w);   // the z turn of a flat UI transform
    const float cs = std::cos(angle), sn = std::sin(angle);
    Affine2D m;
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = p.x;
    m.ty = p.y;
    m.z = p.z;
    return m;
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.z = z + o.z;
    return r;
}

Affine2D Affine2D::Inverse() const {
    const float det = a * d - b * c;
    Affine2D r;
    if (std::fabs(det) < 1e-12f) {
        r.a = r.b = r.c = r.d = 0.0f;
        r.tx = r.ty = 0.0f;
        return r;
    }
    const float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.z = -z;
    return r;
}

bool Affine2D::operator==(const Affine2D& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty && z == o.z;
}

UiState* CurrentUiState() {
    World* w = World::Current();
    return w ? &w->Service<UiState>() : nullptr;
}

UiState::UiState(World& world) : world_(world) {
    RenderService& rs = world_.Service<RenderService>();
    preRenderId_ = rs.AddPreRender([this] { Refresh(); });
    passId_ = rs.AddScreenPass([this](RenderContext& c) { Draw(c); });
}

UiState::~UiState() {
    if (auto* rs = world_.FindService<RenderService>()) {
        rs->RemoveHook(preRenderId_);
        rs->RemoveHook(passId_);
    }
}

void UiState::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    MarkStructureChanged();
    MarkLayoutDirty();
}

void UiState::RemoveCanvas(Canvas* c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
    MarkStructureChanged();
}

void UiState::PlaceScreenCanvases() {
    for (Canvas* c : canvases_) {
        if (c->isRootCanvas()) c->UpdateScreenPlacement();
    }
}

void UiState::RunLayout(bool force) {
    if (!force && !layoutDirty_) return;
    layoutDirty_ = false;
    const std::vector<Canvas*> roots = canvases_;
    for (Canvas* c : roots) {
        if (c->IsAlive() && c->isRootCanvas()) RunLayoutRoots(c, force);
    }
}

void UiState::Refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    PlaceScreenCanvases();
    RunLayout(false);
    const uint64_t sig = Signature();
    if (sig != builtSignature_) {
        Rebuild();
        builtSignature_ = sig;
    }
    refreshing_ = false;
}

uint64_t UiState::Signature() const {
    uint64_t h = Mix(structureVersion_, transformVersion_);
    h = Mix(h, static_cast<uint64_t>(world_.Service<ScreenState>().version));
    for (const Canvas* c : canvases_) {
        if (!c->isRootCanvas() || c->renderMode() == RenderMode::ScreenSpaceOverlay) continue;
        // Cameras and the plain transforms above world canvases move without telling the UI.
        if (const Camera* cam = c->eventCamera()) {
            const Vector3 p = cam->transform()->position();
            h = MixFloat(MixFloat(MixFloat(h, p.x), p.y), cam->orthographicSize());
            h = Mix(h, cam->GetInstanceID());
        }
        const Vector3 p = c->transform()->position();
        const Vector3 s = c->transform()->lossyScale();
        const Quaternion q = c->transform()->rotation();
        h = MixFloat(MixFloat(MixFloat(MixFloat(MixFloat(h, p.x), p.y), s.x), s.y), q.z);
    }
    return h;
}

void UiState::Rebuild() {
    batches_.clear();
    nodes_.clear();
    groups_.clear();
    clips_.clear();
    for (Canvas* c : canvases_) {
        if (!c->IsAlive() || c->IsPendingDestroy() || !c->isRootCanvas() || !c->isActiveAndEnabled()) continue;
        Batch b;
        b.canvas = c;
        b.rootCanvas = c;
        b.mode = c->renderMode();
        b.sortingLayer = c->sortingLayerValue();
        b.sortingOrder = c->sortingOrder();
        b.creation = c->GetInstanceID();
        b.camera = c->eventCamera();
        batches_.push_back(std::move(b));
        // The root's world transform: its parents are plain transforms (or none).
        Affine2D parentWorld;
        std::vector<const Transform*> chain;
        for (const Transform* t = c->transform()->parent(); t != nullptr; t = t->parent()) chain.push_back(t);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) parentWorld = parentWorld * Affine2D::FromTransformLocal(**it);
        Flatten(c->gameObject(), parentWorld, static_cast<int>(batches_.size()) - 1, -1, -1, true);
    }
    std::stable_sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
        if (ModeRank(a.mode) != ModeRank(b.mode)) return ModeRank(a.mode) < ModeRank(b.mode);
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.creation < b.creation;
    });
}

void UiState::Flatten(GameObject* go, const Affine2D& parentWorld, int batch, int group, int clip, bool rootOfBatch) {
    if (!go->activeInHierarchy()) return;
    const Affine2D world = parentWorld * Affine2D::FromTransformLocal(*go->transform());
    if (!rootOfBatch) {
        Canvas* nested = Enabled<Canvas>(go);
        if (nested != nullptr && nested->overrideSorting()) {
            const Batch& outer = batches_[static_cast<size_t>(batch)];
            Batch b;
            b.canvas = nested;
            b.rootCanvas = outer.rootCanvas;
            b.mode = outer.mode;
            b.camera = outer.camera;
            b.sortingLayer = nested->sortingLayerValue();
            b.sortingOrder = nested->sortingOrder();
            b.creation = nested->GetInstanceID();
            batches_.push_back(std::move(b));
            batch = static_cast<int>(batches_.size()) - 1;
        }
    }
    if (CanvasGroup* g = Enabled<CanvasGroup>(go)) {
        groups_.push_back({g, group});
        group = static_cast<int>(groups_.size()) - 1;
    }
    Node n;
    n.object = go;
    n.rect = ComponentCast<RectTransform>(go->transform());
    n.graphic = Enabled<Graphic>(go);
    n.skeleton = go->GetComponent<SkeletonGraphic>();
    n.componentCount = go->ComponentCount();
    n.world = world;
    n.inverse = world.Inverse();
    n.group = group;
    n.clip = clip;
    Mask* mask = Enabled<Mask>(go);
    RectMask2D* rectMask = mask ? nullptr : Enabled<RectMask2D>(go);
    n.hiddenByMask = mask != nullptr && !mask->showMaskGraphic();
    int childClip = clip;
    if ((mask != nullptr || rectMask != nullptr) && n.rect != nullptr) {
        const Rect r = n.rect->rect();
        const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        const Batch& b = batches_[static_cast<size_t>(batch)];
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (int i = 0; i < 4; ++i) {
            const Vector2 w = world.Apply(corners[i]);
            Vector2 s = w;
            if (b.mode != RenderMode::ScreenSpaceOverlay && b.camera) {
                const Vector3 sp = b.camera->WorldToScreenPoint({w.x, w.y, world.z});
                s = {sp.x, sp.y};
            }
            if (i == 0 || s.x < x0) x0 = s.x;
            if (i == 0 || s.y < y0) y0 = s.y;
            if (i == 0 || s.x > x1) x1 = s.x;
            if (i == 0 || s.y > y1) y1 = s.y;
        }
        Rect screen = Rect::MinMax(x0, y0, x1, y1);
        if (clip >= 0) {
            const Rect& outer = clips_[static_cast<size_t>(clip)].screenRect;
            const float ix0 = std::max(screen.xMin(), outer.xMin()), iy0 = std::max(screen.yMin(), outer.yMin());
            const float ix1 = std::min(screen.xMax(), outer.xMax()), iy1 = std::min(screen.yMax(), outer.yMax());
            screen = Rect(ix0, iy0, std::max(0.0f, ix1 - ix0), std::max(0.0f, iy1 - iy0));
        }
        clips_.push_back({screen});
        childClip = static_cast<int>(clips_.size()) - 1;
    }
    nodes_.push_back(n);
    batches_[static_cast<size_t>(batch)].nodes.push_back(static_cast<int>(nodes_.size()) - 1);
    for (size_t i = 0; i < go->ChildCount(); ++i) Flatten(go->ChildAt(i), world, batch, group, childClip, false);
}

void UiState::DrawSkeleton(RenderContext& context, Node& n, float alpha) {
    // Skeletons know nothing of the UI: one added to a drawn object shows as its components change.
    GameObject* go = n.object.get();
    if (go->ComponentCount() != n.componentCount) {
        n.skeleton = go->GetComponent<SkeletonGraphic>();
        n.componentCount = go->ComponentCount();
    }
    const SkeletonGraphic* skeleton = n.skeleton.get();
    if (skeleton == nullptr || !skeleton->isActiveAndEnabled() || !skeleton->valid()) return;
    const float units = skeleton->canvasUnitsPerUnit();
    const Affine2D& world = n.world;
    SkeletonDrawing::Draw(
        context, *skeleton, [&](Vector2 p) { return Graphic::ToScreen(context, world, p * units); }, alpha);
}

bool UiState::ScreenToWorld(const Batch& batch, Vector2 screen, Vector2& worldOut) const {
    if (batch.mode == RenderMode::ScreenSpaceOverlay) {
        worldOut = screen;
        return true;
    }
    const Camera* cam = batch.camera.get();
    if (cam == nullptr) return false;
    const Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    worldOut = {w.x, w.y};
    return true;
}

float UiState::GroupAlpha(int group) const {
    float alpha = 1.0f;
    for (int g = group; g >= 0; g = groups_[static_cast<size_t>(g)].parent) {
        const CanvasGroup* cg = groups_[static_cast<size_t>(g)].group;
        alpha *= cg->alpha();
        if (cg->ignoreParentGroups()) break;
    }
    return alpha;
}

bool UiState::GroupBlocksRaycasts(int group) const {
    for (int g = group; g >= 0; g = groups_[static_cast<size_t>(g)].parent) {
        const CanvasGroup* cg = groups_[static_cast<size_t>(g)].group;
        if (!cg->blocksRaycasts()) return false;
        if (cg->ignoreParentGroups()) break;
    }
    return true;
}

bool UiState::GroupInteractable(int group) const {
    for (int g = group; g >= 0; g = groups_[static_cast<size_t>(g)].parent) {
        const CanvasGroup* cg = groups_[static_cast<size_t>(g)].group;
        if (!cg->interactable()) return false;
        if (cg->ignoreParentGroups()) break;
    }
    return true;
}

void UiState::Draw(RenderContext& context) {
    Refresh();
    for (const Batch& b : batches_) {
        if (!b.canvas) continue;
        if (b.mode == RenderMode::ScreenSpaceOverlay) {
            context.SetProjection(ScreenProjection::Pixels());
        } else if (b.camera) {
            context.SetProjection(ScreenProjection::ForCamera(*b.camera, context.width(), context.height()));
        } else {
            continue;
        }
        int appliedClip = -1;
        for (int index : b.nodes) {
            Node& n = nodes_[static_cast<size_t>(index)];
            GameObject* go = n.object.get();
            if (go == nullptr) continue;
            if (n.clip != appliedClip) {
                if (appliedClip >= 0) context.PopClip();
                if (n.clip >= 0) context.PushClip(clips_[static_cast<size_t>(n.clip)].screenRect);
                appliedClip = n.clip;
            }
            const float alpha = GroupAlpha(n.group);
            if (alpha <= 0.0f) continue;
            if (n.graphic != nullptr && !n.hiddenByMask) {
                const Color tint = n.graphic->color() * n.graphic->fadeColor();
                n.graphic->DrawGraphic(context, tint.WithAlpha(tint.a * alpha), n.world);
            }
            DrawSkeleton(context, n, alpha);
        }
        if (appliedClip >= 0) context.PopClip();
    }
    context.SetProjection(ScreenProjection::Pixels());
}

}  // namespace engine
