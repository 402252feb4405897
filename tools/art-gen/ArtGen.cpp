/*
 * Draws anti-aliased shapes into a texture and saves it as a PNG. Apart from the hard-edged
 * FillRect, each shape computes a signed distance from the pixel centre to its edge, negative
 * inside, and passes 0.5 - d to Blend as coverage. Blend clips to the picture and composites, so
 * later shapes lie over earlier ones and call order matters.
 */
#include "tools/art-gen/ArtGen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace artgen {

bool Output::Save(const engine::Texture2D& picture, const std::string& resourcePath) {
    const std::filesystem::path file = assetRoot / (resourcePath + ".png");
    // With an error code the call reports failure without throwing. Its return value is no use as
    // a test, since it is also false when the folder already exists.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec || !picture.SavePNG(file.string())) {
        std::fprintf(stderr, "art-gen: cannot write %s\n", file.string().c_str());
        return false;
    }
    ++written;
    return true;
}

engine::Color Hex(const char* rgb) {
    const std::string text = rgb[0] == '#' ? rgb + 1 : rgb;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 16);
    // Only eight digits carry alpha, in the lowest byte: F5C24233 has alpha 0x33. Any other length
    // is read as opaque RGB.
    if (text.size() == 8) {
        return engine::Color::FromBytes((value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF,
                                        value & 0xFF);
    }
    return engine::Color::FromBytes((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 0xFF);
}

void Blend(engine::Texture2D& t, int x, int y, const engine::Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) return;
    const float a = std::clamp(coverage, 0.0f, 1.0f) * c.a;
    if (a <= 0.0f) return;
    const engine::Color under = t.GetPixel(x, y);
    const float outA = a + under.a * (1.0f - a);
    if (outA <= 0.0f) return;
    // Colours are stored without alpha multiplied in, so the weighted sum is divided by the new
    // alpha. Half-opaque over half-opaque gives outA 0.75, with weights 2/3 for the top and 1/3
    // for the bottom.
    const auto mix = [&](float top, float bottom) { return (top * a + bottom * under.a * (1.0f - a)) / outA; };
    t.SetPixel(x, y, engine::Color(mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), outA));
}

void FillRect(engine::Texture2D& t, int x0, int y0, int x1, int y1, const engine::Color& c) {
    // x1 and y1 are exclusive: 2 to 5 fills columns 2, 3 and 4. An empty or reversed range draws
    // nothing.
    for (int y = std::max(0, y0); y < std::min(t.height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(t.width(), x1); ++x) Blend(t, x, y, c, 1.0f);
    }
}

namespace {

// Signed distance from a pixel centre to a rounded rectangle (negative inside).
float RoundedRectDistance(float px, float py, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // Half extents of the core left after taking the radius off each side; they go negative if the
    // radius exceeds half the shorter side.
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float dx = std::max(std::fabs(px - cx) - hx, 0.0f), dy = std::max(std::fabs(py - cy) - hy, 0.0f);
    // Non-zero only within the core, where dx and dy are both 0. For a 100 by 100 square with
    // radius 10, the centre gives -40 - 10 = -50.
    const float inside = std::min(std::max(std::fabs(px - cx) - hx, std::fabs(py - cy) - hy), 0.0f);
    return std::sqrt(dx * dx + dy * dy) + inside - radius;
}

}  // namespace

void FillRoundedRect(engine::Texture2D& t, float x0, float y0, float x1, float y1, float radius,
                     const engine::Color& c) {
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            const float d = RoundedRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
            // An edge through the pixel centre gives half coverage; from half a pixel inside it is
            // full, and Blend clamps the larger values deeper in.
            if (d < 0.5f) Blend(t, x, y, c, 0.5f - d);
        }
    }
}

void FillCircle(engine::Texture2D& t, float cx, float cy, float radius, const engine::Color& c) {
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
            if (d < 0.5f) Blend(t, x, y, c, 0.5f - d);
        }
    }
}

void StrokeCircle(engine::Texture2D& t, float cx, float cy, float radius, float width, const engine::Color& c) {
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            // The ring straddles the radius: radius 50 and width 4 cover 48 to 52.
            const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius) - width * 0.5f;
            if (d < 0.5f) Blend(t, x, y, c, 0.5f - d);
        }
    }
}

void StrokeFrame(engine::Texture2D& t, float width, float radius, const engine::Color& c) {
    const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            const float outer = RoundedRectDistance(x + 0.5f, y + 0.5f, 0, 0, w, h, radius);
            const float inner = RoundedRectDistance(x + 0.5f, y + 0.5f, width, width, w - width, h - width,
                                                    std::max(0.0f, radius - width));
            // The larger value keeps only pixels inside the outer shape and outside the inner one.
            // The inner radius is reduced by the width so the band stays even around the corners.
            const float d = std::max(outer, -inner);
            if (d < 0.5f) Blend(t, x, y, c, 0.5f - d);
        }
    }
}

void DrawLine(engine::Texture2D& t, float x0, float y0, float x1, float y1, float width, const engine::Color& c) {
    const float vx = x1 - x0, vy = y1 - y0;
    // The floor avoids dividing by zero when both ends coincide; the line then becomes a round
    // dot.
    const float lengthSq = std::max(vx * vx + vy * vy, 1e-6f);
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            const float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Clamping picks the nearest point on the segment, not on the endless line, which
            // gives round caps reaching half the width past each end.
            const float s = std::clamp((px * vx + py * vy) / lengthSq, 0.0f, 1.0f);
            const float d = std::hypot(px - s * vx, py - s * vy) - width * 0.5f;
            if (d < 0.5f) Blend(t, x, y, c, 0.5f - d);
        }
    }
}

}  // namespace artgen
