#include "engine/render/SkeletonDrawing.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderService.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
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

Vector2 Rotate(Vector2 v, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Screen corners (bottom-left, top-left, top-right, bottom-right) of a box around `center`.
void BoxCorners(const SkeletonDrawing::ToScreen& toScreen, Vector2 center, Vector2 half, float degrees, Vector2 out[4]) {
    const Vector2 local[4] = {{-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
    for (int i = 0; i < 4; ++i) out[i] = toScreen(center + Rotate(local[i], degrees));
}

// The generated shapes, looked up once per figure rather than once per part.
struct ShapeSprites {
    std::shared_ptr<Sprite> circle, rounded;
    const Sprite& Circle() {
        if (!circle) circle = Sprites::Circle(CIRCLE_TEXTURE_PIXELS);
        return *circle;
    }
    const Sprite& Rounded() {
        if (!rounded) rounded = Sprites::RoundedBox(ROUNDED_TEXTURE_PIXELS, ROUNDED_TEXTURE_PIXELS, ROUNDED_TEXTURE_RADIUS);
        return *rounded;
    }
};

void DrawShape(RenderContext& context, ShapeSprites& sprites, const SkeletonPart& part, const SkeletonPartPose& pose,
               const SkeletonDrawing::ToScreen& toScreen, float unitPixels, const Color& color) {
    Vector2 size{part.size.x * pose.scale.x, part.size.y * pose.scale.y};
    if (part.shape == PartShape::Circle) size.y = part.size.x * pose.scale.y;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    Vector2 corners[4];
    BoxCorners(toScreen, pose.position, size * 0.5f, pose.rotation, corners);
    switch (part.shape) {
        case PartShape::Rect:
            context.FillQuad(corners, color);
            break;
        case PartShape::Circle:
        case PartShape::Ellipse:
            context.DrawSprite(sprites.Circle(), corners, color, false, false);
            break;
        case PartShape::RoundedRect: {
            const float radius = part.cornerRadius * std::min(pose.scale.x, pose.scale.y) * unitPixels;
            context.DrawSlicedSprite(sprites.Rounded(), corners, radius / ROUNDED_TEXTURE_RADIUS, color);
            break;
        }
    }
}

// The pictures of the figures' labels by text and size: a label never changes, and every figure
// on the board draws its labels every frame.
class LabelPictures : public WorldService {
public:
    std::shared_ptr<Texture2D> Get(World& world, const std::string& label, int fontSize) {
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

private:
    struct Sized {
        int fontSize;
        std::shared_ptr<Texture2D> picture;
    };
    std::unordered_map<std::string, std::vector<Sized>> byLabel_;
};

void DrawLabel(RenderContext& context, const SkeletonPart& part, const SkeletonPartPose& pose,
               const SkeletonDrawing::ToScreen& toScreen, float unitPixels, float fade) {
    World* world = World::Current();
    const float pixels = part.labelSize * pose.scale.y * unitPixels;
    if (world == nullptr || part.label.empty() || pixels < MIN_LABEL_PIXELS) return;
    const Color color = part.labelColor.WithAlpha(part.labelColor.a * fade);
    if (color.a <= 0.0f) return;
    TextStyle style;
    style.fontSize = std::clamp(static_cast<int>(std::ceil(pixels / LABEL_SIZE_STEP)) * LABEL_SIZE_STEP, LABEL_SIZE_STEP,
                                MAX_LABEL_PIXELS);
    const auto texture = world->Service<LabelPictures>().Get(*world, part.label, style.fontSize);
    if (!texture) return;
    // The label's axes on screen follow the part's turn; a mirrored mapping is undone so it reads.
    const Vector2 center = toScreen(pose.position);
    Vector2 xAxis = (toScreen(pose.position + Rotate({1.0f, 0.0f}, pose.rotation)) - center).Normalized();
    const Vector2 yMapped = toScreen(pose.position + Rotate({0.0f, 1.0f}, pose.rotation)) - center;
    if (xAxis.x * yMapped.y - xAxis.y * yMapped.x < 0.0f) xAxis = xAxis * -1.0f;
    const Vector2 yAxis{-xAxis.y, xAxis.x};
    const float k = pixels / static_cast<float>(style.fontSize);
    const Vector2 hx = xAxis * (static_cast<float>(texture->width()) * k * 0.5f);
    const Vector2 hy = yAxis * (static_cast<float>(texture->height()) * k * 0.5f);
    const Vector2 corners[4] = {center - hx - hy, center - hx + hy, center + hx + hy, center + hx - hy};
    context.DrawTexturedQuad(*texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                             corners, color);
}

}  // namespace

void SkeletonDrawing::Draw(RenderContext& context, const SkeletonComponent& skeleton, const ToScreen& toScreen, float alpha) {
    const std::vector<SkeletonPartPose>& pose = skeleton.CurrentPose();
    if (pose.empty() || alpha <= 0.0f) return;
    const float unitPixels = (toScreen({0.0f, 1.0f}) - toScreen({0.0f, 0.0f})).Magnitude();
    if (unitPixels <= 0.0f) return;
    ShapeSprites sprites;
    for (const SkeletonPartPose& p : pose) {
        if (p.part == nullptr) continue;
        const Color color = p.color.WithAlpha(p.color.a * alpha);
        if (color.a > 0.0f) DrawShape(context, sprites, *p.part, p, toScreen, unitPixels, color);
        // The part's own alpha is authored; what the motions and tints took off fades the label too.
        const float fade = p.part->color.a > 0.0f ? p.color.a / p.part->color.a : 1.0f;
        DrawLabel(context, *p.part, p, toScreen, unitPixels, std::clamp(fade, 0.0f, 1.0f) * alpha);
    }
}

void SkeletonDrawing::CollectWorldItems(std::vector<WorldDrawItem>& items) {
    SkeletonComponent::ForEachEnabled([&items](SkeletonComponent& c) {
        auto* skeleton = ComponentCast<SkeletonAnimation>(&c);
        if (skeleton == nullptr || !skeleton->IsAlive() || skeleton->IsPendingDestroy() || !skeleton->isActiveAndEnabled() ||
            !skeleton->valid()) {
            return;
        }
        items.push_back({SortingLayer::GetLayerValueFromName(skeleton->sortingLayerName()), skeleton->sortingOrder(),
                         skeleton->GetInstanceID(), [skeleton](RenderContext& context) {
                             // The figure's plane in the world, worked out once rather than per point.
                             struct Plane {
                                 const RenderContext* context;
                                 Vector3 origin;
                                 Vector3 x;
                                 Vector3 y;
                             };
                             const Transform* t = skeleton->transform();
                             Plane plane{&context, t->TransformPoint(Vector3::zero()), {}, {}};
                             plane.x = t->TransformPoint({1.0f, 0.0f, 0.0f}) - plane.origin;
                             plane.y = t->TransformPoint({0.0f, 1.0f, 0.0f}) - plane.origin;
                             const Plane* on = &plane;
                             Draw(context, *skeleton,
                                  [on](Vector2 p) { return on->context->Project(on->origin + on->x * p.x + on->y * p.y); },
                                  1.0f);
                         }});
    });
}

}  // namespace engine
