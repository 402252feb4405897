#pragma once
// The rounding and tests by which a drawn quad becomes device pixels, shared by the drawing
// context (when it records a call) and the software raster (when a composite call makes its
// pieces at Flush): both must give the same bits, so each lives here once. Screen points are
// pixels from the bottom left; device rows count from the top of a target `targetHeight` high.

#include "engine/core/Math.h"
#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::pixelmath {

constexpr float AXIS_EPSILON = 0.001f;          // corners closer than this count as aligned
constexpr float PIXEL_EDGE_LIMIT = 8388608.0f;  // 2^23: edges below it add and subtract exactly as floats
constexpr float FAR_PIXELS = 1e9f;              // points past this are left to the general ways

// static_cast<int>(std::lround(v)) without the library call: halves away from zero, worked out
// exactly in double. Values past what screens and textures use go the library's way.
inline int RoundToInt(float v) {
    if (!(std::fabs(v) < 1e9f)) return static_cast<int>(std::lround(v));
    const double d = v;
    return static_cast<int>(d < 0.0 ? d - 0.5 : d + 0.5);
}

// std::round(v), the same way (the sign of a zero result kept).
inline float RoundFloat(float v) {
    if (!(std::fabs(v) < 1e9f)) return std::round(v);
    return std::copysign(static_cast<float>(RoundToInt(v)), v);
}

inline bool Near(float a, float b) { return std::fabs(a - b) < AXIS_EPSILON; }

// All four corners beyond one edge of a w x h target: nothing to draw.
inline bool Outside(const Vector2 c[4], int w, int h) {
#if defined(__SSE2__)
    // x and y side by side, folded in corner order: minps(v, m) is std::min(m, v), NaN and all.
    const auto point = [&](int i) { return _mm_setr_ps(c[i].x, c[i].y, 0.0f, 0.0f); };
    __m128 low = point(0), high = low;
    for (int i = 1; i < 4; ++i) {
        const __m128 p = point(i);
        low = _mm_min_ps(p, low);
        high = _mm_max_ps(p, high);
    }
    const __m128 beyond = _mm_or_ps(_mm_cmplt_ps(high, _mm_setzero_ps()),
                                    _mm_cmpgt_ps(low, _mm_setr_ps(static_cast<float>(w), static_cast<float>(h), 0.0f, 0.0f)));
    return (_mm_movemask_ps(beyond) & 3) != 0;
#else
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minY = std::min(minY, c[i].y);
        maxY = std::max(maxY, c[i].y);
    }
    return maxX < 0.0f || maxY < 0.0f || minX > static_cast<float>(w) || minY > static_cast<float>(h);
#endif
}

// Corners bottom-left, top-left, top-right, bottom-right on the axes: the quad is copied, not
// drawn as triangles.
inline bool Upright(const Vector2 c[4]) {
    return Near(c[0].x, c[1].x) && Near(c[2].x, c[3].x) && Near(c[0].y, c[3].y) && Near(c[1].y, c[2].y);
}

// RoundToInt of four values at once, each below `limit` (at most 1e9) in size; false, with
// nothing written, when one is not (NaN included).
inline bool RoundFour(float a, float b, float c, float d, float limit, int out[4]) {
#if defined(__SSE2__)
    const __m128 v = _mm_setr_ps(a, b, c, d);
    const __m128 size = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    if (_mm_movemask_ps(_mm_cmplt_ps(size, _mm_set1_ps(limit))) != 0xF) return false;
    // d ± 0.5 by the sign of d, exact in double, then cut: what RoundToInt does (a zero of either
    // sign gives 0 both ways).
    const __m128d sign = _mm_set1_pd(-0.0), half = _mm_set1_pd(0.5);
    const __m128d lo = _mm_cvtps_pd(v), hi = _mm_cvtps_pd(_mm_movehl_ps(v, v));
    const __m128i low = _mm_cvttpd_epi32(_mm_add_pd(lo, _mm_or_pd(half, _mm_and_pd(lo, sign))));
    const __m128i high = _mm_cvttpd_epi32(_mm_add_pd(hi, _mm_or_pd(half, _mm_and_pd(hi, sign))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi64(low, high));
    return true;
#else
    for (const float v : {a, b, c, d}) {
        if (!(std::fabs(v) < limit)) return false;
    }
    out[0] = RoundToInt(a);
    out[1] = RoundToInt(b);
    out[2] = RoundToInt(c);
    out[3] = RoundToInt(d);
    return true;
#endif
}

// The texels [sx, sy, sw, sh] (rows from the top) of a texture rectangle, as the software raster
// copies them: its edges rounded.
inline void SourceRect(const Rect& uvRect, float textureHeight, int out[4]) {
    const float top = textureHeight - uvRect.y - uvRect.height;
    if (RoundFour(uvRect.x, top, uvRect.width, uvRect.height, 1e9f, out)) return;
    out[0] = RoundToInt(uvRect.x);
    out[1] = RoundToInt(top);
    out[2] = RoundToInt(uvRect.width);
    out[3] = RoundToInt(uvRect.height);
}

// The edges (left, right, top, bottom) in device pixels of an upright quad: each edge rounded on
// its own, so the pieces of a sliced sprite meet without seams.
inline void PixelEdges(const Vector2 c[4], int targetHeight, int edges[4]) {
    const float x0 = std::min(c[0].x, c[3].x), x1 = std::max(c[0].x, c[3].x);
    const float y0 = std::min(c[0].y, c[1].y), y1 = std::max(c[0].y, c[1].y);
    const float h = static_cast<float>(targetHeight);
    if (RoundFour(x0, x1, h - y1, h - y0, PIXEL_EDGE_LIMIT, edges)) return;
    // Far out, the rounded edges go through floats as a width and a height.
    const float left = RoundFloat(x0), right = RoundFloat(x1);
    const float top = RoundFloat(h - y1), bottom = RoundFloat(h - y0);
    edges[0] = static_cast<int>(left);
    edges[2] = static_cast<int>(top);
    edges[1] = static_cast<int>(left + (right - left));
    edges[3] = static_cast<int>(top + (bottom - top));
}

// A quad's four vertices in device rows, between texture columns u0, u1 and rows v0, v1 (v down).
inline void QuadVertices(const Vector2 c[4], float h, Color32 tint, float u0, float u1, float v0, float v1,
                         RasterVertex* v) {
    v[0] = {c[0].x, h - c[0].y, tint, u0, v0};
    v[1] = {c[1].x, h - c[1].y, tint, u0, v1};
    v[2] = {c[2].x, h - c[2].y, tint, u1, v1};
    v[3] = {c[3].x, h - c[3].y, tint, u1, v0};
}

}  // namespace engine::pixelmath
