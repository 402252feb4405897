#include "engine/anim/Skeleton.h"

#include "engine/tween/Ease.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Room for a few tracks' clips from the start, so the first poses of a pooled figure allocate nothing.
constexpr size_t RESERVED_MOTION_SOURCES = 4;

float Fraction(float v) { return v - std::floor(v); }

// How far through its animation a source is, 0..1.
float ProgressOf(float time, float duration) { return duration > 0.0f ? Mathf::Clamp01(time / duration) : 1.0f; }

// Adds one motion at `progress` (ProgressOf) through its animation to the pose.
void AddMotion(const SkeletonMotion& m, float progress, MotionPose& pose) {
    const float ws = Mathf::Clamp01(m.start);
    const float we = std::max(ws, Mathf::Clamp01(m.end));
    const float u = we > ws ? Mathf::Clamp01((progress - ws) / (we - ws)) : (progress >= ws ? 1.0f : 0.0f);
    const float f = u * std::max(0.0f, m.cycles);
    // Each kind works out only the curve it uses: the sines are most of a figure's posing.
    const auto swing = [f] { return std::sin(Mathf::PI * Fraction(f)); };   // 0 → 1 → 0 once per cycle
    const auto wave = [f] { return std::sin(2.0f * Mathf::PI * f); };       // 0 → 1 → 0 → −1 → 0 once per cycle
    const bool noDirection = m.direction.x == 0.0f && m.direction.y == 0.0f;
    switch (m.kind) {
        case MotionKind::Bob: {
            const Vector2 dir = noDirection ? Vector2::up() : m.direction;
            pose.offset += dir * (m.amount * 0.5f * (1.0f - std::cos(2.0f * Mathf::PI * f)));
            break;
        }
        case MotionKind::Lunge:
            pose.offset += (noDirection ? Vector2::right() : m.direction) * (m.amount * swing());
            break;
        case MotionKind::Shake:
            pose.offset += (noDirection ? Vector2::right() : m.direction) * (m.amount * wave() * (1.0f - u));
            break;
        case MotionKind::Sway: pose.rotation += m.amount * wave(); break;
        case MotionKind::Spin: pose.rotation += m.amount * f; break;
        case MotionKind::Scale: {
            const float k = m.from + (m.to - m.from) * EaseCurve::Evaluate(Ease::OutQuad, u);
            pose.scale = {pose.scale.x * k, pose.scale.y * k};
            break;
        }
        case MotionKind::Pulse: {
            const float k = 1.0f + m.amount * swing();
            pose.scale = {pose.scale.x * k, pose.scale.y * k};
            break;
        }
        case MotionKind::Fade: pose.alpha *= m.from + (m.to - m.from) * u; break;
        case MotionKind::Flash: {
            const float k = Mathf::Clamp01(m.amount * swing());
            if (k >= pose.flash) {
                pose.flash = k;
                pose.flashColor = m.color;
            }
            break;
        }
    }
}


Color Tinted(const Color& base, const Color& toward, float amount) {
    // No flash leaves the colour as it is (but for the sign of a zero, which no picture shows).
    if (amount == 0.0f) return base;
    const float k = Mathf::Clamp01(amount);
    return {base.r + (toward.r - base.r) * k, base.g + (toward.g - base.g) * k, base.b + (toward.b - base.b) * k,
            base.a};
}
}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    parts_.resize(data_ ? data_->parts().size() : 0);
    sources_.reserve(RESERVED_MOTION_SOURCES);
}

void Skeleton::SetScaleX(float scale) {
    if (scale == scaleX_) return;
    scaleX_ = scale;
    dirty_ = true;
}

void Skeleton::SetScaleY(float scale) {
    if (scale == scaleY_) return;
    scaleY_ = scale;
    dirty_ = true;
}

void Skeleton::SetColor(const Color& color) {
    color_ = color;
    dirty_ = true;
}

void Skeleton::SetToSetupPose() {
    sources_.clear();
    motionPending_ = false;
    ResetMotion();
    dirty_ = true;
}

void Skeleton::ClearMotionSources() {
    sources_.clear();
    motionPending_ = true;
    dirty_ = true;
}

void Skeleton::AddMotionSource(const SkeletonClip& clip, float time, std::shared_ptr<const void> keepAlive) {
    sources_.push_back({&clip, time, std::move(keepAlive)});
}

void Skeleton::ApplyMotionSources() const {
    motionPending_ = false;
    ResetMotion();
    for (const MotionSource& source : sources_) {
        const float progress = ProgressOf(source.time, source.clip->duration);
        for (const SkeletonMotion& m : source.clip->motions) AddMotion(m, progress, MotionOf(m.partIndex));
    }
}

void Skeleton::ResetMotion() const {
    root_ = MotionPose{};
    std::fill(parts_.begin(), parts_.end(), MotionPose{});
}

MotionPose& Skeleton::MotionOf(int partIndex) const {
    if (partIndex < 0 || partIndex >= static_cast<int>(parts_.size())) return root_;
    return parts_[partIndex];
}

const SkeletonPose& Skeleton::pose() const {
    if (dirty_) Rebuild();
    return pose_;
}

void Skeleton::Rebuild() const {
    dirty_ = false;
    if (!data_) {
        if (motionPending_) ApplyMotionSources();
        pose_.clear();
        return;
    }
    const MotionPose* root = &root_;
    const MotionPose* parts = parts_.data();
    ClipMotionMemo::KeptPose* kept = nullptr;
    if (motionPending_ && sources_.size() == 1) {
        // One clip (nearly every figure), often played in step by others: its motion comes from
        // the clip's memo, and so does the pose when the last one built from it for this facing
        // is this one's. The figure's own motion is left pending, for a later pose to do the same.
        root = SharedMotion();
        parts = root + 1;
        kept = &sources_.front().clip->memo.PoseFor(scaleX_);
        if (kept->posed && PosedAlike(*kept)) {
            pose_.assign(kept->pose.begin(), kept->pose.end());
            return;
        }
    } else if (motionPending_) {
        ApplyMotionSources();
    }
    const std::vector<int>& order = data_->drawOrder();
    pose_.resize(order.size());   // room taken once for a new figure, then written over in place
    const WholeFigure whole = Whole(*root);
    SkeletonPartPose* out = pose_.data();
    for (size_t i = 0; i < order.size(); ++i) out[i] = PosePart(order[i], whole, parts[order[i]]);
    if (kept == nullptr) return;
    kept->pose.assign(pose_.begin(), pose_.end());
    kept->posed = true;
    // Set only when it changes: a weak pointer's count is an atomic add, and the same data keeps
    // coming back to its clips.
    if (!KeptFromOwnData(*kept)) kept->data = data_;
    kept->dataAt = data_.get();
    kept->scaleX = scaleX_;
    kept->scaleY = scaleY_;
    kept->color = color_;
}

bool Skeleton::KeptFromOwnData(const ClipMotionMemo::KeptPose& kept) const {
    return kept.dataAt == data_.get() && !kept.data.owner_before(data_) && !data_.owner_before(kept.data);
}

bool Skeleton::PosedAlike(const ClipMotionMemo::KeptPose& kept) const {
    const auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    return KeptFromOwnData(kept) && same(kept.scaleX, scaleX_) && same(kept.scaleY, scaleY_) &&
           same(kept.color.r, color_.r) && same(kept.color.g, color_.g) && same(kept.color.b, color_.b) &&
           same(kept.color.a, color_.a);
}

const MotionPose* Skeleton::SharedMotion() const {
    const MotionSource& source = sources_.front();
    const SkeletonClip& clip = *source.clip;
    const float progress = ProgressOf(source.time, clip.duration);
    const size_t count = parts_.size();
    ClipMotionMemo& memo = clip.memo;
    if (memo.filled && memo.parts == count && std::bit_cast<uint32_t>(memo.progress) == std::bit_cast<uint32_t>(progress)) {
        return memo.poses.data();
    }
    // What ApplyMotionSources does for this one source, into the memo.
    memo.ForgetPoses();
    memo.poses.assign(count + 1, MotionPose{});
    MotionPose* poses = memo.poses.data();
    for (const SkeletonMotion& m : clip.motions) {
        const bool ofPart = m.partIndex >= 0 && m.partIndex < static_cast<int>(count);
        AddMotion(m, progress, ofPart ? poses[1 + m.partIndex] : poses[0]);
    }
    memo.filled = true;
    memo.progress = progress;
    memo.parts = count;
    return poses;
}

Skeleton::WholeFigure Skeleton::Whole(const MotionPose& root) const {
    const float rootRad = root.rotation * Mathf::Deg2Rad;
    // Unturned (most figures): cos ±0 is 1 and sin ±0 is that zero.
    const float c = rootRad == 0.0f ? 1.0f : std::cos(rootRad);
    const float s = rootRad == 0.0f ? rootRad : std::sin(rootRad);
    return {c, s, (scaleX_ < 0.0f) != (scaleY_ < 0.0f), root, scaleX_, scaleY_, color_};
}

SkeletonPartPose Skeleton::PosePart(int index, const WholeFigure& whole, const MotionPose& m) const {
    const SkeletonPart& part = data_->parts()[index];
    const MotionPose& root = whole.root;
    const float c = whole.cos;
    const float s = whole.sin;
    // Part motion in its place, then the whole figure's scale, turn and offset, then the mirror.
    const Vector2 local = part.offset + m.offset;
    const Vector2 scaled{local.x * root.scale.x, local.y * root.scale.y};
    const Vector2 placed{c * scaled.x - s * scaled.y + root.offset.x, s * scaled.x + c * scaled.y + root.offset.y};
    SkeletonPartPose p;
    p.part = &part;
    p.position = {placed.x * whole.scaleX, placed.y * whole.scaleY};
    const float rotation = root.rotation + part.rotation + m.rotation;
    p.rotation = whole.mirrored ? -rotation : rotation;
    p.scale = {std::fabs(root.scale.x * m.scale.x * whole.scaleX), std::fabs(root.scale.y * m.scale.y * whole.scaleY)};
    Color color = part.color * whole.color;
    color = Tinted(color, root.flashColor, root.flash);
    color = Tinted(color, m.flashColor, m.flash);
    color.a *= root.alpha * m.alpha;
    p.color = color;
    p.flipX = whole.scaleX < 0.0f;
    p.flipY = whole.scaleY < 0.0f;
    return p;
}

namespace {
// Grows [x0, x1] × [y0, y1] by the box around one posed part.
void AddPartBox(const SkeletonPartPose& p, float& x0, float& y0, float& x1, float& y1) {
    const bool round = p.part->shape == PartShape::Circle;
    const float hx = 0.5f * p.part->size.x * p.scale.x;
    const float hy = 0.5f * (round ? p.part->size.x : p.part->size.y) * p.scale.y;
    const float rad = p.rotation * Mathf::Deg2Rad;
    const float c = std::fabs(std::cos(rad));
    const float s = std::fabs(std::sin(rad));
    const float ex = round ? hx : c * hx + s * hy;
    const float ey = round ? hy : s * hx + c * hy;
    x0 = std::min(x0, p.position.x - ex);
    x1 = std::max(x1, p.position.x + ex);
    y0 = std::min(y0, p.position.y - ey);
    y1 = std::max(y1, p.position.y + ey);
}
}  // namespace

Rect Skeleton::LocalBounds() const {
    // Posed as a draw would pose it, and kept for that draw.
    const auto& posed = pose();
    if (posed.empty()) return {};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const SkeletonPartPose& p : posed) AddPartBox(p, x0, y0, x1, y1);
    return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace engine
