#include "engine/render/SkeletonDrawing.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderService.h"
#include "engine/render/PointLanes.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

constexpr int CIRCLE_TEXTURE_PIXELS = 128;       // generated circle, scaled to each part
constexpr int ROUNDED_TEXTURE_PIXELS = 64;       // generated rounded box, nine-sliced to each part
constexpr int ROUNDED_TEXTURE_RADIUS = 24;
constexpr float MIN_LABEL_PIXELS = 2.0f;         // smaller labels are not drawn
constexpr int LABEL_SIZE_STEP = 4;               // labels are drawn at sizes in these steps, then scaled,
constexpr int MAX_LABEL_PIXELS = 256;            // so pulsing figures do not open a font per size
constexpr uintptr_t LABEL_SLOT_STRIDE = 37;      // label slots of one part apart by size, past its neighbours
constexpr int TURN_SLOT_BITS = 6;                // kept turns: a board's figures turn by a few dozen angles a frame

// A part's turn: the cosine and sine of its rotation, worked out once for all its points.
struct Turn {
    float c = 1.0f;
    float s = 0.0f;
    explicit Turn(float degrees) {
        const float r = degrees * Mathf::Deg2Rad;
        if (r == 0.0f) {   // most parts stand unturned: cos ±0 is 1 and sin ±0 is that zero
            s = r;
            return;
        }
        c = std::cos(r);
        s = std::sin(r);
    }
    Vector2 operator()(Vector2 v) const { return {c * v.x - s * v.y, s * v.x + c * v.y}; }
};

// Screen corners (bottom-left, top-left, top-right, bottom-right) of a box around `center`.
template <class Map>
void BoxCorners(const Map& toScreen, Vector2 center, Vector2 half, const Turn& turn, Vector2 out[4]) {
    const Vector2 local[4] = {{-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
    for (int i = 0; i < 4; ++i) out[i] = toScreen(center + turn(local[i]));
}

// Skeleton space to screen through a caller's function (UI figures).
struct ByFunction {
    const SkeletonDrawing::ToScreen* fn;
    Vector2 operator()(Vector2 p) const { return (*fn)(p); }
};

// Skeleton space to screen for a world figure: its plane in the world, through the projection.
struct WorldPlane {
    const ScreenProjection* projection;
    Vector3 origin;
    Vector3 x;
    Vector3 y;
    Vector2 operator()(Vector2 p) const { return projection->Project(origin + x * p.x + y * p.y); }
};

// WorldPlane for a projection that is not turned and not the identity: the same sums on x and y,
// without the z the projection drops.
struct FlatPlane {
    float ox, oy;   // origin
    float xx, xy;   // x axis
    float yx, yy;   // y axis
    float cx, cy;   // camera position
    float kx, ky;   // pixels per unit
    float hx, hy;   // half the screen
    Lanes lanes[12] = {{ox, ox, ox, ox}, {oy, oy, oy, oy}, {xx, xx, xx, xx}, {xy, xy, xy, xy}, {yx, yx, yx, yx},
                       {yy, yy, yy, yy}, {cx, cx, cx, cx}, {cy, cy, cy, cy}, {kx, kx, kx, kx}, {ky, ky, ky, ky},
                       {hx, hx, hx, hx}, {hy, hy, hy, hy}};   // the same, in every lane
    FlatPlane(const ScreenProjection& p, const Vector3& origin, const Vector3& x, const Vector3& y)
        : ox(origin.x), oy(origin.y), xx(x.x), xy(x.y), yx(y.x), yy(y.y), cx(p.cameraPosition.x),
          cy(p.cameraPosition.y), kx(p.pixelsPerUnitX), ky(p.pixelsPerUnitY), hx(p.halfWidth), hy(p.halfHeight) {}
    Vector2 operator()(Vector2 p) const {
        const float wx = ox + xx * p.x + yx * p.y;
        const float wy = oy + xy * p.x + yy * p.y;
        return {hx + (wx - cx) * kx, hy + (wy - cy) * ky};
    }
};

// Points through a FlatPlane four at a time: lane by lane what FlatPlane does to one.
void MapLanes(const FlatPlane& m, Lanes px, Lanes py, Vector2 out[], int count) {
    const Lanes* l = m.lanes;
    const Lanes wx = l[0] + l[2] * px + l[4] * py;
    const Lanes wy = l[1] + l[3] * px + l[5] * py;
    const Lanes sx = l[10] + (wx - l[6]) * l[8];
    const Lanes sy = l[11] + (wy - l[7]) * l[9];
    for (int i = 0; i < count; ++i) out[i] = {sx[i], sy[i]};
}

void BoxCorners(const FlatPlane& toScreen, Vector2 center, Vector2 half, const Turn& turn, Vector2 out[4]) {
    const Lanes lx = {-half.x, -half.x, half.x, half.x};
    const Lanes ly = {-half.y, half.y, half.y, -half.y};
    MapLanes(toScreen, center.x + (turn.c * lx - turn.s * ly), center.y + (turn.s * lx + turn.c * ly), out, 4);
}

// A label's centre and the ends of its turned unit axes on screen.
template <class Map>
void LabelPoints(const Map& toScreen, Vector2 center, const Turn& turn, Vector2 out[3]) {
    out[0] = toScreen(center);
    out[1] = toScreen(center + turn({1.0f, 0.0f}));
    out[2] = toScreen(center + turn({0.0f, 1.0f}));
}

void LabelPoints(const FlatPlane& toScreen, Vector2 center, const Turn& turn, Vector2 out[3]) {
    const Vector2 xEnd = center + turn({1.0f, 0.0f});
    const Vector2 yEnd = center + turn({0.0f, 1.0f});
    MapLanes(toScreen, Lanes{center.x, xEnd.x, yEnd.x, center.x}, Lanes{center.y, xEnd.y, yEnd.y, center.y}, out, 3);
}

// The pictures of the figures' labels by text and size (a label never changes, and every figure
// on the board draws its labels every frame), the generated shapes the parts are drawn with, and
// the last turns worked out (figures playing a clip in step turn their parts alike).
class FigurePictures : public WorldService {
public:
    // Turn(degrees), from the slot of its bits when that holds it.
    Turn TurnOf(float degrees) {
        const uint32_t bits = std::bit_cast<uint32_t>(degrees);
        KeptTurn& kept = turns_[(bits * 2654435761u) >> (32 - TURN_SLOT_BITS)];
        if (kept.bits != bits) {
            kept.bits = bits;
            kept.turn = Turn(degrees);
        }
        return kept.turn;
    }
    // The picture of the part's label at the size (kept here as long as the world lasts);
    // nullptr when it cannot be made. Each part's slot remembers the last one it asked for.
    const Texture2D* Label(World& world, const SkeletonPart& part, int fontSize) {
        // A part shared by figures of several sizes takes a slot per size.
        const uintptr_t slot = reinterpret_cast<uintptr_t>(&part) / sizeof(SkeletonPart) +
                               static_cast<uintptr_t>(fontSize / LABEL_SIZE_STEP) * LABEL_SLOT_STRIDE;
        Recent& recent = recent_[slot % recent_.size()];
        // The label is compared too: another part may come to the same address.
        if (recent.part == &part && recent.fontSize == fontSize && recent.label == part.label) return recent.picture;
        const Texture2D* picture = Make(world, part.label, fontSize).get();
        if (picture != nullptr) {
            recent.part = &part;
            recent.fontSize = fontSize;
            recent.label = part.label;
            recent.picture = picture;
        }
        return picture;
    }
    const Sprite& Circle() {
        if (!circle_) circle_ = Sprites::Circle(CIRCLE_TEXTURE_PIXELS);
        return *circle_;
    }
    const Sprite& Rounded() {
        if (!rounded_) rounded_ = Sprites::RoundedBox(ROUNDED_TEXTURE_PIXELS, ROUNDED_TEXTURE_PIXELS, ROUNDED_TEXTURE_RADIUS);
        return *rounded_;
    }

private:
    std::shared_ptr<Texture2D> Make(World& world, const std::string& label, int fontSize) {
        auto it = byLabel_.find(label);
        if (it == byLabel_.end()) it = byLabel_.emplace(label, std::vector<Sized>()).first;
        for (const Sized& s : it->second) {
            if (s.fontSize == fontSize) return s.picture;
        }
        TextService& text = world.Service<TextService>();
        TextStyle style;
        style.fontSize = fontSize;
        style.richText = false;
        const TextLayoutResult layout = text.Layout(label, style, -1.0f);
        auto picture = text.Render(layout, style, HorizontalAlign::Center, 1.0f, Color::white(), false);
        if (picture) it->second.push_back({fontSize, picture});   // a failed one is tried again next time
        return picture;
    }

    struct Sized {
        int fontSize;
        std::shared_ptr<Texture2D> picture;
    };
    struct Recent {
        const SkeletonPart* part = nullptr;
        int fontSize = 0;
        std::string label;
        const Texture2D* picture = nullptr;
    };
    struct KeptTurn {
        uint32_t bits = 0;   // of +0, which the slots start with
        Turn turn{0.0f};
    };
    std::unordered_map<std::string, std::vector<Sized>> byLabel_;
    std::array<Recent, 512> recent_;
    std::array<KeptTurn, size_t{1} << TURN_SLOT_BITS> turns_;
    std::shared_ptr<Sprite> circle_;
    std::shared_ptr<Sprite> rounded_;
};

template <class Map>
void DrawShape(RenderContext& context, FigurePictures& pictures, const SkeletonPart& part, const SkeletonPartPose& pose,
               const Map& toScreen, const Turn& turn, float unitPixels, const Color& color) {
    Vector2 size{part.size.x * pose.scale.x, part.size.y * pose.scale.y};
    if (part.shape == PartShape::Circle) size.y = part.size.x * pose.scale.y;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    Vector2 corners[4];
    BoxCorners(toScreen, pose.position, size * 0.5f, turn, corners);
    switch (part.shape) {
        case PartShape::Rect:
            context.FillQuad(corners, color);
            break;
        case PartShape::Circle:
        case PartShape::Ellipse:
            context.DrawSprite(pictures.Circle(), corners, color, false, false);
            break;
        case PartShape::RoundedRect: {
            const float radius = part.cornerRadius * std::min(pose.scale.x, pose.scale.y) * unitPixels;
            context.DrawSlicedSprite(pictures.Rounded(), corners, radius / ROUNDED_TEXTURE_RADIUS, color);
            break;
        }
    }
}

template <class Map>
void DrawLabel(RenderContext& context, World* world, FigurePictures& pictures, const SkeletonPart& part,
               const SkeletonPartPose& pose, const Map& toScreen, const Turn& turn, float unitPixels, float alpha) {
    const float pixels = part.labelSize * pose.scale.y * unitPixels;
    if (pixels < MIN_LABEL_PIXELS) return;
    // The part's own alpha is authored; what the motions and tints took off fades the label too.
    const float fade = std::clamp(part.color.a > 0.0f ? pose.color.a / part.color.a : 1.0f, 0.0f, 1.0f) * alpha;
    const Color color = part.labelColor.WithAlpha(part.labelColor.a * fade);
    if (color.a <= 0.0f) return;
    const int fontSize = std::clamp(static_cast<int>(std::ceil(pixels / LABEL_SIZE_STEP)) * LABEL_SIZE_STEP,
                                    LABEL_SIZE_STEP, MAX_LABEL_PIXELS);
    const Texture2D* texture = pictures.Label(*world, part, fontSize);
    if (texture == nullptr) return;
    // The label's axes on screen follow the part's turn; a mirrored mapping is undone so it reads.
    Vector2 points[3];
    LabelPoints(toScreen, pose.position, turn, points);
    const Vector2 center = points[0];
    Vector2 xAxis = (points[1] - center).Normalized();
    const Vector2 yMapped = points[2] - center;
    if (xAxis.x * yMapped.y - xAxis.y * yMapped.x < 0.0f) xAxis = xAxis * -1.0f;
    const Vector2 yAxis{-xAxis.y, xAxis.x};
    const float k = pixels / static_cast<float>(fontSize);
    const Vector2 hx = xAxis * (static_cast<float>(texture->width()) * k * 0.5f);
    const Vector2 hy = yAxis * (static_cast<float>(texture->height()) * k * 0.5f);
    const Vector2 corners[4] = {center - hx - hy, center - hx + hy, center + hx + hy, center + hx - hy};
    context.DrawTexturedQuad(*texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                             corners, color);
}

template <class Map>
void DrawFigure(RenderContext& context, const SkeletonComponent& skeleton, const Map& toScreen, float alpha) {
    const SkeletonPose& pose = skeleton.CurrentPose();
    if (pose.empty() || alpha <= 0.0f) return;
    const float unitPixels = (toScreen({0.0f, 1.0f}) - toScreen({0.0f, 0.0f})).Magnitude();
    if (unitPixels <= 0.0f) return;
    World* world = World::Current();
    std::unique_ptr<FigurePictures> outside;   // shapes drawn with no world around (labels need one)
    if (world == nullptr) outside = std::make_unique<FigurePictures>();
    FigurePictures& pictures = world != nullptr ? world->Service<FigurePictures>() : *outside;
    // Parts turned alike (a swaying figure turns all its unturned parts by its own turn) share one.
    Turn turn(0.0f);
    uint32_t turnBits = 0;   // the rotation `turn` is of, bit for bit (+0)
    for (const SkeletonPartPose& p : pose) {
        if (p.part == nullptr) continue;
        const uint32_t bits = std::bit_cast<uint32_t>(p.rotation);
        if (bits != turnBits) {
            turn = pictures.TurnOf(p.rotation);
            turnBits = bits;
        }
        const Color color = p.color.WithAlpha(p.color.a * alpha);
        if (color.a > 0.0f) DrawShape(context, pictures, *p.part, p, toScreen, turn, unitPixels, color);
        // Most parts have no label, which the string alone tells, before any of the label's sums.
        if (world != nullptr && !p.part->label.empty()) {
            DrawLabel(context, world, pictures, *p.part, p, toScreen, turn, unitPixels, alpha);
        }
    }
}

// A world figure's item: the figure's plane in the world, worked out once rather than per point.
void DrawWorldFigure(RenderContext& context, const void* subject) {
    const auto& skeleton = *static_cast<const SkeletonAnimation*>(subject);
    const Vector3* points = skeleton.WorldPlane();
    const ScreenProjection& projection = context.projection();
    const Vector3 x = points[1] - points[0];
    const Vector3 y = points[2] - points[0];
    if (!projection.identity && !projection.turned) {
        DrawFigure(context, skeleton, FlatPlane(projection, points[0], x, y), 1.0f);
    } else {
        DrawFigure(context, skeleton, WorldPlane{&projection, points[0], x, y}, 1.0f);
    }
}

void PrefetchWorldFigure(const void* subject, int stage) {
    static_cast<const SkeletonAnimation*>(subject)->PrefetchForDraw(stage);
}

}  // namespace

void SkeletonDrawing::Draw(RenderContext& context, const SkeletonComponent& skeleton, const ToScreen& toScreen, float alpha) {
    DrawFigure(context, skeleton, ByFunction{&toScreen}, alpha);
}

void SkeletonDrawing::CollectWorldItems(std::vector<WorldDrawItem>& items) {
    const std::vector<SkeletonComponent*>* enabled = SkeletonComponent::EnabledList();
    if (enabled == nullptr) return;
    for (SkeletonComponent* c : *enabled) {
        auto* skeleton = ComponentCast<SkeletonAnimation>(c);
        if (skeleton == nullptr || !skeleton->IsAlive() || skeleton->IsPendingDestroy() || !skeleton->isActiveAndEnabled() ||
            !skeleton->valid()) {
            continue;
        }
        items.push_back({skeleton->sortingLayerValue(), skeleton->sortingOrder(), skeleton->GetInstanceID(), DrawWorldFigure,
                         skeleton, nullptr, PrefetchWorldFigure});
    }
}

}  // namespace engine
