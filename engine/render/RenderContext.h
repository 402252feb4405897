#pragma once
// What drawing code gets during a frame: a target of Screen size, the projection from world to
// screen points of the current pass, a clip stack and a few primitives. Coordinates are screen
// pixels from the bottom left; the context turns them into the device's rows. Used by renderers
// and canvases; game code never draws directly.

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Camera;
class RenderDevice;

// World to screen: an orthographic camera, or screen pixels as they are (overlay canvases).
struct ScreenProjection {
    bool identity = true;
    Vector3 cameraPosition;
    Quaternion inverseRotation = Quaternion::identity();
    bool turned = true;   // false when inverseRotation is exactly the identity
    float pixelsPerUnitX = 1.0f;
    float pixelsPerUnitY = 1.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;

    static ScreenProjection Pixels() { return {}; }
    static ScreenProjection ForCamera(const Camera& camera, int screenWidth, int screenHeight);
    Vector2 Project(const Vector3& world) const;
    // Every field the same (exact float compare): points project alike.
    bool SameAs(const ScreenProjection& o) const;
    // Screen pixels per world unit along x and y, for sizing text and lines.
    float Scale() const { return identity ? 1.0f : pixelsPerUnitY; }
};

struct DrawVertex {
    Vector2 position;   // screen pixels
    Color color;
    Vector2 uv;         // 0..1 across the texture, v up
};

// What a sprite's quad came to on the software raster, kept by whoever draws it (a sprite
// renderer) while the corners it was worked out from stay: it is forgotten with them. It also
// holds the flips and the target it was worked out for and is worked out again when those differ.
struct KeptSpriteQuad {
    enum class Way : uint8_t { Unknown, Outside, Upright, Turned };
    Way way = Way::Unknown;
    uint8_t flips = 0;        // bit 0 flipX, bit 1 flipY, as asked
    bool mirrorX = false;     // upright: the copy's mirroring and edges (left, right, top, bottom)
    bool mirrorY = false;
    int edges[4] = {0, 0, 0, 0};
    int targetWidth = 0;
    int targetHeight = 0;
    void Forget() { way = Way::Unknown; }
};

class RenderContext {
public:
    RenderContext(RenderDevice& device, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    RenderDevice& device() { return device_; }

    const ScreenProjection& projection() const { return projection_; }
    void SetProjection(const ScreenProjection& p) {
        projection_ = p;
        projectionStamp_ = 0;
    }
    // The same with a stamp from whoever keeps track of its projections: two equal stamps other than
    // 0 are projections that are the same (SameAs). 0 says nothing.
    void SetProjection(const ScreenProjection& p, uint64_t stamp) {
        projection_ = p;
        projectionStamp_ = stamp;
    }
    uint64_t projectionStamp() const { return projectionStamp_; }
    Vector2 Project(const Vector3& world) const { return projection_.Project(world); }

    // Draws `uvRect` (texture pixels, origin bottom left) of the texture onto the quad with corners
    // bottom-left, top-left, top-right, bottom-right in screen pixels.
    void DrawTexturedQuad(const Texture2D& texture, const Rect& uvRect, const Vector2 corners[4],
                          const Color& color, const Material* material = nullptr);
    // A sprite: simple, flipped, or nine-sliced over the quad (borders scaled by `borderScale`
    // screen pixels per sprite pixel).
    void DrawSprite(const Sprite& sprite, const Vector2 corners[4], const Color& color, bool flipX, bool flipY,
                    const Material* material = nullptr);
    // DrawSprite for corners that often stay from one frame to the next: what they come to on the
    // target is kept in `kept`, which the caller forgets whenever the corners change.
    void DrawSprite(const Sprite& sprite, const Vector2 corners[4], const Color& color, bool flipX, bool flipY,
                    const Material* material, KeptSpriteQuad& kept);
    void DrawSlicedSprite(const Sprite& sprite, const Vector2 corners[4], float borderScale, const Color& color,
                          const Material* material = nullptr);
    // A quad's corners as a sprite flipped on it lays its picture over them.
    static void FlipCorners(const Vector2 corners[4], bool flipX, bool flipY, Vector2 out[4]) {
        for (int i = 0; i < 4; ++i) out[i] = corners[i];
        if (flipX) {
            std::swap(out[0], out[3]);
            std::swap(out[1], out[2]);
        }
        if (flipY) {
            std::swap(out[0], out[1]);
            std::swap(out[3], out[2]);
        }
    }
    // Triangles of vertices; no texture draws plain colour.
    void DrawTriangles(const Texture2D* texture, const std::vector<DrawVertex>& vertices,
                       const std::vector<int>& indices, const Material* material = nullptr);
    void DrawTriangles(const Texture2D* texture, const DrawVertex* vertices, size_t vertexCount, const int* indices,
                       size_t indexCount, const Material* material = nullptr);
    void FillQuad(const Vector2 corners[4], const Color& color);
    // Darkens everything but the circle (the screen-darkness pass).
    void DrawDarkness(Vector2 centerPixels, float radiusPixels, const Color& dark);

    // Nested clip rectangles in screen pixels; drawing stays inside their intersection.
    void PushClip(const Rect& screenRect);
    void PopClip();
    bool clipped() const { return !clips_.empty(); }
    Rect currentClip() const;

    void Clear(const Color& color);

private:
    // One quad of the texels on the software raster, inside the target; `texelRect` is the
    // sprite's rounding of `uvRect` when there is one.
    void RasterQuad(SoftwareRaster& raster, const RasterTexture& texels, const Rect& uvRect, const int* texelRect,
                    const Vector2 corners[4], Color32 tint);
    // A sprite's whole rect over the quad (DrawTexturedQuad with what the sprite knows).
    void DrawSpriteQuad(const Sprite& sprite, const Vector2 corners[4], const Color& color, const Material* material);
    // A sliced sprite on the software raster as one call, its pieces made as it is drawn: the quad's
    // corners and edges, and where its borders cut the edges (0..1 along each).
    void RecordSlicedQuad(const Sprite& sprite, const Vector2 c[4], const Vector2& right, const Vector2& up,
                          const float us[4], const float vs[4], const Color& color, const Material* material);
    void ApplyClip();
    SDL_Texture* TextureFor(const Texture2D& texture, const Material* material);

    RenderDevice& device_;
    int width_;
    int height_;
    ScreenProjection projection_;
    uint64_t projectionStamp_ = 0;
    std::vector<Rect> clips_;
};

inline Vector2 ScreenProjection::Project(const Vector3& world) const {
    if (identity) return {world.x, world.y};
    // The identity turn gives back the offset as it is (finite points), so it is skipped.
    const Vector3 offset = world - cameraPosition;
    const Vector3 local = turned ? inverseRotation * offset : offset;
    return {halfWidth + local.x * pixelsPerUnitX, halfHeight + local.y * pixelsPerUnitY};
}

}  // namespace engine
