#include "tools/art-gen/ArtGen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artgen {

namespace {

constexpr float PI = 3.14159265f;
constexpr int ICON = 128;
constexpr int SUBSAMPLES = 4;   // per axis, for the polygon edges

struct Point {
    float x, y;
};

bool Inside(const std::vector<Point>& polygon, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// A filled polygon (even-odd), its edges smoothed by sampling each pixel SUBSAMPLES² times.
void FillPolygon(engine::Texture2D& t, const std::vector<Point>& polygon, const engine::Color& c) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Point& p : polygon) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    for (int y = std::max(0, static_cast<int>(minY) - 1); y <= std::min(t.height() - 1, static_cast<int>(maxY) + 1); ++y) {
        for (int x = std::max(0, static_cast<int>(minX) - 1); x <= std::min(t.width() - 1, static_cast<int>(maxX) + 1); ++x) {
            int hits = 0;
            for (int sy = 0; sy < SUBSAMPLES; ++sy) {
                for (int sx = 0; sx < SUBSAMPLES; ++sx) {
                    const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SUBSAMPLES;
                    const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SUBSAMPLES;
                    if (Inside(polygon, px, py)) ++hits;
                }
            }
            if (hits > 0) Blend(t, x, y, c, static_cast<float>(hits) / (SUBSAMPLES * SUBSAMPLES));
        }
    }
}

// Makes the pixels of [x0, x1) × [y0, y1) transparent.
void ClearRect(engine::Texture2D& t, int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y < std::min(t.height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(t.width(), x1); ++x) t.SetPixel(x, y, engine::Color(0, 0, 0, 0));
    }
}

std::vector<Point> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = PI / 2.0f + static_cast<float>(i) * PI / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return points;
}

// A white star with a lighter upper half; pages tint it gold for a lit star.
void WriteStar(Output& out) {
    engine::Texture2D t(ICON, ICON);
    FillPolygon(t, StarPoints(64, 60, 60, 25), Hex("#FFFFFF"));
    FillPolygon(t, StarPoints(64, 60, 38, 16), Hex("#FFFFFF60"));
    out.Save(t, "Art/UI/Star");
}

// The dark socket a star rests in.
void WriteStarSlot(Output& out) {
    engine::Texture2D t(ICON, ICON);
    FillPolygon(t, StarPoints(64, 60, 60, 25), Hex("#1A1D24"));
    FillPolygon(t, StarPoints(64, 60, 50, 20), Hex("#3A3F4A"));
    out.Save(t, "Art/UI/StarSlot");
}

// A soft round glow, white in the middle and fading out.
void WriteGlow(Output& out) {
    engine::Texture2D t(ICON, ICON);
    for (int y = 0; y < ICON; ++y) {
        for (int x = 0; x < ICON; ++x) {
            const float d = std::hypot(x + 0.5f - 64.0f, y + 0.5f - 64.0f) / 64.0f;
            if (d < 1.0f) Blend(t, x, y, Hex("#FFF6D0"), (1.0f - d) * (1.0f - d));
        }
    }
    out.Save(t, "Art/UI/Glow");
}

// A copper coin with a square hole.
void WriteCoin(Output& out) {
    engine::Texture2D t(ICON, ICON);
    FillCircle(t, 64, 64, 60, Hex("#B7791F"));
    FillCircle(t, 64, 64, 52, Hex("#F5C242"));
    StrokeCircle(t, 64, 64, 40, 4, Hex("#C9922E"));
    FillRoundedRect(t, 50, 50, 78, 78, 3, Hex("#B7791F"));
    ClearRect(t, 55, 55, 73, 73);
    out.Save(t, "Art/UI/Coin");
}

// A lightning bolt, white so the page tints it (green for plenty, red for little energy).
void WriteEnergy(Output& out) {
    engine::Texture2D t(ICON, ICON);
    FillPolygon(t, {{76, 124}, {28, 58}, {60, 58}, {46, 4}, {100, 74}, {68, 74}}, Hex("#FFFFFF"));
    out.Save(t, "Art/UI/Energy");
}

// A padlock: a grey shackle over a gold body with a dark keyhole.
void WritePadlock(Output& out) {
    engine::Texture2D t(ICON, ICON);
    StrokeCircle(t, 64, 78, 26, 12, Hex("#C8CDD6"));
    ClearRect(t, 0, 0, ICON, 78);
    FillRoundedRect(t, 24, 8, 104, 72, 12, Hex("#E3B341"));
    FillRoundedRect(t, 24, 8, 104, 20, 6, Hex("#C9972E"));
    FillCircle(t, 64, 46, 10, Hex("#3A2A10"));
    FillRoundedRect(t, 59, 22, 69, 44, 3, Hex("#3A2A10"));
    // The shackle's legs reach down into the body.
    FillRoundedRect(t, 32, 68, 44, 84, 4, Hex("#C8CDD6"));
    FillRoundedRect(t, 84, 68, 96, 84, 4, Hex("#C8CDD6"));
    out.Save(t, "Art/UI/Padlock");
}

// A ribbon banner with forked ends, white so the page tints it.
void WriteBanner(Output& out) {
    constexpr int W = 640, H = 160;
    engine::Texture2D t(W, H);
    FillPolygon(t, {{0, 30}, {110, 30}, {110, 120}, {0, 120}, {40, 75}}, Hex("#B8B8B8"));
    FillPolygon(t, {{W, 30}, {W - 110, 30}, {W - 110, 120}, {W, 120}, {W - 40, 75}}, Hex("#B8B8B8"));
    FillRoundedRect(t, 70, 16, W - 70, 150, 14, Hex("#FFFFFF"));
    FillRoundedRect(t, 84, 28, W - 84, 138, 10, Hex("#FFFFFF40"));
    out.Save(t, "Art/UI/Banner");
}

// The mark of a button that plays a rewarded ad: a play triangle in a rounded box.
void WriteAdMark(Output& out) {
    engine::Texture2D t(ICON, ICON);
    FillRoundedRect(t, 4, 14, 124, 114, 26, Hex("#E2513C"));
    FillPolygon(t, {{48, 36}, {48, 92}, {94, 64}}, Hex("#FFFFFF"));
    out.Save(t, "Art/UI/AdMark");
}

}  // namespace

void WritePageArt(Output& out) {
    WriteStar(out);
    WriteStarSlot(out);
    WriteGlow(out);
    WriteCoin(out);
    WriteEnergy(out);
    WritePadlock(out);
    WriteBanner(out);
    WriteAdMark(out);
}

}  // namespace artgen
