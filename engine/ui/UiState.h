#pragma once
// The world's UI bookkeeping (engine-internal): the canvases, a flattened copy of their trees in
// draw order with each object's world transform, group and clip, and the per-frame steps: place
// screen canvases, run layout, draw. The copy is flattened again only when what is drawn or its
// order changed; when only something moved (a world canvas riding on a monster, a tweened label)
// the world transforms and clips are worked out again over the same copy. Frames without a draw
// run the layout only: the copy is brought up to date when something reads it (a draw, a raycast).
// The raycaster reads the same copy, so it hits what was drawn.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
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
        RectTransform* rect = nullptr;      // nullptr for plain transforms
        Graphic* graphic = nullptr;          // the object's enabled graphic, if any
        Affine2D world;
        Affine2D inverse;                    // of world, for nodes with a graphic on a rect (raycasts)
        int parent = -1;                     // the parent's node; -1 for a root canvas
        int root = -1;                       // the root canvas's record
        int group = -1;                      // nearest canvas group record
        int clip = -1;                       // innermost clip record that applies
        bool hiddenByMask = false;           // a Mask without showMaskGraphic
        Ref<SkeletonGraphic> skeleton;       // a figure drawn after the graphic
        size_t componentCount = 0;           // when it changes, the skeleton is looked up again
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
        std::vector<int> nodes;              // draw order
        Ref<Canvas> rootCanvas;
    };

    // -- bookkeeping, called by the UI components --
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void MarkStructureChanged() { ++structureVersion_; }
    void MarkTransformChanged() { ++transformVersion_; }
    // Layout runs again for every canvas (a canvas came, an object changed parent).
    void MarkLayoutDirty() { layoutDirty_ = true; }
    // Layout runs again for the canvas tree `where` is in (all of them when it is in none).
    void MarkLayoutDirty(const GameObject* where);

    // Places screen canvases, runs layout and brings the flattened trees up to date.
    void Refresh();
    // Places screen canvases and runs layout (the step before drawing, also when nothing is drawn).
    void RefreshLayout();
    // The batches in draw order (after Refresh).
    const std::vector<Batch>& batches() { Refresh(); return batches_; }
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<GroupRecord>& groups() const { return groups_; }
    const std::vector<ClipRecord>& clips() const { return clips_; }

    // Screen point to world xy for a batch (overlay: as is).
    bool ScreenToWorld(const Batch& batch, Vector2 screen, Vector2& world) const;
    // Alpha of the canvas groups above a node, and whether they let rays through.
    float GroupAlpha(int group) const;
    bool GroupBlocksRaycasts(int group) const;
    bool GroupInteractable(int group) const;

    // Draws every canvas (the render service's screen pass).
    void Draw(RenderContext& context);
    // Runs layout for everything now.
    void RunLayout(bool force);

private:
    // A root canvas of the flattened copy and where its tree is placed from.
    struct RootRecord {
        Ref<Canvas> canvas;
        Affine2D parentWorld;                // the plain transforms above it
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        Ref<Camera> camera;
    };

    void PlaceScreenCanvases();
    void Rebuild();
    // Works the world transforms and clips out again over the flattened copy.
    void Replace();
    void DrawSkeleton(RenderContext& context, Node& n, float alpha);
    void Flatten(GameObject* go, int parent, int root, int batch, int group, int clip, bool rootOfBatch);
    Batch& AddBatch();
    Affine2D ParentWorld(const Canvas& canvas);
    Rect ClipRect(const Node& n, const ClipRecord& clip) const;
    // What decides the flattened copy's content and order, and what decides where it is drawn.
    uint64_t StructureSignature() const;
    uint64_t PlacementSignature() const;
    bool RootsMoved();

    World& world_;
    int preRenderId_ = 0;
    int passId_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<Batch> batches_;
    std::vector<Node> nodes_;
    std::vector<GroupRecord> groups_;
    std::vector<ClipRecord> clips_;
    std::vector<RootRecord> roots_;
    std::vector<std::vector<int>> spareNodeLists_;   // batches' lists kept for the next flattening
    std::vector<const Transform*> chain_;            // scratch: the transforms above a root canvas
    uint64_t structureVersion_ = 1;
    uint64_t transformVersion_ = 1;
    uint64_t builtStructure_ = 0;
    uint64_t builtPlacement_ = 0;
    bool layoutDirty_ = true;
    bool someCanvasLayoutDirty_ = false;   // a root canvas's own flag is set
    bool refreshing_ = false;
};

// The world's UI state; nullptr without a world.
UiState* CurrentUiState();

}  // namespace engine
