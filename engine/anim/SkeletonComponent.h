#pragma once
// What SkeletonAnimation (world) and SkeletonGraphic (UI) share: a SkeletonData asset, the
// Skeleton built from it and the AnimationState that moves it. While its object is active and the
// component enabled, it advances in the Animation stage of each frame by the scaled frame time
// (unscaled with unscaledTime) times `timeScale`, so time scale 0 freezes it, then poses the
// skeleton. Awake initialises it when the data is set, starting AnimationName (looping per `loop`)
// on track 0 when that names an animation. Destroying it ends its entries (End events).
// The renderer reads CurrentPose(), the sorting layer and order, and the bounds.

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Component.h"
#include "engine/render/SortingLayer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SkeletonComponent : public Component {
public:
    const std::shared_ptr<const SkeletonData>& skeletonDataAsset() const { return dataAsset_; }
    // Takes effect at the next Initialize(true) (or the first Initialize).
    void SetSkeletonDataAsset(std::shared_ptr<const SkeletonData> data) { dataAsset_ = std::move(data); }

    // Builds the skeleton and state from the data unless already built (or always with overwrite:
    // the running entries end). Without data the component stays invalid.
    void Initialize(bool overwrite);
    // What Initialize(true) does, on the skeleton and state already built: the setup pose and
    // the starting animation from its beginning. The skeleton's scale and the state's time scale
    // stay as they are. Does nothing while invalid.
    void Restart();
    bool valid() const { return skeleton_.has_value(); }
    Skeleton* skeleton() const { return skeleton_ ? &*skeleton_ : nullptr; }           // nullptr while invalid
    AnimationState* animationState() const { return state_ ? &*state_ : nullptr; }   // nullptr while invalid

    // The starting animation. Setting it on a valid component plays it on track 0 at once (looping
    // per `loop`), or clears track 0 when empty.
    const std::string& AnimationName() const { return animationName_; }
    void SetAnimationName(const std::string& name);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    bool unscaledTime() const { return unscaledTime_; }
    void SetUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

    // Lookups in the data asset (false / nullptr without data).
    bool HasAnimation(std::string_view name) const;
    const SkeletonClip* FindAnimation(std::string_view name) const;
    const SkeletonClip* FirstAnimation() const;

    // The parts to draw, in order, in the object's local space; empty while invalid.
    const SkeletonPose& CurrentPose() const;
    Rect LocalBounds() const;
    // The posed figure's box in world space (through the transform); at the object's position
    // with no size while invalid.
    Rect WorldBounds() const;

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(const std::string& layer) {
        sortingLayerName_ = layer;
        sortingLayerCache_.Reset();
    }
    // The layer's place in the draw order, looked up again only when the name or the layers change.
    int sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_, sortingLayerCache_); }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Asks what drawing the figure reads to be fetched ahead, in stages: 0 the component itself,
    // 1 its object and its skeleton's lists (once stage 0's memory is at hand), 2 its transform,
    // 3 its parent's.
    void PrefetchForDraw(int stage) const;

    // Advances by deltaTime × timeScale and poses the skeleton now (the engine does this per frame).
    void Update(float deltaTime);

    // The skeleton components enabled in the current world as a list to walk (with empty places,
    // in the order enabled); nullptr
    // when the current world has none. Valid until the next enable, disable or step.
    static const std::vector<SkeletonComponent*>* EnabledList();

protected:
    SkeletonComponent() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class SkeletonAnimator;

    std::shared_ptr<const SkeletonData> dataAsset_;
    // Held in place and next to the settings a frame's step reads, so a step reads one object per
    // figure, not three apart.
    mutable std::optional<Skeleton> skeleton_;
    float timeScale_ = 1.0f;
    bool unscaledTime_ = false;
    bool loop_ = true;
    mutable std::optional<AnimationState> state_;
    std::string animationName_;
    std::string sortingLayerName_ = "Default";
    mutable SortingLayerCache sortingLayerCache_;
    int sortingOrder_ = 0;
    int animatorSlot_ = -1;   // place in the world's per-frame list while enabled
};

}  // namespace engine
