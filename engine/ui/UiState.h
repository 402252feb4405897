#pragma once
// The world's UI bookkeeping (engine-internal): the root canvases, each with a flattened copy of
// its tree in draw order with each object's world transform, group and clip, and the per-frame
// steps: place screen canvases, run layout, draw. A root's copy is flattened again only when what
// it draws or their order changed (a change marked in its tree, its tree's objects made, moved or
// destroyed); when only something moved (a world canvas riding on a monster, a tweened label) only
// the objects whose world pose changed are placed again, and the clips of that root. Frames
// without a draw run the layout only: the copies are brought up to date when something reads them
// (a draw, a raycast). The raycaster reads the same copies, so it hits what was drawn.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/core/World.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/Affine2D.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class RectTransform;
class RenderContext;
class SkeletonGraphic;
class Transform;

class UiState : public WorldService {
public:
    explicit UiState(World& world);
    ~UiState() override;

    struct Node {
        Ref<GameObject> object;
        const Transform* transform = nullptr;   // the object's, for good
        RectTransform* rect = nullptr;      // nullptr for plain transforms
        Graphic* graphic = nullptr;          // the object's enabled graphic, if any
        uint32_t graphicBytes = 0;           // what its draw reads (see Graphic::drawnBytes)
        Affine2D world;
        uint64_t placedVersion = 0;          // the transform's world version world was worked out at
        // The root canvas's: the transform above it the last walk up went to, to fetch ahead (never read).
        const void* aboveTransform = nullptr;
        int parent = -1;                     // the parent's node in the same root; -1 for the root canvas
        int group = -1;                      // nearest canvas group record
        int clip = -1;                       // innermost clip record that applies
        bool hiddenByMask = false;           // a Mask without showMaskGraphic
        Ref<SkeletonGraphic> skeleton;       // a figure drawn after the graphic
        bool hasSkeleton = false;            // one was there when flattened
        mutable Affine2D inverse;            // of world, worked out at the first raycast after a move
        mutable bool inverseKept = false;

        const Affine2D& Inverse() const {
            if (!inverseKept) {
                inverse = world.Inverse();
                inverseKept = true;
            }
            return inverse;
        }
    };
    struct GroupRecord {
        CanvasGroup* group = nullptr;
        int parent = -1;
    };
    struct ClipRecord {
        Rect screenRect;   // already intersected with the outer clips
        int node = -1;     // the masking node
        int outer = -1;    // the clip it lies in
    };
    struct Batch {
        Ref<Canvas> canvas;
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        int sortingLayer = 0;
        int sortingOrder = 0;
        uint64_t creation = 0;
        Ref<Camera> camera;                  // nullptr for overlay
        RecycledVector<int> nodes;           // draw order, into the root's nodes
    };
    // A root canvas's flattened tree; its batches (its own and those of nested canvases that
    // sort themselves) in draw order.
    struct Root {
        Ref<Canvas> canvas;
        uint64_t canvasId = 0;
        Affine2D parentWorld;                // the plain transforms above it
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        Ref<Camera> camera;
        // In recycled room, like the lists below: trees grow in play (labels that come and go).
        RecycledVector<Node> nodes;
        RecycledVector<GroupRecord> groups;
        RecycledVector<ClipRecord> clips;
        RecycledVector<Batch> batches;
        uint64_t flattenedSubtree = 0;       // the tree's subtree version when flattened
        uint64_t cameraVersion = 0;          // the camera's world version and size when the clips
        float cameraSize = 0.0f;             // were worked out
        int screenVersion = -1;
        bool flattened = false;
        bool live = false;                   // its canvas was there at the last refresh
        bool taken = false;                  // moved to the new list of roots
    };
    // One batch in the frame's draw order.
    struct DrawEntry {
        int root = 0;
        int batch = 0;
    };

    // -- bookkeeping, called by the UI components --
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    // Every root is flattened again (a canvas's mode or sorting changed).
    void MarkStructureChanged() { ++structureVersion_; }
    // The tree `where` is in is flattened again (something there was shown, hidden or switched).
    void MarkStructureChanged(const GameObject* where);
    // Clips are worked out again (a rect moved or was resized).
    void MarkTransformChanged();
    // Layout runs again for every canvas.
    void MarkLayoutDirty() { layoutDirty_ = true; }
    // Layout runs again for the canvas tree `where` is in; in none, for the canvases below it. A
    // root canvas whose tree had objects made, moved or destroyed runs again too, so an object given
    // a new parent marks the tree it joined and the one it left is seen.
    void MarkLayoutDirty(const GameObject* where);

    // Places screen canvases, runs layout and brings the flattened trees up to date.
    void Refresh();
    // Places screen canvases and runs layout (the step before drawing, also when nothing is drawn).
    void RefreshLayout();
    // The batches in draw order (after Refresh).
    const RecycledVector<DrawEntry>& drawOrder() { Refresh(); return order_; }
    const RecycledVector<Root>& roots() const { return roots_; }
    // The flattened tree of a root canvas, brought up to date; nullptr when it is not drawn.
    const Root* RootOf(const Canvas* canvas);

    // Screen point to world xy for a batch (overlay: as is).
    static bool ScreenToWorld(const Batch& batch, Vector2 screen, Vector2& world);
    // Alpha of the canvas groups above a node, and whether they let rays through.
    static float GroupAlpha(const Root& root, int group);
    static bool GroupBlocksRaycasts(const Root& root, int group);
    static bool GroupInteractable(const Root& root, int group);

    // Draws every canvas (the render service's screen pass).
    void Draw(RenderContext& context);
    // Runs layout for everything now.
    void RunLayout(bool force);

private:
    void PlaceScreenCanvases();
    // Marks the layout of the enabled canvases in a subtree outside any canvas.
    static constexpr int MARK_WALK_BUDGET = 64;
    static bool MarkCanvasesIn(const GameObject* go, bool& marked, int& budget);
    // What could have changed since the last refresh; equal keys mean nothing did.
    uint64_t ChangeKey();
    void ListRootCameras();
    // The root canvases now, in the order the canvases came; true when they differ from the copies.
    bool RootsChanged();
    // Whether an active and enabled canvas has no canvas above it (Canvas::isRootCanvas), looking
    // only at the objects above that hold a listed canvas.
    bool IsRootAmongListed(const Canvas& canvas);
    bool HoldsListedCanvas(const GameObject* go) const;
    void RebuildRoots();
    void Flatten(Root& root);
    void FlattenObject(Root& root, GameObject* go, int parent, int batch, int group, int clip, bool rootOfBatch);
    // Places again the objects of a root whose world pose changed; true when one did.
    // `ahead`: the root's first node in placeOrder_, when that list is up to date; otherwise null.
    bool Place(Root& root, const Node* const* ahead, const Node* const* aheadEnd);
    void PlaceClips(Root& root);
    void CheckRoots(bool everything, int screenVersion, bool& reorder);
    void PlaceRoots(int screenVersion);
    void PlaceRoot(Root& root, const Camera* camera, int screenVersion, const Node* const* ahead = nullptr,
                   const Node* const* aheadEnd = nullptr);
    Batch& AddBatch(Root& root);
    // What a root's batches sort by, kept before it is flattened again and compared after.
    void KeepBatchKeys(const Root& root);
    bool SameBatchKeys(const Root& root) const;
    void BuildOrder();
    // The nodes in the order the placing and the drawing walk them, across roots and batches.
    void ListNodes();
    void DrawSkeleton(RenderContext& context, Node& n, float alpha);
    // The world transform of the plain transforms above a root canvas's.
    Affine2D ParentWorld(const Transform& canvasTransform);
    static Rect ClipRect(const Root& root, const Node& n, const ClipRecord& clip);
    Camera* CameraOf(const Canvas& canvas) const;

    World& world_;
    int preRenderId_ = 0;
    int passId_ = 0;
    RecycledVector<Canvas*> canvases_;   // recycled room: canvases come and go as units are made
    RecycledVector<Root> roots_;                     // recycled room: roots come and go as units are made
    RecycledVector<Root> spareRoots_;                // records of roots gone, kept for their room
    RecycledVector<Root> nextRoots_;                 // scratch: the new list of roots
    RecycledVector<Canvas*> rootsNow_;               // scratch: the root canvases now
    // The objects of the listed canvases, open-addressed (a power of two long, nullptr for none),
    // made again when the list changes. An active canvas's objects above are active, so an enabled
    // canvas there is listed: the walk up looks only at these objects' components.
    RecycledVector<const GameObject*> canvasObjects_;
    uint64_t canvasObjectsVersion_ = 0;
    RecycledVector<DrawEntry> order_;
    // Every root's nodes in root order, and every batch's in draw order, with where each root and
    // batch starts: the loops fetch the memory of nodes ahead of them, past the end of the root or
    // batch they are in. Listed again when a root is flattened or the roots or order change.
    RecycledVector<const Node*> placeOrder_;
    RecycledVector<uint32_t> placeStarts_;
    RecycledVector<Node*> drawNodes_;
    RecycledVector<uint32_t> drawStarts_;
    bool nodesListed_ = false;
    RecycledVector<Ref<Camera>> rootCameras_;           // see ListRootCameras
    RecycledVector<Canvas*> screenCanvases_;            // the canvases not in world space, in canvases_ order
    uint64_t screenListCanvases_ = 0;                // canvasesVersion_ and structureVersion_ when listed
    uint64_t screenListStructure_ = 0;
    RecycledVector<RecycledVector<int>> spareNodeLists_;   // batches' lists kept for the next flattening
    RecycledVector<const Transform*> chain_;            // scratch: the transforms above a root canvas
    struct BatchKey {
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        int sortingLayer = 0;
        int sortingOrder = 0;
        uint64_t creation = 0;
        bool operator==(const BatchKey&) const = default;
    };
    RecycledVector<BatchKey> batchKeys_;                // scratch: see KeepBatchKeys
    Camera* mainCamera_ = nullptr;                   // during a refresh
    uint64_t structureVersion_ = 1;
    uint64_t builtStructure_ = 0;
    uint64_t marks_ = 0;                             // goes up with every mark
    uint64_t structureMarks_ = 0;                    // goes up with every mark of a tree's structure
    // What the roots' trees were last checked against (see Refresh).
    bool treesChecked_ = false;
    uint64_t checkedStructureMarks_ = 0;
    const Camera* checkedMain_ = nullptr;
    uint64_t refreshedKey_ = 0;
    bool refreshedOnce_ = false;
    bool rectsChanged_ = true;
    bool layoutDirty_ = true;
    bool someCanvasLayoutDirty_ = false;   // a root canvas's own flag is set
    uint64_t laidOutHierarchy_ = 0;        // the hierarchy stamp at the last layout pass
    // Which canvases are roots changes only with these: the list of canvases, the hierarchy, a
    // canvas switched, a component's or an object's state.
    struct RootsKey {
        uint64_t canvases = 0;
        uint64_t hierarchy = 0;
        uint64_t enables = 0;
        uint64_t states = 0;
        bool operator==(const RootsKey&) const = default;
    };
    uint64_t canvasesVersion_ = 1;
    RootsKey rootsKey_;
    bool refreshing_ = false;
};

// The world's UI state; nullptr without a world.
UiState* CurrentUiState();

}  // namespace engine
