/*
 * Draws quads, sprites, triangles, fills and the darkness circle, given in pixels from the bottom
 * left, through the software raster when the device has one and through SDL otherwise. Quads that
 * are transparent or off the target are dropped first; upright ones are copied or filled as
 * whole-pixel rectangles, turned ones become triangles. Sprites have their flips put into the
 * corners and then share the quad path, while sliced sprites are split into up to nine pieces. The
 * clip stack limits all later drawing, and ApplyClip hands its top to the backend.
 */
#include "engine/render/RenderContext.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelMath.h"
#include "engine/render/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

using namespace pixelmath;

namespace {

constexpr int QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};   // a quad as two triangles

constexpr int DARKNESS_SEGMENTS = 96;          // circle smoothness of the darkness pass
constexpr float DARKNESS_EDGE_PIXELS = 3.0f;   // soft edge of the visible circle

// The clamp keeps the result within a byte: 1.2 gives 255, -0.1 gives 0, and 0.5 gives 127.5,
// which rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// An upright rectangle in device rows, its edges on whole pixels: the software renderer cuts
// fractions off widths, which would open one-pixel seams between the pieces of a sliced sprite.
SDL_FRect PixelRect(float x0, float y0, float x1, float y1, int targetHeight) {
    // The size comes from the rounded edges, not from a rounded width: 10.4 to 20.6 gives left 10,
    // right 21 and width 11, and a neighbour that starts at 20.6 begins at 21 as well.
    const float left = RoundFloat(x0), right = RoundFloat(x1);
    const float top = RoundFloat(static_cast<float>(targetHeight) - y1);
    const float bottom = RoundFloat(static_cast<float>(targetHeight) - y0);
    return {left, top, right - left, bottom - top};
}

// v.Magnitude(), without the root along an axis: the root of a square that neither overflows nor
// underflows is the value's size exactly.
float EdgeLength(Vector2 v) {
    // Within these bounds the square stays inside the normal float range (1e18 squared is 1e36,
    // 1e-18 squared is 1e-36). Anything else, a zero vector included, takes the ordinary way.
    if (v.y == 0.0f && std::fabs(v.x) > 1e-18f && std::fabs(v.x) < 1e18f) return std::fabs(v.x);
    if (v.x == 0.0f && std::fabs(v.y) > 1e-18f && std::fabs(v.y) < 1e18f) return std::fabs(v.y);
    return v.Magnitude();
}

// Where an upright quad lies in pixels, and which way its picture runs.
void UprightEdges(const Vector2 c[4], int targetHeight, int edges[4], bool& mirrorX, bool& mirrorY) {
    PixelEdges(c, targetHeight, edges);
    // PixelEdges sorts the edges and so loses their direction; it is read here from the corners,
    // which run bottom-left, top-left, top-right, bottom-right in the picture's own sense.
    mirrorX = c[3].x < c[0].x;
    mirrorY = c[1].y < c[0].y;
}

// The texels `source` (SourceRect) copied onto an upright quad's pixels.
void CopyOnto(SoftwareRaster& raster, const RasterTexture& texels, const int source[4], const int edges[4],
              bool mirrorX, bool mirrorY, Color32 tint) {
    // The edges are stored as left, right, top, bottom but passed as left, top, right, bottom,
    // hence the order 0, 2, 1, 3.
    raster.CopyRect(texels, source[0], source[1], source[2], source[3], edges[0], edges[2], edges[1], edges[3], mirrorX,
                    mirrorY, tint);
}

// An upright quad copied from the texels `source` onto its pixels.
void CopyUpright(SoftwareRaster& raster, const RasterTexture& texels, const int source[4], const Vector2 c[4],
                 int targetHeight, Color32 tint) {
    int edges[4];
    bool mirrorX = false, mirrorY = false;
    UprightEdges(c, targetHeight, edges, mirrorX, mirrorY);
    CopyOnto(raster, texels, source, edges, mirrorX, mirrorY, tint);
}

}  // namespace

ScreenProjection ScreenProjection::ForCamera(const Camera& camera, int screenWidth, int screenHeight) {
    ScreenProjection p;
    p.identity = false;
    const Transform* t = camera.transform();
    p.cameraPosition = t->position();
    p.inverseRotation = Quaternion::Inverse(t->rotation());
    const Quaternion& q = p.inverseRotation;
    // The comparison is exact, so even a tiny rotation counts as turned.
    p.turned = !(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f);
    // The lower bound keeps a zero or negative size from dividing by zero or turning the picture
    // over.
    const float size = std::max(camera.orthographicSize(), 1e-6f);
    // With a size of 5 on a screen 1000 pixels high, 10 units fill the height, which makes 100
    // pixels per unit. The x scale is the same, so a wider screen shows more world instead of
    // stretching it.
    p.pixelsPerUnitY = static_cast<float>(screenHeight) / (2.0f * size);
    p.pixelsPerUnitX = p.pixelsPerUnitY;
    p.halfWidth = static_cast<float>(screenWidth) * 0.5f;
    p.halfHeight = static_cast<float>(screenHeight) * 0.5f;
    return p;
}

bool ScreenProjection::SameAs(const ScreenProjection& o) const {
    // The other fields do not count for an identity projection, so two of them match whatever else
    // they hold. All remaining fields are compared without a tolerance.
    if (identity || o.identity) return identity == o.identity;
    return turned == o.turned && cameraPosition.x == o.cameraPosition.x && cameraPosition.y == o.cameraPosition.y &&
           cameraPosition.z == o.cameraPosition.z && inverseRotation.x == o.inverseRotation.x &&
           inverseRotation.y == o.inverseRotation.y && inverseRotation.z == o.inverseRotation.z &&
           inverseRotation.w == o.inverseRotation.w && pixelsPerUnitX == o.pixelsPerUnitX &&
           pixelsPerUnitY == o.pixelsPerUnitY && halfWidth == o.halfWidth && halfHeight == o.halfHeight;
}


RenderContext::RenderContext(RenderDevice& device, int width, int height) : device_(device), width_(width), height_(height) {}

namespace {
bool Greyed(const Material* material) {
    // Of the shader passes only Grayscale changes which texture is asked for; a null material
    // means the plain picture.
    return material != nullptr && material->shader() != nullptr && material->shader()->pass() == ShaderPass::Grayscale;
}
}  // namespace

SDL_Texture* RenderContext::TextureFor(const Texture2D& texture, const Material* material) {
    return device_.TextureFor(texture, Greyed(material));
}

void RenderContext::Clear(const Color& color) {
    if (SoftwareRaster* raster = device_.raster()) {
        raster->Clear(Color32::FromColor(color));
        return;
    }
    SDL_Renderer* r = device_.renderer();
    if (r == nullptr) return;
    const SDL_Color c = ToSdl(color);
    // The clear runs without a clip, and ApplyClip then puts the top of the stack back; without
    // that, later draws would ignore the active clip. The target is cleared opaque, whatever the
    // alpha of the colour.
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    SDL_RenderClear(r);
    ApplyClip();
}

void RenderContext::DrawTexturedQuad(const Texture2D& texture, const Rect& uvRect, const Vector2 c[4], const Color& color,
                                     const Material* material) {
    if (SoftwareRaster* raster = device_.raster()) {
        // These tests come before the texture lookup, so a quad that cannot be seen does not ask
        // the device for its texture.
        if (color.a <= 0.0f || Outside(c, width_, height_)) return;
        RasterQuad(*raster, device_.RasterTextureFor(texture, Greyed(material)), uvRect, nullptr, c,
                   Color32::FromColor(color));
        return;
    }
    SDL_Renderer* r = device_.renderer();
    if (r == nullptr || color.a <= 0.0f || Outside(c, width_, height_)) return;
    const float th = static_cast<float>(texture.height());
    const bool aligned = Near(c[0].x, c[1].x) && Near(c[2].x, c[3].x) && Near(c[0].y, c[3].y) && Near(c[1].y, c[2].y);
    SDL_Texture* tex = TextureFor(texture, material);
    if (tex == nullptr) return;
    if (aligned) {
        const bool flipX = c[3].x < c[0].x;
        const bool flipY = c[1].y < c[0].y;
        // SDL counts texture rows from the top: a rectangle 16 high at y = 8 in a texture 64 high
        // starts at row 64 - 8 - 16 = 40.
        const SDL_Rect src{RoundToInt(uvRect.x), RoundToInt(th - uvRect.y - uvRect.height), RoundToInt(uvRect.width),
                           RoundToInt(uvRect.height)};
        const float x0 = std::min(c[0].x, c[3].x);
        const float x1 = std::max(c[0].x, c[3].x);
        const float y0 = std::min(c[0].y, c[1].y);
        const float y1 = std::max(c[0].y, c[1].y);
        const SDL_FRect dst = PixelRect(x0, y0, x1, y1, height_);
        // Rounding can bring two edges together: a quad from 10.1 to 10.4 has a width of zero and
        // is left out.
        if (dst.w <= 0.0f || dst.h <= 0.0f || src.w <= 0 || src.h <= 0) return;
        const SDL_Color k = ToSdl(color);
        // The modulation stays on the texture after the copy, so colour and alpha are both set
        // again for each quad.
        SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
        SDL_SetTextureAlphaMod(tex, k.a);
        if (!flipX && !flipY) {
            SDL_RenderCopyF(r, tex, &src, &dst);
        } else {
            const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(r, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }
    const float tw = static_cast<float>(texture.width());
    // A turned quad takes its texture coordinates as fractions counted from the bottom;
    // DrawTriangles turns v over for both backends.
    const float u0 = uvRect.x / tw, u1 = (uvRect.x + uvRect.width) / tw;
    const float v0 = uvRect.y / th, v1 = (uvRect.y + uvRect.height) / th;
    const DrawVertex v[4] = {{c[0], color, {u0, v0}}, {c[1], color, {u0, v1}}, {c[2], color, {u1, v1}}, {c[3], color, {u1, v0}}};
    DrawTriangles(&texture, v, 4, QUAD_INDICES, 6, material);
}

void RenderContext::RasterQuad(SoftwareRaster& raster, const RasterTexture& texels, const Rect& uvRect,
                               const int* texelRect, const Vector2 c[4], Color32 tint) {
    if (Upright(c)) {
        int source[4];
        // Sprites bring their texel rectangle already rounded; for other callers it is worked out
        // here. Only an upright copy uses it, as a turned quad samples by the unrounded uvRect.
        if (texelRect == nullptr) {
            SourceRect(uvRect, static_cast<float>(texels.height), source);
            texelRect = source;
        }
        CopyUpright(raster, texels, texelRect, c, height_, tint);
        return;
    }
    const float tw = static_cast<float>(texels.width), th = static_cast<float>(texels.height);
    float uv[4];   // u0, u1, v0, v1
#if defined(__SSE2__)
    // Four quotients at once, each rounded as its own division is.
    _mm_storeu_ps(uv, _mm_div_ps(_mm_setr_ps(uvRect.x, uvRect.x + uvRect.width, uvRect.y, uvRect.y + uvRect.height),
                                 _mm_setr_ps(tw, tw, th, th)));
#else
    uv[0] = uvRect.x / tw;
    uv[1] = (uvRect.x + uvRect.width) / tw;
    uv[2] = uvRect.y / th;
    uv[3] = (uvRect.y + uvRect.height) / th;
#endif
    // The vertices are written straight into the space BeginQuads returns, and EndQuads must
    // follow with the same count. The v values are turned over because they run downwards here:
    // 0.25 from the bottom becomes 0.75.
    QuadVertices(c, static_cast<float>(height_), tint, uv[0], uv[1], 1.0f - uv[2], 1.0f - uv[3], raster.BeginQuads(1));
    raster.EndQuads(&texels, 1);
}

void RenderContext::DrawSprite(const Sprite& sprite, const Vector2 corners[4], const Color& color, bool flipX, bool flipY,
                               const Material* material) {
    if (!sprite.texture()) return;
    if (!flipX && !flipY) {
        DrawSpriteQuad(sprite, corners, color, material);
        return;
    }
    Vector2 c[4];
    // A flip lives in the corners alone from here on; the quad path finds it again by comparing
    // their positions, so no flip flags are passed along.
    FlipCorners(corners, flipX, flipY, c);
    DrawSpriteQuad(sprite, c, color, material);
}

void RenderContext::DrawSprite(const Sprite& sprite, const Vector2 corners[4], const Color& color, bool flipX, bool flipY,
                               const Material* material, KeptSpriteQuad& kept) {
    SoftwareRaster* raster = device_.raster();
    // Only the raster path uses what is kept; with SDL the record is neither read nor changed.
    if (raster == nullptr || !sprite.texture()) {
        DrawSprite(sprite, corners, color, flipX, flipY, material);
        return;
    }
    const auto flips = static_cast<uint8_t>((flipX ? 1 : 0) | (flipY ? 2 : 0));
    // The kept answer is renewed when the flips or the target size change. The corners themselves
    // are not compared, so after the quad moves, way has to be Unknown again or the old edges are
    // drawn.
    if (kept.way == KeptSpriteQuad::Way::Unknown || kept.flips != flips || kept.targetWidth != width_ ||
        kept.targetHeight != height_) {
        // What DrawSpriteQuad and RasterQuad would find of the flipped corners.
        Vector2 c[4];
        FlipCorners(corners, flipX, flipY, c);
        kept.flips = flips;
        kept.targetWidth = width_;
        kept.targetHeight = height_;
        if (Outside(c, width_, height_)) {
            kept.way = KeptSpriteQuad::Way::Outside;
        } else if (Upright(c)) {
            kept.way = KeptSpriteQuad::Way::Upright;
            UprightEdges(c, height_, kept.edges, kept.mirrorX, kept.mirrorY);
        } else {
            kept.way = KeptSpriteQuad::Way::Turned;
        }
    }
    // No edges are kept for a turned quad, so it takes the ordinary path each time.
    if (kept.way == KeptSpriteQuad::Way::Turned) {
        DrawSprite(sprite, corners, color, flipX, flipY, material);
        return;
    }
    // Alpha is tested on each call because it is not part of the kept record: a sprite can fade in
    // and out without its edges being worked out again.
    if (color.a <= 0.0f || kept.way != KeptSpriteQuad::Way::Upright) return;
    // CopyUpright of the sprite's texels, its edges kept.
    CopyOnto(*raster, device_.RasterTextureFor(*sprite.texture(), Greyed(material)), sprite.texelRect(), kept.edges,
             kept.mirrorX, kept.mirrorY, Color32::FromColor(color));
}

// Expects a sprite that has a texture, which both DrawSprite and DrawSlicedSprite check
// beforehand, and corners with any flip already applied.
void RenderContext::DrawSpriteQuad(const Sprite& sprite, const Vector2 c[4], const Color& color, const Material* material) {
    SoftwareRaster* raster = device_.raster();
    if (raster == nullptr) {
        DrawTexturedQuad(*sprite.texture(), sprite.rect(), c, color, material);
        return;
    }
    // DrawTexturedQuad of the sprite's rect, its texels already rounded.
    if (color.a <= 0.0f || Outside(c, width_, height_)) return;
    RasterQuad(*raster, device_.RasterTextureFor(*sprite.texture(), Greyed(material)), sprite.rect(), sprite.texelRect(), c,
               Color32::FromColor(color));
}

void RenderContext::DrawSlicedSprite(const Sprite& sprite, const Vector2 c[4], float borderScale, const Color& color,
                                     const Material* material) {
    if (!sprite.texture()) return;
    const Vector4& b = sprite.border();
    // Without borders there is nothing to hold at a fixed size, so the whole picture is stretched
    // as one quad.
    if (b == Vector4::zero()) {
        DrawSpriteQuad(sprite, c, color, material);
        return;
    }
    const bool software = device_.raster() != nullptr;
    if (software && color.a <= 0.0f) return;
    // Pieces are placed along these two edge vectors from the bottom-left corner, so a turned
    // sprite is sliced along its own sides and not along the screen's.
    const Vector2 right{c[3].x - c[0].x, c[3].y - c[0].y};
    const Vector2 up{c[1].x - c[0].x, c[1].y - c[0].y};
    const float width = EdgeLength(right);
    const float height = EdgeLength(up);
    if (width <= 0.0f || height <= 0.0f) return;
    // Borders in screen pixels, shrunk together when they do not fit.
    float l = b.x * borderScale, rr = b.z * borderScale, bot = b.y * borderScale, top = b.w * borderScale;
    // Opposite borders keep their ratio when they shrink: 30 and 10 in a width of 20 give k = 0.5,
    // so they become 15 and 5 and the middle column vanishes.
    if (l + rr > width) {
        const float k = width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (bot + top > height) {
        const float k = height / (bot + top);
        bot *= k;
        top *= k;
    }
#if defined(__SSE2__)
    // Four quotients at once, each rounded as its own division is.
    float shares[4];   // l, rr, bot, top over their edge's length
    _mm_storeu_ps(shares, _mm_div_ps(_mm_setr_ps(l, rr, bot, top), _mm_setr_ps(width, width, height, height)));
    // These are the cuts along each edge as shares of its length: with a width of 200, a left
    // border of 20 and a right one of 40, us is 0, 0.1, 0.8, 1.
    const float us[4] = {0.0f, shares[0], 1.0f - shares[1], 1.0f};
    const float vs[4] = {0.0f, shares[2], 1.0f - shares[3], 1.0f};
#else
    const float us[4] = {0.0f, l / width, 1.0f - rr / width, 1.0f};
    const float vs[4] = {0.0f, bot / height, 1.0f - top / height, 1.0f};
#endif
    const SpriteSlices& slices = sprite.slices();
    // The four columns and four rows are the matching cuts in the texture, so piece (i, j) spans
    // entries i to i + 1 and j to j + 1 in both sets.
    const float* px = slices.columns;
    const float* py = slices.rows;
    auto at = [&](float u, float v) { return Vector2{c[0].x + right.x * u + up.x * v, c[0].y + right.y * u + up.y * v}; };
    if (!software) {
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // A piece without size on the screen or in the texture is skipped, for example the
                // left column of a sprite whose left border is zero.
                if (us[i + 1] <= us[i] || vs[j + 1] <= vs[j] || px[i + 1] <= px[i] || py[j + 1] <= py[j]) continue;
                // Neighbours work out a shared corner from the same shares, so they get the same
                // point and, when upright, the same rounded edge.
                const Vector2 q[4] = {at(us[i], vs[j]), at(us[i], vs[j + 1]), at(us[i + 1], vs[j + 1]), at(us[i + 1], vs[j])};
                DrawTexturedQuad(*sprite.texture(), Rect(px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]), q, color,
                                 material);
            }
        }
        return;
    }
    // The raster takes the whole sliced sprite as one recorded call and not as nine separate
    // quads.
    RecordSlicedQuad(sprite, c, right, up, us, vs, color, material);
}

void RenderContext::RecordSlicedQuad(const Sprite& sprite, const Vector2 c[4], const Vector2& right, const Vector2& up,
                                     const float us[4], const float vs[4], const Color& color, const Material* material) {
    // Nothing is drawn when no column or no row of pieces is.
    const SpriteSlices& slices = sprite.slices();
    bool column = false, row = false;
    for (int k = 0; k < 3; ++k) {
        // Columns and rows can be tested apart because a piece needs just one of each: one usable
        // column and one usable row already make a piece.
        column = column || (us[k + 1] > us[k] && slices.columns[k + 1] > slices.columns[k]);
        row = row || (vs[k + 1] > vs[k] && slices.rows[k + 1] > slices.rows[k]);
    }
    if (!column || !row) return;
    // With every share of an edge in [0, 1], every piece's corners lie within the outline's (the
    // sums that make them only grow with their share of each edge), so the outline bounds the
    // rows and tells when nothing is on the target. An outline with a point past 1e9 (or NaN), or
    // a share outside [0, 1] (a negative border), takes every row.
    auto at = [&](float u, float v) { return Vector2{c[0].x + right.x * u + up.x * v, c[0].y + right.y * u + up.y * v}; };
    const Vector2 outline[4] = {at(0.0f, 0.0f), at(0.0f, 1.0f), at(1.0f, 1.0f), at(1.0f, 0.0f)};
    const float h = static_cast<float>(height_);
    float top = h - outline[0].y, bottom = top;
    bool near = true;
    for (const Vector2& p : outline) {
        const float y = h - p.y;
        near = near && std::fabs(p.x) < FAR_PIXELS && std::fabs(y) < FAR_PIXELS;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // A negative border is what puts a share outside the range: a left border of -20 on a width of
    // 200 gives -0.1, and that piece would reach past the outline.
    for (int k = 0; k < 4; ++k) near = near && us[k] >= 0.0f && us[k] <= 1.0f && vs[k] >= 0.0f && vs[k] <= 1.0f;
    int rowMin = 0, rowMax = height_;
    if (near) {
        if (Outside(outline, width_, height_)) return;
        // The range is rounded outwards, with a spare row at the end: device rows 10.3 to 20.6
        // give 10 and 22. The casts cannot overflow, since near keeps the values below 1e9.
        rowMin = static_cast<int>(std::floor(top));
        rowMax = static_cast<int>(std::ceil(bottom)) + 1;
    }
    SoftwareRaster& raster = *device_.raster();
    SlicedQuad& q = raster.BeginSlicedQuad();
    // The record from BeginSlicedQuad is filled completely before EndSlicedQuad adds the texture,
    // tint and rows. It carries the target size because the height is needed to turn y over when
    // the pieces are made.
    q.origin = c[0];
    q.right = right;
    q.up = up;
    std::copy(us, us + 4, q.us);
    std::copy(vs, vs + 4, q.vs);
    q.slices = slices;
    q.targetWidth = width_;
    q.targetHeight = height_;
    raster.EndSlicedQuad(device_.RasterTextureFor(*sprite.texture(), Greyed(material)), Color32::FromColor(color), rowMin,
                         rowMax);
}

void RenderContext::DrawTriangles(const Texture2D* texture, const std::vector<DrawVertex>& vertices,
                                  const std::vector<int>& indices, const Material* material) {
    DrawTriangles(texture, vertices.data(), vertices.size(), indices.data(), indices.size(), material);
}

void RenderContext::DrawTriangles(const Texture2D* texture, const DrawVertex* vertices, size_t vertexCount,
                                  const int* indices, size_t indexCount, const Material* material) {
    if (vertexCount == 0 || indexCount == 0) return;
    const float h = static_cast<float>(height_);
    if (SoftwareRaster* raster = device_.raster()) {
        // The buffer belongs to the device and is used again by the next call, which saves an
        // allocation per batch; its contents are good only until then.
        std::vector<RasterVertex>& rv = device_.rasterVertices();
        rv.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) {
            const DrawVertex& v = vertices[i];
            // Both y and v change direction here: on a target 600 high, y = 100 becomes row 500,
            // and v = 0.25 becomes 0.75.
            rv[i] = {v.position.x, h - v.position.y, Color32::FromColor(v.color), v.uv.x, 1.0f - v.uv.y};
        }
        if (texture == nullptr) {
            raster->Triangles(nullptr, rv.data(), rv.size(), indices, indexCount);
        } else {
            const RasterTexture t = device_.RasterTextureFor(*texture, Greyed(material));
            raster->Triangles(&t, rv.data(), rv.size(), indices, indexCount);
        }
        return;
    }
    SDL_Renderer* r = device_.renderer();
    if (r == nullptr) return;
    SDL_Texture* tex = texture ? TextureFor(*texture, material) : nullptr;
    if (tex != nullptr) {
        // The tint is already in the vertex colours, so the modulation left by an earlier copy is
        // set back to neutral.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    std::vector<SDL_Vertex>& sv = device_.sdlVertices();
    sv.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        const DrawVertex& v = vertices[i];
        sv[i].position = {v.position.x, h - v.position.y};
        sv[i].color = ToSdl(v.color);
        sv[i].tex_coord = {v.uv.x, 1.0f - v.uv.y};
    }
    SDL_RenderGeometry(r, tex, sv.data(), static_cast<int>(vertexCount), indices, static_cast<int>(indexCount));
}

void RenderContext::FillQuad(const Vector2 c[4], const Color& color) {
    SDL_Renderer* r = device_.renderer();
    SoftwareRaster* raster = device_.raster();
    if ((r == nullptr && raster == nullptr) || color.a <= 0.0f || Outside(c, width_, height_)) return;
    if (Upright(c)) {
        if (raster != nullptr) {
            int edges[4];   // left, right, top, bottom
            PixelEdges(c, height_, edges);
            raster->FillRect(edges[0], edges[2], edges[1], edges[3], Color32::FromColor(color));
            return;
        }
        // Without a raster, r is not null here, because the first test returned when both backends
        // were missing.
        const float x0 = std::min(c[0].x, c[3].x), x1 = std::max(c[0].x, c[3].x);
        const float y0 = std::min(c[0].y, c[1].y), y1 = std::max(c[0].y, c[1].y);
        const SDL_FRect rect = PixelRect(x0, y0, x1, y1, height_);
        const SDL_Color k = ToSdl(color);
        SDL_SetRenderDrawColor(r, k.r, k.g, k.b, k.a);
        SDL_RenderFillRectF(r, &rect);
        return;
    }
    if (raster != nullptr) {
        const Color32 k = Color32::FromColor(color);
        const float h = static_cast<float>(height_);
        RasterVertex* v = raster->BeginQuads(1);
        // With no texture the coordinates pick nothing; (0, 1) is what DrawTriangles makes of a uv
        // of (0, 0).
        for (int i = 0; i < 4; ++i) v[i] = {c[i].x, h - c[i].y, k, 0.0f, 1.0f};
        raster->EndQuads(nullptr, 1);
        return;
    }
    const DrawVertex v[4] = {{c[0], color, {}}, {c[1], color, {}}, {c[2], color, {}}, {c[3], color, {}}};
    DrawTriangles(nullptr, v, 4, QUAD_INDICES, 6);
}

void RenderContext::DrawDarkness(Vector2 center, float radius, const Color& dark) {
    if (dark.a <= 0.0f) return;
    // A negative radius counts as zero, which leaves no visible circle and darkens the whole
    // screen.
    radius = std::max(radius, 0.0f);
    if (SoftwareRaster* raster = device_.raster()) {
        // The soft edge is never wider than the radius, so the fade cannot start at a negative
        // distance: a radius of 2 fades from the centre outwards.
        raster->Darkness(center.x, static_cast<float>(height_) - center.y, radius, std::min(radius, DARKNESS_EDGE_PIXELS),
                         Color32::FromColor(dark));
        return;
    }
    // The outer ring reaches past the farthest screen corner, with room for the polygon's flats.
    float far = 0.0f;
    for (const Vector2 corner : {Vector2{0, 0}, Vector2{static_cast<float>(width_), 0}, Vector2{0, static_cast<float>(height_)},
                                 Vector2{static_cast<float>(width_), static_cast<float>(height_)}}) {
        far = std::max(far, Vector2::Distance(center, corner));
    }
    // The middle of a side lies nearer to the centre than its ends by the factor cos(pi / 96), so
    // dividing by it keeps even the flats at the wanted distance.
    const float outer = (far + radius + 4.0f) / std::cos(Mathf::PI / DARKNESS_SEGMENTS);
    const float inner = radius;
    const float edge = std::min(radius, DARKNESS_EDGE_PIXELS);
    // Keeping the colour and dropping only the alpha lets the edge fade without passing through
    // another tint.
    const Color clear = dark.WithAlpha(0.0f);
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    v.reserve(DARKNESS_SEGMENTS * 3);
    for (int i = 0; i < DARKNESS_SEGMENTS; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / DARKNESS_SEGMENTS;
        const Vector2 d{std::cos(a), std::sin(a)};
        // Each direction adds three vertices: clear where the fade starts, dark at the radius, and
        // dark beyond the corners. The first band therefore fades and the second is solid.
        v.push_back({center + d * (inner - edge), clear, {}});
        v.push_back({center + d * inner, dark, {}});
        v.push_back({center + d * outer, dark, {}});
    }
    for (int i = 0; i < DARKNESS_SEGMENTS; ++i) {
        // The remainder closes the ring: for i = 95, a is 285 and b is 0.
        const int a = i * 3, b = ((i + 1) % DARKNESS_SEGMENTS) * 3;
        for (int ring = 0; ring < 2; ++ring) {
            idx.insert(idx.end(), {a + ring, b + ring, b + ring + 1, a + ring, b + ring + 1, a + ring + 1});
        }
    }
    DrawTriangles(nullptr, v, idx);
}

void RenderContext::PushClip(const Rect& screenRect) {
    Rect r = screenRect;
    // A nested clip can only shrink the one below it: x from 0 to 100 with x from 80 to 150 pushed
    // on top leaves 80 to 100.
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        const float x0 = std::max(r.xMin(), top.xMin()), y0 = std::max(r.yMin(), top.yMin());
        const float x1 = std::min(r.xMax(), top.xMax()), y1 = std::min(r.yMax(), top.yMax());
        // Rectangles that do not meet give a size of zero, not a negative one, and are still
        // pushed, so that each PushClip keeps its matching PopClip.
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(r);
    ApplyClip();
}

void RenderContext::PopClip() {
    // A pop on an empty stack changes nothing, and popping the last entry lifts the clip.
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

Rect RenderContext::currentClip() const {
    return clips_.empty() ? Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_)) : clips_.back();
}

void RenderContext::ApplyClip() {
    SDL_Renderer* r = device_.renderer();
    SoftwareRaster* raster = device_.raster();
    if (clips_.empty()) {
        if (raster != nullptr) raster->ResetClip();
        if (r != nullptr) SDL_RenderSetClipRect(r, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    // The clip is rounded outwards so that partly covered pixels can still be drawn: on a target
    // 100 high, y from 10.5 to 40 becomes rows 60 to 90.
    const int x0 = static_cast<int>(std::floor(c.xMin()));
    const int x1 = static_cast<int>(std::ceil(c.xMax()));
    const int yTop = static_cast<int>(std::floor(static_cast<float>(height_) - c.yMax()));
    const int yBottom = static_cast<int>(std::ceil(static_cast<float>(height_) - c.yMin()));
    if (raster != nullptr) {
        // The raster takes edges instead of a size, so an empty range is passed on as it is.
        raster->SetClip(x0, yTop, x1, yBottom);
        return;
    }
    if (r == nullptr) return;
    // An empty clip still has to clip everything: SDL treats a zero rect as "no clip".
    const SDL_Rect rect{x0, yTop, std::max(1, x1 - x0), std::max(1, yBottom - yTop)};
    // An empty clip is replaced by one pixel outside the target, which lets nothing through; the
    // minimum size of 1 in rect is not used in that case.
    if (x1 <= x0 || yBottom <= yTop) {
        const SDL_Rect off{-10, -10, 1, 1};
        SDL_RenderSetClipRect(r, &off);
        return;
    }
    SDL_RenderSetClipRect(r, &rect);
}

}  // namespace engine
