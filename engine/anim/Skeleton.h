#pragma once
// The posed figure of a skeleton component: the parts of its SkeletonData with where the running
// animations put them. The renderer draws `pose()` in order; nothing here knows about drawing.
// ScaleX / ScaleY mirror or stretch the figure (a negative ScaleX makes it face the other way).

#include "engine/anim/SkeletonData.h"
#include "engine/core/Math.h"
#include "engine/core/RecycledBlocks.h"

#include <memory>
#include <vector>

namespace engine {

// The parts of a figure as they are to be drawn, in draw order; in recycled room, since figures
// are made by the hundred in play.
using SkeletonPose = RecycledVector<SkeletonPartPose>;

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData* data() const { return data_.get(); }
    const std::shared_ptr<const SkeletonData>& dataShared() const { return data_; }

    float scaleX() const { return scaleX_; }
    void SetScaleX(float scale);
    float scaleY() const { return scaleY_; }
    void SetScaleY(float scale);
    const Color& color() const { return color_; }   // multiplies every part's colour
    void SetColor(const Color& color);

    // Back to the figure without motion, until an animation poses it again.
    void SetToSetupPose();

    // The parts in draw order as they stand now.
    const SkeletonPose& pose() const;
    // Whether the pose has any part (without posing it).
    bool HasParts() const { return data_ && !data_->drawOrder().empty(); }
    // The box around the posed parts in skeleton space; an empty rect at 0 without parts.
    Rect LocalBounds() const;

    // -- used by AnimationState::Apply --
    // The clips that pose the figure and how far into each, in track order; `keepAlive` holds
    // what owns the clip. The motion is worked out from them when the pose is next read, as if
    // then: a figure nobody draws costs nothing.
    void ClearMotionSources();
    void AddMotionSource(const SkeletonClip& clip, float time, std::shared_ptr<const void> keepAlive);
    // Whether source `index` is `clip` kept by `owner`; then RetimeMotionSources may move the
    // sources on in time, which leaves the figure as a clear and the same adds would.
    bool HoldsMotionSource(size_t index, const SkeletonClip& clip, const void* owner) const {
        return index < sources_.size() && sources_[index].clip == &clip && sources_[index].keepAlive.get() == owner;
    }
    size_t MotionSourceCount() const { return sources_.size(); }
    void PrefetchMotionSources() const { __builtin_prefetch(sources_.data()); }
    // Asks what the next pose() reads and writes to be fetched ahead (the figures far apart in memory).
    void PrefetchPose() const {
        PrefetchMotionSources();
        __builtin_prefetch(parts_.data());
        __builtin_prefetch(pose_.data(), 1);
    }
    template <class TimeOf>
    void RetimeMotionSources(TimeOf&& timeOf) {
        for (size_t i = 0; i < sources_.size(); ++i) sources_[i].time = timeOf(i);
        motionPending_ = true;
        dirty_ = true;
    }

private:
    struct MotionSource {
        const SkeletonClip* clip = nullptr;
        float time = 0.0f;
        std::shared_ptr<const void> keepAlive;
    };

    void Rebuild() const;
    // What every part of one pose shares, read once (the parts' writes could alias the members).
    struct WholeFigure {
        float cos = 1.0f;
        float sin = 0.0f;
        bool mirrored = false;
        MotionPose root;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        Color color;
    };
    WholeFigure Whole(const MotionPose& root) const;
    // Part `index` with its own motion `m`.
    SkeletonPartPose PosePart(int index, const WholeFigure& whole, const MotionPose& m) const;
    // The motion of the one source there is, from its clip's memo (worked out there first when
    // the memo holds another point): the whole figure, then each part.
    const MotionPose* SharedMotion() const;
    // Whether the kept pose was built from this figure's data (that very owner and object).
    bool KeptFromOwnData(const ClipMotionMemo::KeptPose& kept) const;
    // Whether the kept pose was built from this figure's data, scale and colour.
    bool PosedAlike(const ClipMotionMemo::KeptPose& kept) const;
    void ApplyMotionSources() const;
    void ResetMotion() const;                     // every part back to no motion
    MotionPose& MotionOf(int partIndex) const;    // -1: the whole figure

    std::shared_ptr<const SkeletonData> data_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Color color_ = Color::white();
    RecycledVector<MotionSource> sources_;
    mutable bool motionPending_ = false;
    mutable MotionPose root_;
    mutable RecycledVector<MotionPose> parts_;
    mutable SkeletonPose pose_;
    mutable bool dirty_ = true;
};

}  // namespace engine
