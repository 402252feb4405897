#pragma once
// The root of a UI tree. A screen-overlay canvas covers the screen in pixels divided by its scale
// factor (its world space is screen pixels); a screen-camera canvas stands planeDistance in front
// of its camera and fills its view; a world-space canvas is placed by its RectTransform and seen
// through its camera (or the main one). Canvases draw after the world renderers, by sorting layer
// and order (overlay canvases last); inside one, depth-first in sibling order. A nested canvas
// draws inline with its parent unless it overrides sorting. Root canvases get a GraphicRaycaster.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/RenderMode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Camera;
class GameObject;
class RectTransform;

class Canvas : public Component {
public:
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    // The camera of a screen-camera or world-space canvas (nullptr: the main camera).
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d) { planeDistance_ = d; }

    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool o);
    int sortingOrder() const;   // the parent's when nested without override
    void SetSortingOrder(int order);
    const std::string& sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int sortingLayerValue() const;

    // Screen pixels per canvas unit for screen canvases (set by a CanvasScaler, else 1).
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

    bool isRootCanvas() const;
    // The outermost canvas above (itself when root).
    Canvas* rootCanvas() const;
    // The camera events on this canvas are seen with: nullptr for overlay canvases.
    Camera* eventCamera() const;
    // Draws its own batch (root, or nested with override sorting).
    bool drawsSeparately() const { return isRootCanvas() || overrideSorting_; }
    RectTransform* rectTransform() const;

    // Runs pending layout and places every screen canvas now, so positions read right.
    static void ForceUpdateCanvases();

    // -- used by the UI service --
    void UpdateScreenPlacement();
    uint64_t creationIndex() const { return creationIndex_; }
    // Goes up whenever any canvas is enabled or disabled (with its object or on its own): a cached
    // answer to "which canvas is above" holds while it and the hierarchy stamp stay, for an object
    // that stayed active (a canvas above it switched while hidden was first hidden with it).
    static uint64_t enableStamp() { return enableStamp_; }
    // The outermost enabled canvas on `go` or above it; nullptr when none.
    static Canvas* OutermostAbove(const GameObject* go);
    // The objects of its tree with a layout controller (in any state), in tree order: remembered
    // while nothing in the tree is made, moved, destroyed or given or rid of a component.
    const std::vector<GameObject*>& LayoutCandidates();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiState;

    // The nearest enabled canvas above; remembered until an object moves or a canvas is switched.
    Canvas* parentCanvas() const;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
    uint64_t creationIndex_ = 0;
    int placedScreenVersion_ = -1;
    mutable Canvas* parentCanvas_ = nullptr;
    mutable uint64_t parentSeenHierarchy_ = ~uint64_t{0};
    mutable uint64_t parentSeenState_ = ~uint64_t{0};
    mutable bool parentSeenLive_ = false;
    // As a root canvas: its layout runs in the next pass; its tree is flattened again.
    bool layoutDirty_ = true;
    bool structureDirty_ = true;
    uint64_t laidOutSubtree_ = 0;   // its object's subtree version when its layout last ran
    std::vector<GameObject*> layoutCandidates_;
    uint64_t layoutCandidatesVersion_ = 0;

    static inline uint64_t enableStamp_ = 0;   // see enableStamp; only ever compared for equality
};

}  // namespace engine
