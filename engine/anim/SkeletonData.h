#pragma once
// Skeleton data: a placeholder figure made of simple shapes and its named animations, loaded as a
// config asset from assets/<path>.json (Assets::Load<SkeletonData>("Anim/Soldier")). The figure
// stands at the skeleton origin; offsets and sizes are in skeleton units (world units at scale 1).
// Each animation has a duration and a list of motions that move, turn, scale, tint or fade the whole
// figure or one part over the animation's time. Example:
//
//   { "parts": [
//       { "name": "body", "shape": "rounded-rect", "size": [0.8, 1.0], "offset": [0, 0.5],
//         "color": "#C0392B", "label": "刀", "labelColor": "#FFFFFF", "order": 0 },
//       { "name": "blade", "shape": "rect", "size": [0.1, 0.7], "offset": [0.5, 0.6], "order": 1 } ],
//     "animations": [
//       { "name": "idle", "duration": 1.0, "motions": [ { "kind": "bob", "amount": 0.05 } ] },
//       { "name": "atk", "duration": 0.4, "motions": [ { "kind": "lunge", "amount": 0.3 },
//                                                     { "kind": "sway", "part": "blade", "amount": 40 } ] } ] }
//
// Motion kinds (u = the motion's own progress 0..1 through its window [start, end] of the
// animation, repeated `cycles` times where it swings):
//   bob    offset along `direction` (default up) of amount × (1 − cos 2πu) / 2: up and back down
//   lunge  offset along `direction` (default right) of amount × sin πu: out and back
//   shake  offset along `direction` (default right) of amount × sin 2πu × (1 − u): a dying wobble
//   sway   rotation of amount × sin 2πu degrees
//   spin   rotation of amount × u degrees (amount 360 with cycles 1: one full turn)
//   scale  scale from `from` to `to` (out-quad), held at `to` after the window
//   pulse  scale × (1 + amount × sin πu)
//   fade   alpha × (from → to), held after the window
//   flash  colour towards `color` by amount × sin πu (a hit flash)
// "amount" defaults to 1 for flash, 10 for sway, 360 for spin and 0.1 for the rest; "cycles" to 1,
// "from"/"to" to 1, the window to the whole animation. A motion without "part" moves the whole figure. Unknown kinds, shapes or parts are logged and
// skipped when the asset loads.

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/RecycledBlocks.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PartShape { Rect, Circle, Ellipse, RoundedRect };

struct SkeletonPart {
    std::string name;
    PartShape shape = PartShape::Rect;
    Vector2 size{1.0f, 1.0f};      // width and height (a circle uses the width as its diameter)
    Vector2 offset;                // centre, from the skeleton origin
    float rotation = 0.0f;         // degrees about z
    Color color = Color::white();
    float cornerRadius = 0.1f;     // rounded rectangles
    std::string label;             // text drawn centred on the part (Chinese labels), may be empty
    Color labelColor = Color::white();
    float labelSize = 0.3f;        // text height in skeleton units
    int order = 0;                 // draw order; higher draws later (on top); ties keep list order

    void Read(const nlohmann::json& j);
};

// One part as it is to be drawn, in skeleton space (the component's object space).
struct SkeletonPartPose {
    const SkeletonPart* part = nullptr;   // shape, size, label and label colour come from the data
    Vector2 position;                     // centre, mirrored by ScaleX / ScaleY
    float rotation = 0.0f;                // degrees about z
    Vector2 scale{1.0f, 1.0f};            // size multiplier (always positive; see flipX / flipY)
    Color color = Color::white();         // fill colour with tint, flash and fade applied
    bool flipX = false;                   // mirrored horizontally (shapes mirror, labels do not)
    bool flipY = false;
};

enum class MotionKind { Bob, Lunge, Shake, Sway, Spin, Scale, Pulse, Fade, Flash };

struct SkeletonMotion {
    MotionKind kind = MotionKind::Bob;
    std::string part;              // empty: the whole figure
    int partIndex = -1;            // resolved at load; -1 for the whole figure
    float amount = 0.1f;
    Vector2 direction;             // zero: the kind's default
    float from = 1.0f;
    float to = 1.0f;
    Color color = Color::white();
    float cycles = 1.0f;
    float start = 0.0f;            // window within the animation, as fractions of its duration
    float end = 1.0f;

    void Read(const nlohmann::json& j);
};

// The motion a set of animations puts on the figure and on each part, before mirroring.
struct MotionPose {
    Vector2 offset;
    float rotation = 0.0f;
    Vector2 scale{1.0f, 1.0f};
    float alpha = 1.0f;
    Color flashColor = Color::white();
    float flash = 0.0f;   // 0..1 towards flashColor
};

class SkeletonData;

// The motion one clip puts on a figure at one point of its progress, kept for the figures that
// play the clip in step (Skeleton fills and reads it), with the last pose built from it for each
// facing (figures facing either way play one clip in step). A copy starts empty, since a copied
// clip may then be changed.
struct ClipMotionMemo {
    ClipMotionMemo() = default;
    ClipMotionMemo(const ClipMotionMemo&) {}
    ClipMotionMemo& operator=(const ClipMotionMemo&) {
        filled = false;
        ForgetPoses();
        return *this;
    }

    // A pose built from the motion, and the data, scale and colour it was built with (compared
    // bit for bit); only while `posed`.
    struct KeptPose {
        bool posed = false;
        std::weak_ptr<const SkeletonData> data;
        const SkeletonData* dataAt = nullptr;   // with the owner: one owner may hand out more than one
        float scaleX = 0.0f;
        float scaleY = 0.0f;
        Color color;
        RecycledVector<SkeletonPartPose> pose;
    };
    // The kept pose for a figure of this ScaleX: one for each facing.
    KeptPose& PoseFor(float scaleX) { return kept[scaleX < 0.0f ? 1 : 0]; }
    void ForgetPoses() {
        kept[0].posed = false;
        kept[1].posed = false;
    }

    bool filled = false;
    float progress = 0.0f;          // compared bit for bit
    size_t parts = 0;               // the figure's part count it was worked out for
    RecycledVector<MotionPose> poses;  // the whole figure, then each part
    KeptPose kept[2];
};

// A named animation (a "clip"): its length and motions. Its motions do not change while it plays.
struct SkeletonClip {
    std::string name;
    float duration = 1.0f;
    std::vector<SkeletonMotion> motions;
    mutable ClipMotionMemo memo;

    void Read(const nlohmann::json& j);
};

class SkeletonData : public ConfigAssetBase<SkeletonData> {
public:
    void Read(const nlohmann::json& j) override;

    const std::vector<SkeletonPart>& parts() const { return parts_; }
    const std::vector<SkeletonClip>& animations() const { return animations_; }
    // Part indices in draw order.
    const std::vector<int>& drawOrder() const { return drawOrder_; }
    // nullptr when there is no animation of that name (names compare exactly).
    const SkeletonClip* FindAnimation(std::string_view name) const;
    bool HasAnimation(std::string_view name) const { return FindAnimation(name) != nullptr; }
    // The first animation of the data, nullptr when it has none.
    const SkeletonClip* FirstAnimation() const { return animations_.empty() ? nullptr : &animations_.front(); }
    int FindPart(const std::string& name) const;   // -1 when none

    // Building data in code (tests, generated figures); call Finish after the last change.
    void AddPart(const SkeletonPart& part) { parts_.push_back(part); }
    void AddAnimation(const SkeletonClip& clip) { animations_.push_back(clip); }
    void Finish();

private:
    std::vector<SkeletonPart> parts_;
    std::vector<SkeletonClip> animations_;
    std::vector<int> drawOrder_;
};

}  // namespace engine
