#include "engine/ui/UiState.h"

#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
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
#include <cassert>
#include <cmath>
#include <cstring>

namespace engine {

void RunLayoutRoots(Canvas* canvas, bool force);   // LayoutRebuilder.cpp

namespace {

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

// How far ahead the loops over nodes ask for the memory they will read, and how much of it.
constexpr size_t DRAW_LOOKAHEAD = 3;
constexpr size_t PLACE_LOOKAHEAD = 3;
constexpr int NODE_LINES = 3;
constexpr size_t BATCH_LOOKAHEAD = 2;
constexpr int BATCH_LINES = 2;
constexpr int TRANSFORM_LINES = 4;   // the pose and the world version lie past the component's own fields
constexpr int NEXT_ROOT_LINES = 6;
constexpr size_t REFRESH_LOOKAHEAD = 2;
constexpr int CANVAS_LINES = 4;
constexpr size_t CACHE_LINE = 64;
constexpr size_t SCREEN_CANVASES_ROOM = 16;
constexpr size_t ROOT_CAMERAS_ROOM = 8;
constexpr size_t BATCH_KEYS_ROOM = 16;   // a root's batches: its own and its nested canvases that sort themselves

void Prefetch(const void* p, int lines) { PrefetchBytes(p, static_cast<size_t>(lines) * CACHE_LINE); }

}  // namespace

Affine2D Affine2D::FromTransformLocal(const Transform& t) {
    const Vector3& p = t.localPosition();
    const Quaternion& q = t.localRotation();
    const Vector3& s = t.localScale();
    // The z turn of a flat UI transform; most are not turned, and their exact cos 1, sin 0 needs no trig.
    float cs = 1.0f;
    float sn = 0.0f;
    if (q.z != 0.0f || !(q.w > 0.0f)) {
        const float angle = 2.0f * std::atan2(q.z, q.w);
        cs = std::cos(angle);
        sn = std::sin(angle);
    }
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
    batchKeys_.reserve(BATCH_KEYS_ROOM);
    screenCanvases_.reserve(SCREEN_CANVASES_ROOM);
    rootCameras_.reserve(ROOT_CAMERAS_ROOM);
    RenderService& rs = world_.Service<RenderService>();
    preRenderId_ = rs.AddPreRender([this] { RefreshLayout(); });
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
    ++canvasesVersion_;
    MarkStructureChanged(c->gameObject());
    // Its tree now holds the canvases below it that were roots: the outermost canvas lays them out.
    MarkLayoutDirty(c->gameObject());
}

void UiState::RemoveCanvas(Canvas* c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
    ++canvasesVersion_;
    MarkStructureChanged(c->gameObject());
}

void UiState::MarkStructureChanged(const GameObject* where) {
    ++marks_;
    ++structureMarks_;
    if (Canvas* root = Canvas::OutermostAbove(where)) root->structureDirty_ = true;
}

// Clips are few: every root's are worked out again rather than looking for the root of each rect.
void UiState::MarkTransformChanged() {
    ++marks_;
    rectsChanged_ = true;
}

// Outside every canvas a change reaches only the canvases below it (rects are worked out from the
// parent down, and layout runs inside canvas trees); a large subtree marks every canvas instead.
void UiState::MarkLayoutDirty(const GameObject* where) {
    if (Canvas* root = Canvas::OutermostAbove(where)) {
        root->layoutDirty_ = true;
        someCanvasLayoutDirty_ = true;
        return;
    }
    int budget = MARK_WALK_BUDGET;
    bool marked = false;
    if (where == nullptr || !MarkCanvasesIn(where, marked, budget)) {
        MarkLayoutDirty();
        return;
    }
    if (marked) someCanvasLayoutDirty_ = true;
}

// The outermost canvas of each nest there is a root and lays out the rest. False when the subtree
// is larger than the budget.
bool UiState::MarkCanvasesIn(const GameObject* go, bool& marked, int& budget) {
    if (--budget < 0) return false;
    for (size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (c->IsPendingDestroy() || !c->IsAlive() || !c->enabled()) continue;
        if (auto* canvas = ComponentCast<Canvas>(c)) {
            canvas->layoutDirty_ = true;
            marked = true;
        }
    }
    for (size_t i = 0; i < go->ChildCount(); ++i) {
        if (!MarkCanvasesIn(go->ChildAt(i), marked, budget)) return false;
    }
    return true;
}

// World canvases are placed by their transforms. The screen canvases are few among many world
// ones (a bar on every monster): they are listed when a canvas comes or goes or changes its mode.
void UiState::PlaceScreenCanvases() {
    if (screenListCanvases_ != canvasesVersion_ || screenListStructure_ != structureVersion_) {
        screenCanvases_.clear();
        for (Canvas* c : canvases_) {
            if (c->renderMode() != RenderMode::WorldSpace) screenCanvases_.push_back(c);
        }
        screenListCanvases_ = canvasesVersion_;
        screenListStructure_ = structureVersion_;
    }
    for (Canvas* c : screenCanvases_) {
        if (c->isRootCanvas()) c->UpdateScreenPlacement();
    }
}

// Only the canvases a change was marked in are laid out again, unless all are.
// A root canvas whose tree had objects made, moved or destroyed runs too (the tree an object left).
void UiState::RunLayout(bool force) {
    const uint64_t hierarchy = GameObject::hierarchyStamp();
    if (!force && !layoutDirty_ && !someCanvasLayoutDirty_ && hierarchy == laidOutHierarchy_) return;
    const bool all = force || layoutDirty_;
    layoutDirty_ = false;
    someCanvasLayoutDirty_ = false;
    laidOutHierarchy_ = hierarchy;
    // A copy, as layout may add or drop canvases; kept for the next pass unless a layout leads back here.
    static thread_local RecycledVector<Canvas*> kept;
    static thread_local int depth = 0;
    RecycledVector<Canvas*> nested;
    RecycledVector<Canvas*>& roots = depth == 0 ? kept : nested;
    // Room for twice as many: canvases come one by one as units are made, and assign grows to fit.
    if (roots.capacity() < canvases_.size()) roots.reserve(canvases_.size() * 2);
    roots.assign(canvases_.begin(), canvases_.end());
    ++depth;
    for (Canvas* c : roots) {
        if (!c->IsAlive()) continue;
        const uint64_t subtree = c->gameObject()->subtreeVersion();
        if (!(all || c->layoutDirty_ || subtree != c->laidOutSubtree_) || !c->isRootCanvas()) continue;
        // Cleared first: what the pass itself changes is laid out again next time, as before.
        c->layoutDirty_ = false;
        c->laidOutSubtree_ = subtree;
        RunLayoutRoots(c, force);
    }
    --depth;
    if (depth == 0) roots.clear();
}

void UiState::RefreshLayout() {
    if (refreshing_) return;
    refreshing_ = true;
    PlaceScreenCanvases();
    RunLayout(false);
    refreshing_ = false;
}

Camera* UiState::CameraOf(const Canvas& canvas) const {
    if (canvas.renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = canvas.worldCamera()) return c;
    return mainCamera_;
}

// Everything a flattened copy is made from moves one of these when it changes; cameras move and
// resize without telling anyone, so their poses are mixed in too.
uint64_t UiState::ChangeKey() {
    uint64_t h = Mix(structureVersion_, marks_);
    h = Mix(h, Transform::changeStamp());
    h = Mix(h, GameObject::hierarchyStamp());
    h = Mix(h, Component::stateStamp());
    h = Mix(h, static_cast<uint64_t>(world_.Service<ScreenState>().version));
    h = Mix(h, mainCamera_ != nullptr ? mainCamera_->GetInstanceID() : 0);
    for (const Ref<Camera>& ref : rootCameras_) {
        const Camera* cam = ref.get();
        if (cam == nullptr) continue;
        h = Mix(h, cam->transform()->worldVersion());
        h = MixFloat(h, cam->orthographicSize());
    }
    return h;
}

// The roots' cameras in root order, each once per run of roots that share it. A root's camera
// changes only when it is flattened, and the roots only when they are looked at.
void UiState::ListRootCameras() {
    rootCameras_.clear();
    const Camera* last = nullptr;
    for (const Root& r : roots_) {
        const Camera* cam = r.camera.get();
        if (cam == nullptr || cam == last) continue;
        last = cam;
        rootCameras_.push_back(r.camera);
    }
}

void UiState::Refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    PlaceScreenCanvases();
    RunLayout(false);
    mainCamera_ = Camera::main();
    const uint64_t key = ChangeKey();
    if (refreshedOnce_ && key == refreshedKey_) {
        refreshing_ = false;
        return;
    }
    bool reorder = false;
    const RootsKey rootsKey{canvasesVersion_, GameObject::hierarchyStamp(), Canvas::enableStamp(), Component::stateStamp()};
    const bool rootsKeyHeld = rootsKey == rootsKey_;
    if (!rootsKeyHeld && RootsChanged()) {
        RebuildRoots();
        reorder = true;
    }
    rootsKey_ = rootsKey;
    const bool everything = builtStructure_ != structureVersion_;
    builtStructure_ = structureVersion_;
    const int screenVersion = world_.Service<ScreenState>().version;
    // Nothing a root's tree is flattened again for has changed since the roots were last looked
    // at: no object made, moved, destroyed or switched, no canvas switched, nothing marked, the
    // same main camera. Every root's canvas is then there, and only poses can have changed.
    if (rootsKeyHeld && !everything && treesChecked_ && structureMarks_ == checkedStructureMarks_ && mainCamera_ == checkedMain_) {
        PlaceRoots(screenVersion);
    } else {
        CheckRoots(everything, screenVersion, reorder);
    }
    rectsChanged_ = false;
    if (reorder) BuildOrder();
    if (!nodesListed_) ListNodes();
    refreshedKey_ = ChangeKey();
    refreshedOnce_ = true;
    refreshing_ = false;
}

// Each root is flattened again if its tree changed, and placed again otherwise.
void UiState::CheckRoots(bool everything, int screenVersion, bool& reorder) {
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (i + REFRESH_LOOKAHEAD < roots_.size()) {
            // The roots' canvases and nodes live apart: the next ones are fetched while this one is looked at.
            const Root& ahead = roots_[i + REFRESH_LOOKAHEAD];
            Prefetch(ahead.canvas.rawPointer(), CANVAS_LINES);
            // A listed root's nodes are fetched by the placing before it.
            if (!nodesListed_ && !ahead.nodes.empty()) Prefetch(ahead.nodes.data(), NEXT_ROOT_LINES);
        }
        Root& r = roots_[i];
        Canvas* canvas = r.canvas.get();
        r.live = canvas != nullptr;
        if (canvas == nullptr) continue;
        Camera* cam = CameraOf(*canvas);
        if (everything || !r.flattened || canvas->structureDirty_ || r.flattenedSubtree != canvas->gameObject()->subtreeVersion() ||
            r.mode != canvas->renderMode() || r.camera.get() != cam) {
            KeepBatchKeys(r);
            Flatten(r);
            nodesListed_ = false;
            // The draw order holds while the root's batches and what they sort by stay.
            reorder = reorder || !SameBatchKeys(r);
            continue;
        }
        const Node* const* ahead = nodesListed_ ? placeOrder_.data() + placeStarts_[i] : nullptr;
        PlaceRoot(r, cam, screenVersion, ahead, placeOrder_.data() + placeOrder_.size());
    }
    ListRootCameras();
    treesChecked_ = true;
    checkedStructureMarks_ = structureMarks_;
    checkedMain_ = mainCamera_;
}

// Every root as it was flattened, its canvas there: only the poses are looked at.
void UiState::PlaceRoots(int screenVersion) {
    assert(nodesListed_);
    const Node* const* end = placeOrder_.data() + placeOrder_.size();
    for (size_t i = 0; i < roots_.size(); ++i) {
        Root& r = roots_[i];
        if (r.live) PlaceRoot(r, r.camera.get(), screenVersion, placeOrder_.data() + placeStarts_[i], end);
    }
}

void UiState::PlaceRoot(Root& r, const Camera* cam, int screenVersion, const Node* const* ahead,
                        const Node* const* aheadEnd) {
    const bool moved = Place(r, ahead, aheadEnd);
    // Clips come only with a flattening, which works them out.
    if (r.clips.empty()) return;
    const bool cameraMoved = cam != nullptr && (cam->transform()->worldVersion() != r.cameraVersion ||
                                                cam->orthographicSize() != r.cameraSize);
    if (moved || cameraMoved || rectsChanged_ || r.screenVersion != screenVersion) PlaceClips(r);
}

namespace {
size_t ObjectSlot(const GameObject* go, size_t mask) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(go) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
}
}  // namespace

bool UiState::HoldsListedCanvas(const GameObject* go) const {
    const size_t mask = canvasObjects_.size() - 1;
    for (size_t i = ObjectSlot(go, mask);; i = (i + 1) & mask) {
        if (canvasObjects_[i] == go) return true;
        if (canvasObjects_[i] == nullptr) return false;
    }
}

// As FindParentCanvas: the nearest object above with an enabled canvas as its first; objects that
// hold no listed canvas have none enabled, and their components (a monster's many) are not looked at.
bool UiState::IsRootAmongListed(const Canvas& canvas) {
    if (canvasObjectsVersion_ != canvasesVersion_) {
        size_t room = 16;
        while (room < canvases_.size() * 2) room *= 2;
        canvasObjects_.assign(room, nullptr);
        for (const Canvas* c : canvases_) {
            const GameObject* go = c->gameObject();
            size_t i = ObjectSlot(go, room - 1);
            while (canvasObjects_[i] != nullptr && canvasObjects_[i] != go) i = (i + 1) & (room - 1);
            canvasObjects_[i] = go;
        }
        canvasObjectsVersion_ = canvasesVersion_;
    }
    for (const GameObject* p = canvas.gameObject()->parent(); p != nullptr; p = p->parent()) {
        if (!HoldsListedCanvas(p)) continue;
        if (const Canvas* above = p->GetComponent<Canvas>(); above != nullptr && above->enabled()) return false;
    }
    return true;
}

bool UiState::RootsChanged() {
    rootsNow_.clear();
    for (Canvas* c : canvases_) {
        if (!c->IsAlive() || c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
        assert(IsRootAmongListed(*c) == c->isRootCanvas());
        if (!IsRootAmongListed(*c)) continue;
        rootsNow_.push_back(c);
    }
    if (rootsNow_.size() != roots_.size()) return true;
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (!roots_[i].canvas || roots_[i].canvasId != rootsNow_[i]->GetInstanceID()) return true;
    }
    return false;
}

// The records of roots still there are kept as they are (flattened again only if their trees
// changed); a new root takes the record of one gone, with its room.
void UiState::RebuildRoots() {
    nextRoots_.clear();
    for (Canvas* c : rootsNow_) {
        const uint64_t id = c->GetInstanceID();
        auto it = std::find_if(roots_.begin(), roots_.end(), [id](const Root& r) { return r.canvasId == id; });
        if (it != roots_.end() && it->canvas) {
            nextRoots_.push_back(std::move(*it));
            it->canvasId = 0;
            it->taken = true;
            continue;
        }
        if (!spareRoots_.empty()) {
            nextRoots_.push_back(std::move(spareRoots_.back()));
            spareRoots_.pop_back();
        } else {
            nextRoots_.emplace_back();
        }
        Root& fresh = nextRoots_.back();
        fresh.canvas = c;
        fresh.canvasId = id;
        fresh.flattened = false;
        fresh.taken = false;
    }
    for (Root& r : roots_) {
        if (r.taken) continue;
        r.canvas = nullptr;
        r.canvasId = 0;
        spareRoots_.push_back(std::move(r));
    }
    roots_.swap(nextRoots_);
    nextRoots_.clear();
    nodesListed_ = false;
}

Affine2D UiState::ParentWorld(const Transform& canvasTransform) {
    Affine2D parentWorld;
    chain_.clear();
    for (const Transform* t = canvasTransform.parent(); t != nullptr; t = t->parent()) chain_.push_back(t);
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        parentWorld = parentWorld * Affine2D::FromTransformLocal(**it);
    }
    return parentWorld;
}

void UiState::KeepBatchKeys(const Root& root) {
    batchKeys_.clear();
    for (const Batch& b : root.batches) batchKeys_.push_back({b.mode, b.sortingLayer, b.sortingOrder, b.creation});
}

bool UiState::SameBatchKeys(const Root& root) const {
    if (batchKeys_.size() != root.batches.size()) return false;
    for (size_t i = 0; i < batchKeys_.size(); ++i) {
        const Batch& b = root.batches[i];
        if (!(batchKeys_[i] == BatchKey{b.mode, b.sortingLayer, b.sortingOrder, b.creation})) return false;
    }
    return true;
}

UiState::Batch& UiState::AddBatch(Root& root) {
    Batch& b = root.batches.emplace_back();
    if (!spareNodeLists_.empty()) {
        b.nodes = std::move(spareNodeLists_.back());
        spareNodeLists_.pop_back();
    }
    return b;
}

namespace {
bool DrawsBefore(const UiState::Batch& a, const UiState::Batch& b) {
    if (ModeRank(a.mode) != ModeRank(b.mode)) return ModeRank(a.mode) < ModeRank(b.mode);
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.creation < b.creation;
}
}  // namespace

void UiState::Flatten(Root& root) {
    Canvas* c = root.canvas.get();
    for (Batch& b : root.batches) {
        b.nodes.clear();
        spareNodeLists_.push_back(std::move(b.nodes));
    }
    root.batches.clear();
    root.nodes.clear();
    root.groups.clear();
    root.clips.clear();
    c->structureDirty_ = false;
    root.flattened = true;
    root.flattenedSubtree = c->gameObject()->subtreeVersion();
    root.mode = c->renderMode();
    root.camera = CameraOf(*c);
    if (const Camera* cam = root.camera.get()) {
        root.cameraVersion = cam->transform()->worldVersion();
        root.cameraSize = cam->orthographicSize();
    }
    root.screenVersion = world_.Service<ScreenState>().version;
    Batch& b = AddBatch(root);
    b.canvas = c;
    b.mode = root.mode;
    b.sortingLayer = c->sortingLayerValue();
    b.sortingOrder = c->sortingOrder();
    b.creation = c->GetInstanceID();
    b.camera = root.camera;
    // The root's world transform: its parents are plain transforms (or none).
    root.parentWorld = ParentWorld(*c->transform());
    FlattenObject(root, c->gameObject(), -1, 0, -1, -1, true);
    // Creation numbers differ between canvases, so the order is total and any sort gives it.
    std::sort(root.batches.begin(), root.batches.end(), DrawsBefore);
}

namespace {
// The first enabled component of each kind the flattening looks at, in one pass over the object's,
// and the first figure, enabled or not (it is looked at again as it draws).
struct NodeComponents {
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    RectMask2D* rectMask = nullptr;
    SkeletonGraphic* skeleton = nullptr;

    explicit NodeComponents(const GameObject* go) {
        for (size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (!c->IsAlive() || c->IsPendingDestroy()) continue;
            if (skeleton == nullptr) skeleton = ComponentCast<SkeletonGraphic>(c);
            if (!c->enabled()) continue;
            if (canvas == nullptr) canvas = ComponentCast<Canvas>(c);
            if (group == nullptr) group = ComponentCast<CanvasGroup>(c);
            if (graphic == nullptr) graphic = ComponentCast<Graphic>(c);
            if (mask == nullptr) mask = ComponentCast<Mask>(c);
            if (rectMask == nullptr) rectMask = ComponentCast<RectMask2D>(c);
        }
    }
};
}  // namespace

void UiState::FlattenObject(Root& root, GameObject* go, int parent, int batch, int group, int clip, bool rootOfBatch) {
    if (!go->activeInHierarchy()) return;
    const Affine2D& parentWorld = parent >= 0 ? root.nodes[static_cast<size_t>(parent)].world : root.parentWorld;
    const Affine2D world = parentWorld * Affine2D::FromTransformLocal(*go->transform());
    const NodeComponents found(go);
    if (!rootOfBatch) {
        Canvas* nested = found.canvas;
        if (nested != nullptr && nested->overrideSorting()) {
            Batch& b = AddBatch(root);
            b.canvas = nested;
            b.mode = root.mode;
            b.camera = root.camera;
            b.sortingLayer = nested->sortingLayerValue();
            b.sortingOrder = nested->sortingOrder();
            b.creation = nested->GetInstanceID();
            batch = static_cast<int>(root.batches.size()) - 1;
        }
    }
    if (CanvasGroup* g = found.group) {
        root.groups.push_back({g, group});
        group = static_cast<int>(root.groups.size()) - 1;
    }
    const int index = static_cast<int>(root.nodes.size());
    Node& n = root.nodes.emplace_back();
    n.object = go;
    n.transform = go->transform();
    n.rect = ComponentCast<RectTransform>(go->transform());
    n.graphic = found.graphic;
    n.graphicBytes = found.graphic != nullptr ? static_cast<uint32_t>(found.graphic->drawnBytes()) : 0;
    n.skeleton = found.skeleton;
    n.hasSkeleton = n.skeleton.get() != nullptr;
    n.world = world;
    n.placedVersion = go->transform()->worldVersion();
    n.inverseKept = false;
    n.parent = parent;
    n.group = group;
    n.clip = clip;
    Mask* mask = found.mask;
    RectMask2D* rectMask = mask ? nullptr : found.rectMask;
    n.hiddenByMask = mask != nullptr && !mask->showMaskGraphic();
    int childClip = clip;
    if ((mask != nullptr || rectMask != nullptr) && n.rect != nullptr) {
        ClipRecord record;
        record.node = index;
        record.outer = clip;
        record.screenRect = ClipRect(root, n, record);
        root.clips.push_back(record);
        childClip = static_cast<int>(root.clips.size()) - 1;
    }
    root.batches[static_cast<size_t>(batch)].nodes.push_back(index);
    for (size_t i = 0; i < go->ChildCount(); ++i) {
        FlattenObject(root, go->ChildAt(i), index, batch, group, childClip, false);
    }
}

// The masking node's rect on the screen, inside the clip it lies in.
Rect UiState::ClipRect(const Root& root, const Node& n, const ClipRecord& clip) {
    const Rect r = n.rect->rect();
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    const Affine2D& world = n.world;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2 w = world.Apply(corners[i]);
        Vector2 s = w;
        if (root.mode != RenderMode::ScreenSpaceOverlay && root.camera) {
            const Vector3 sp = root.camera->WorldToScreenPoint({w.x, w.y, world.z});
            s = {sp.x, sp.y};
        }
        if (i == 0 || s.x < x0) x0 = s.x;
        if (i == 0 || s.y < y0) y0 = s.y;
        if (i == 0 || s.x > x1) x1 = s.x;
        if (i == 0 || s.y > y1) y1 = s.y;
    }
    Rect screen = Rect::MinMax(x0, y0, x1, y1);
    if (clip.outer >= 0) {
        const Rect& outer = root.clips[static_cast<size_t>(clip.outer)].screenRect;
        const float ix0 = std::max(screen.xMin(), outer.xMin()), iy0 = std::max(screen.yMin(), outer.yMin());
        const float ix1 = std::min(screen.xMax(), outer.xMax()), iy1 = std::min(screen.yMax(), outer.yMax());
        screen = Rect(ix0, iy0, std::max(0.0f, ix1 - ix0), std::max(0.0f, iy1 - iy0));
    }
    return screen;
}

// The same arithmetic as the flattening, in the same order, for the objects whose world pose may
// have changed: a transform's world version moves with its own pose and every parent's, and
// parents come before their children. Only for a tree unchanged since it was flattened: an object
// destroyed or taken out of it changes its subtree version from the call on, so every node's
// object is there.
bool UiState::Place(Root& root, const Node* const* ahead, const Node* const* aheadEnd) {
    bool moved = false;
    const size_t count = root.nodes.size();
    const size_t listedAhead = ahead != nullptr ? static_cast<size_t>(aheadEnd - ahead) : 0;
    for (size_t k = 0; k < count; ++k) {
        if (ahead != nullptr) {
            // Nodes of the roots that follow too: a bar on a monster has only a few.
            if (k + 2 * PLACE_LOOKAHEAD < listedAhead) Prefetch(ahead[k + 2 * PLACE_LOOKAHEAD], NODE_LINES);
            if (k + PLACE_LOOKAHEAD < listedAhead) {
                const Node& next = *ahead[k + PLACE_LOOKAHEAD];
                Prefetch(next.transform, TRANSFORM_LINES);
                // A root canvas's pose is read up through the transform above it.
                if (next.parent < 0) PrefetchBytes(next.aboveTransform, sizeof(Transform));
            }
        } else if (k + PLACE_LOOKAHEAD < count) {
            Prefetch(root.nodes[k + PLACE_LOOKAHEAD].transform, TRANSFORM_LINES);
        }
        Node& n = root.nodes[k];
        const Transform* t = n.transform;
        // A node's parent node is its parent transform, read just before it: the read needs no walk up.
        assert(n.parent < 0 || root.nodes[static_cast<size_t>(n.parent)].transform == t->parent());
        const uint64_t version = n.parent >= 0 ? t->worldVersionBelowRead() : t->worldVersion();
        if (version == n.placedVersion) continue;
        if (n.parent < 0) {
            // The root's object is the canvas's: there as long as the tree is.
            assert(root.canvas->transform() == t);
            root.parentWorld = ParentWorld(*t);
            n.aboveTransform = chain_.empty() ? nullptr : chain_.front();
        }
        const Affine2D& parentWorld = n.parent >= 0 ? root.nodes[static_cast<size_t>(n.parent)].world : root.parentWorld;
        n.world = parentWorld * Affine2D::FromTransformLocal(*t);
        n.inverseKept = false;
        n.placedVersion = version;
        moved = true;
    }
    return moved;
}

// Outer clips come before inner ones.
void UiState::PlaceClips(Root& root) {
    root.screenVersion = world_.Service<ScreenState>().version;
    if (const Camera* cam = root.camera.get()) {
        root.cameraVersion = cam->transform()->worldVersion();
        root.cameraSize = cam->orthographicSize();
    }
    for (ClipRecord& clip : root.clips) {
        const Node& n = root.nodes[static_cast<size_t>(clip.node)];
        if (n.object) clip.screenRect = ClipRect(root, n, clip);
    }
}

void UiState::BuildOrder() {
    nodesListed_ = false;
    order_.clear();
    for (size_t r = 0; r < roots_.size(); ++r) {
        for (size_t b = 0; b < roots_[r].batches.size(); ++b) order_.push_back({static_cast<int>(r), static_cast<int>(b)});
    }
    std::sort(order_.begin(), order_.end(), [this](const DrawEntry& x, const DrawEntry& y) {
        return DrawsBefore(roots_[static_cast<size_t>(x.root)].batches[static_cast<size_t>(x.batch)],
                           roots_[static_cast<size_t>(y.root)].batches[static_cast<size_t>(y.batch)]);
    });
}

void UiState::ListNodes() {
    placeOrder_.clear();
    placeStarts_.clear();
    for (const Root& r : roots_) {
        placeStarts_.push_back(static_cast<uint32_t>(placeOrder_.size()));
        for (const Node& n : r.nodes) placeOrder_.push_back(&n);
    }
    drawNodes_.clear();
    drawStarts_.clear();
    for (const DrawEntry& e : order_) {
        drawStarts_.push_back(static_cast<uint32_t>(drawNodes_.size()));
        Root& r = roots_[static_cast<size_t>(e.root)];
        for (const int index : r.batches[static_cast<size_t>(e.batch)].nodes) {
            drawNodes_.push_back(&r.nodes[static_cast<size_t>(index)]);
        }
    }
    drawStarts_.push_back(static_cast<uint32_t>(drawNodes_.size()));
    nodesListed_ = true;
}

const UiState::Root* UiState::RootOf(const Canvas* canvas) {
    Refresh();
    if (canvas == nullptr) return nullptr;
    const uint64_t id = canvas->GetInstanceID();
    for (const Root& r : roots_) {
        if (r.canvasId == id && r.canvas) return &r;
    }
    return nullptr;
}

void UiState::DrawSkeleton(RenderContext& context, Node& n, float alpha) {
    // A component added or destroyed changes the object's subtree version, so the tree is flattened
    // again and the node looks its skeleton up anew.
    const SkeletonGraphic* skeleton = n.skeleton.get();
    if (skeleton == nullptr || !skeleton->isActiveAndEnabled() || !skeleton->valid()) return;
    const float units = skeleton->canvasUnitsPerUnit();
    const Affine2D& world = n.world;
    SkeletonDrawing::Draw(
        context, *skeleton, [&](Vector2 p) { return Graphic::ToScreen(context, world, p * units); }, alpha);
}

bool UiState::ScreenToWorld(const Batch& batch, Vector2 screen, Vector2& worldOut) {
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

float UiState::GroupAlpha(const Root& root, int group) {
    float alpha = 1.0f;
    for (int g = group; g >= 0; g = root.groups[static_cast<size_t>(g)].parent) {
        const CanvasGroup* cg = root.groups[static_cast<size_t>(g)].group;
        alpha *= cg->alpha();
        if (cg->ignoreParentGroups()) break;
    }
    return alpha;
}

bool UiState::GroupBlocksRaycasts(const Root& root, int group) {
    for (int g = group; g >= 0; g = root.groups[static_cast<size_t>(g)].parent) {
        const CanvasGroup* cg = root.groups[static_cast<size_t>(g)].group;
        if (!cg->blocksRaycasts()) return false;
        if (cg->ignoreParentGroups()) break;
    }
    return true;
}

bool UiState::GroupInteractable(const Root& root, int group) {
    for (int g = group; g >= 0; g = root.groups[static_cast<size_t>(g)].parent) {
        const CanvasGroup* cg = root.groups[static_cast<size_t>(g)].group;
        if (!cg->interactable()) return false;
        if (cg->ignoreParentGroups()) break;
    }
    return true;
}

void UiState::Draw(RenderContext& context) {
    Refresh();
    // Nothing moves a camera while the canvases draw, and graphics draw with the projection they
    // are given: one projection per camera in a row of batches, set once for the row.
    const Camera* projected = nullptr;
    const Camera* applied = nullptr;   // the camera whose projection the context has; nullptr: pixels
    bool appliedOnce = false;
    ScreenProjection cameraProjection;
    if (!nodesListed_) ListNodes();
    const size_t listed = drawNodes_.size();
    for (size_t o = 0; o < order_.size(); ++o) {
        const DrawEntry& e = order_[o];
        if (o + BATCH_LOOKAHEAD < order_.size()) {
            // Each root's batches live apart from the roots.
            const DrawEntry& ahead = order_[o + BATCH_LOOKAHEAD];
            Prefetch(&roots_[static_cast<size_t>(ahead.root)].batches[static_cast<size_t>(ahead.batch)], BATCH_LINES);
        }
        Root& root = roots_[static_cast<size_t>(e.root)];
        // A live root's canvases are there: one destroyed or switched off has its tree flattened again.
        if (!root.live) continue;
        const Batch& b = root.batches[static_cast<size_t>(e.batch)];
        const Camera* camera = nullptr;
        if (b.mode != RenderMode::ScreenSpaceOverlay) {
            camera = b.camera.get();
            if (camera == nullptr) continue;
        }
        if (!appliedOnce || camera != applied) {
            if (camera == nullptr) {
                context.SetProjection(ScreenProjection::Pixels());
            } else {
                if (camera != projected) {
                    cameraProjection = ScreenProjection::ForCamera(*camera, context.width(), context.height());
                    projected = camera;
                }
                context.SetProjection(cameraProjection);
            }
            applied = camera;
            appliedOnce = true;
        }
        // Every node's object is there: one destroyed or taken out has the tree flattened again.
        int appliedClip = -1;
        const size_t first = drawStarts_[o];
        const size_t count = drawStarts_[o + 1] - first;
        for (size_t k = 0; k < count; ++k) {
            // The nodes and their graphics live apart, a batch often has only a few: the next ones,
            // in this batch or the following, are fetched while this one draws.
            const size_t at = first + k;
            if (at + 2 * DRAW_LOOKAHEAD < listed) Prefetch(drawNodes_[at + 2 * DRAW_LOOKAHEAD], NODE_LINES);
            if (at + DRAW_LOOKAHEAD < listed) {
                const Node& ahead = *drawNodes_[at + DRAW_LOOKAHEAD];
                if (ahead.graphic != nullptr) PrefetchBytes(ahead.graphic, ahead.graphicBytes);
                if (ahead.rect != nullptr) PrefetchBytes(ahead.rect, sizeof(RectTransform));
            }
            Node& n = *drawNodes_[at];
            if (n.clip != appliedClip) {
                if (appliedClip >= 0) context.PopClip();
                if (n.clip >= 0) context.PushClip(root.clips[static_cast<size_t>(n.clip)].screenRect);
                appliedClip = n.clip;
            }
            const float alpha = GroupAlpha(root, n.group);
            if (alpha <= 0.0f) continue;
            if (n.graphic != nullptr && !n.hiddenByMask) {
                const Color tint = n.graphic->color() * n.graphic->fadeColor();
                n.graphic->DrawGraphic(context, tint.WithAlpha(tint.a * alpha), n.world);
            }
            if (n.hasSkeleton) DrawSkeleton(context, n, alpha);
        }
        if (appliedClip >= 0) context.PopClip();
    }
    context.SetProjection(ScreenProjection::Pixels());
}

}  // namespace engine
