#pragma once
// The world's UI bookkeeping (engine-internal): the canvases, a flattened copy of their trees in
// draw order with each object's world transform, group and clip, rebuilt when something changed,
// and the per-frame steps: place screen canvases, run layout, draw. The raycaster reads the same
// copy, so it hits what was drawn.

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
        Affine2D inverse;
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
    void MarkLayoutDirty() { layoutDirty_ = true; }

    // Places screen canvases, runs layout and rebuilds the flattened trees when needed.
    void Refresh();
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
    void PlaceScreenCanvases();
    void Rebuild();
    void DrawSkeleton(RenderContext& context, Node& n, float alpha);
    void Flatten(GameObject* go, const Affine2D& parentWorld, int batch, int group, int clip, bool rootOfBatch);
    uint64_t Signature() const;

    World& world_;
    int preRenderId_ = 0;
    int passId_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<Batch> batches_;
    std::vector<Node> nodes_;
    std::vector<GroupRecord> groups_;
    std::vector<ClipRecord> clips_;
    uint64_t structureVersion_ = 1;
    uint64_t transformVersion_ = 1;
    uint64_t builtSignature_ = 0;
    bool layoutDirty_ = true;
    bool refreshing_ = false;
};

// The world's UI state; nullptr without a world.
UiState* CurrentUiState();

}  // namespace engine
