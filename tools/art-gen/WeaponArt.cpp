// Weapon pictures: the five quality frames of a fragment pickup and one icon per weapon item,
// a fragment's icon being its weapon's picture cracked in two.

#include "tools/art-gen/ArtGen.h"

#include <cmath>
#include <functional>
#include <string>

namespace artgen {

namespace {

constexpr int SIZE = 128;
constexpr float CENTRE = SIZE * 0.5f;
// The pieces of a broken picture part this far along the crack's normal, in pixels.
constexpr float CRACK_GAP = 5.0f;

using Painter = std::function<void(engine::Texture2D&)>;

// Each picture starts on its own canvas. DrawBroken relies on the unpainted part having zero
// alpha, because that is how it tells background from weapon.
engine::Texture2D Blank() { return engine::Texture2D(SIZE, SIZE); }

// A dark tile framed in the quality's colour, lighter along the inner edge.
void WriteFrame(Output& out, const char* name, const char* rim, const char* glow) {
    engine::Texture2D t = Blank();
    FillRoundedRect(t, 4, 4, SIZE - 4, SIZE - 4, 20, Hex("#1B2631E6"));
    // The strokes go from glow to rim to half-transparent black, so where two of them overlap the
    // later one lies on top.
    StrokeFrame(t, 16, 24, Hex(glow));
    StrokeFrame(t, 9, 24, Hex(rim));
    StrokeFrame(t, 2, 24, Hex("#00000080"));
    out.Save(t, std::string("Art/Weapons/Frames/") + name);
}

// A long-handled weapon lies along the diagonal from the lower left to the upper right.
constexpr float LOW = 22.0f;
// Shaft stops 10 short of this, at 96, and the heads of the pole weapons start before that point,
// so shaft and head overlap without a gap.
constexpr float HIGH = 106.0f;

// The dark line goes first and is 3 pixels wider, which leaves a soft outline of 1.5 pixels on
// each side of the coloured one. At the default width that is 10 under 7.
void Shaft(engine::Texture2D& t, const char* colour, float width = 7.0f) {
    DrawLine(t, LOW, LOW, HIGH - 10, HIGH - 10, width + 3, Hex("#00000066"));
    DrawLine(t, LOW, LOW, HIGH - 10, HIGH - 10, width, Hex(colour));
}

void Sword(engine::Texture2D& t, const char* blade, const char* edge, const char* guard) {
    DrawLine(t, 48, 48, 108, 108, 15, Hex("#00000066"));
    DrawLine(t, 48, 48, 108, 108, 12, Hex(blade));
    // The highlight runs parallel to the blade but slightly below its centre line, so the blade
    // looks lit along one edge.
    DrawLine(t, 52, 50, 106, 104, 3, Hex(edge));
    // The guard crosses the diagonal at (44, 44), exactly where the grip on the next line ends.
    DrawLine(t, 30, 58, 58, 30, 9, Hex(guard));
    DrawLine(t, 26, 26, 44, 44, 8, Hex("#6E2C00"));
    FillCircle(t, 22, 22, 7, Hex(guard));
}

void Halberd(engine::Texture2D& t, const char* shaft, const char* metal, const char* accent) {
    Shaft(t, shaft);
    // The spear point and a crescent blade on one side of the head.
    DrawLine(t, 86, 86, 112, 112, 10, Hex(metal));
    DrawLine(t, 78, 94, 70, 108, 8, Hex(metal));
    DrawLine(t, 70, 108, 84, 116, 7, Hex(metal));
    // These two strokes are the previous two with x and y swapped, which mirrors them across the
    // weapon's diagonal. Move one pair and the other has to follow.
    DrawLine(t, 94, 78, 108, 70, 8, Hex(metal));
    DrawLine(t, 108, 70, 116, 84, 7, Hex(metal));
    FillCircle(t, 84, 84, 6, Hex(accent));
}

void Spear(engine::Texture2D& t, const char* shaft, const char* tip, const char* tassel) {
    Shaft(t, shaft);
    DrawLine(t, 88, 88, 114, 114, 12, Hex(tip));
    DrawLine(t, 96, 96, 118, 118, 5, Hex("#FFF3C4"));
    // Three strands fan out from (84, 84), ending at (70, 92), (76, 86) and (82, 80).
    for (int i = 0; i < 3; ++i) DrawLine(t, 84, 84, 70.0f + 6.0f * i, 92.0f - 6.0f * i, 4, Hex(tassel));
}

void SnakeWhip(engine::Texture2D& t) {
    // Eleven overlapping beads follow one full sine wave while both the wave and the beads shrink
    // towards the tail. At i = 0 the bead is at (20, 64) with radius 9; at i = 5 it is at (64, 64)
    // with radius 7.5; the last has radius 6.
    for (int i = 0; i <= 10; ++i) {
        const float u = static_cast<float>(i) / 10.0f;
        const float x = 20 + 88 * u;
        const float y = 64 + 30 * std::sin(u * 6.2831853f) * (1.0f - 0.4f * u);
        FillCircle(t, x, y, 9.0f - 3.0f * u, Hex("#F2E6C9"));
        StrokeCircle(t, x, y, 9.0f - 3.0f * u, 2, Hex("#8C7A55"));
    }
    DrawLine(t, 10, 58, 22, 66, 8, Hex("#5D4037"));
}

void SegmentedRod(engine::Texture2D& t, const char* rod, const char* band, int bands) {
    Shaft(t, rod, 11.0f);
    for (int i = 1; i <= bands; ++i) {
        // Splits the shaft into bands + 1 equal parts and puts a band at each inner joint. With 2
        // bands on the span 22 to 96 they land near 46.7 and 71.3. The stroke runs against the
        // diagonal, so it crosses the rod at a right angle.
        const float at = LOW + (HIGH - 10 - LOW) * static_cast<float>(i) / static_cast<float>(bands + 1);
        DrawLine(t, at - 7, at + 7, at + 7, at - 7, 4, Hex(band));
    }
}

void ThunderStaff(engine::Texture2D& t) {
    SegmentedRod(t, "#D4AC0D", "#7D6608", 2);
    // The caps are drawn after the rod so that they cover both of its ends.
    FillCircle(t, LOW, LOW, 9, Hex("#F7DC6F"));
    FillCircle(t, HIGH - 10, HIGH - 10, 9, Hex("#F7DC6F"));
    const float zig[][2] = {{34, 104}, {50, 88}, {42, 84}, {62, 64}};
    for (int i = 0; i < 3; ++i) DrawLine(t, zig[i][0], zig[i][1], zig[i + 1][0], zig[i + 1][1], 5, Hex("#85C1E9"));
}

void TridentBlade(engine::Texture2D& t) {
    Shaft(t, "#5D4037");
    DrawLine(t, 84, 84, 112, 112, 11, Hex("#D5DBDB"));
    DrawLine(t, 82, 92, 92, 116, 7, Hex("#D5DBDB"));
    DrawLine(t, 92, 82, 116, 92, 7, Hex("#D5DBDB"));
    DrawLine(t, 78, 90, 90, 78, 7, Hex("#B7950B"));
}

void Maces(engine::Texture2D& t) {
    for (const float flip : {0.0f, 1.0f}) {
        // The second pass mirrors the first: one handle runs from x 24 to 88, the other from 104
        // to 40, so the two cross at (64, 64) and the second lies on top.
        const float x0 = flip > 0 ? 104 : 24, x1 = flip > 0 ? 40 : 88;
        DrawLine(t, x0, 24, x1, 88, 6, Hex("#5D4037"));
        // The head begins 55% of the way along the handle and ends 15% beyond it. For the first
        // mace that is from about (59, 59) to (98, 98).
        const float hx = x0 + (x1 - x0) * 0.55f, hy = 24 + 64 * 0.55f;
        DrawLine(t, hx, hy, x1 + (x1 - x0) * 0.15f, 98, 12, Hex("#909497"));
        for (int i = 0; i < 3; ++i) {
            // Studs sit at 20%, 50% and 80% of the head's length.
            const float u = 0.2f + 0.3f * i;
            const float bx = hx + (x1 + (x1 - x0) * 0.15f - hx) * u, by = hy + (98 - hy) * u;
            FillCircle(t, bx, by, 7, Hex("#BFC9CA"));
        }
    }
}

void Rope(engine::Texture2D& t) {
    // The coils have radii 40, 31, 22 and 13. Steps of 9 with a 6 pixel stroke leave gaps that
    // keep the coils apart.
    for (int i = 0; i < 4; ++i) StrokeCircle(t, 60, 68, 40.0f - 9.0f * i, 6, Hex(i % 2 ? "#A04000" : "#CA6F1E"));
    DrawLine(t, 96, 56, 116, 20, 6, Hex("#CA6F1E"));
    FillCircle(t, 116, 20, 6, Hex("#F5B041"));
}

void Shuttle(engine::Texture2D& t) {
    DrawLine(t, 20, 40, 108, 88, 26, Hex("#D6EAF8"));
    DrawLine(t, 14, 37, 114, 91, 8, Hex("#AEB6BF"));
    FillCircle(t, 64, 64, 10, Hex("#48C9B0"));
    DrawLine(t, 40, 56, 88, 80, 2, Hex("#FFFFFF"));
}

void Ball(engine::Texture2D& t) {
    FillCircle(t, 64, 70, 40, Hex("#C0392B"));
    StrokeCircle(t, 64, 70, 40, 4, Hex("#F4D03F"));
    DrawLine(t, 28, 70, 100, 70, 3, Hex("#F4D03F"));
    DrawLine(t, 64, 34, 64, 106, 3, Hex("#F4D03F"));
    StrokeCircle(t, 64, 70, 20, 3, Hex("#F4D03F"));
    // Both ribbons hang from (64, 30), the lowest point of the ball (70 - 40).
    DrawLine(t, 64, 30, 54, 8, 5, Hex("#E74C3C"));
    DrawLine(t, 64, 30, 76, 8, 5, Hex("#E74C3C"));
}

void Pearl(engine::Texture2D& t) {
    // Discs must be painted from the largest to the smallest, as each one covers the middle of the
    // one before. The outermost is one third opaque and reads as a halo.
    FillCircle(t, 64, 64, 46, Hex("#F9E79F55"));
    FillCircle(t, 64, 64, 34, Hex("#F7DC6F"));
    FillCircle(t, 64, 64, 24, Hex("#FDFEFE"));
    FillCircle(t, 54, 74, 8, Hex("#FFFFFF"));
    StrokeCircle(t, 64, 64, 34, 3, Hex("#B7950B"));
}

void Pagoda(engine::Texture2D& t) {
    const char* roof = "#B9770E";
    for (int i = 0; i < 4; ++i) {
        const float y = 20.0f + 22.0f * i;
        // Each storey is 22 pixels higher and 7 narrower per side than the one below. The wall is
        // inset 8 more, so the roof line overhangs it: for i = 0 the wall spans x 38 to 90 and the
        // roof 30 to 98.
        const float half = 34.0f - 7.0f * i;
        FillRoundedRect(t, CENTRE - half + 8, y, CENTRE + half - 8, y + 16, 3, Hex("#F4D03F"));
        DrawLine(t, CENTRE - half, y + 17, CENTRE + half, y + 17, 5, Hex(roof));
    }
    DrawLine(t, CENTRE, 106, CENTRE, 120, 4, Hex(roof));
    FillCircle(t, CENTRE, 121, 4, Hex("#FDFEFE"));
}

// The picture cracked along a jagged diagonal, its two halves pushed apart and a chip missing.
void DrawBroken(const engine::Texture2D& whole, engine::Texture2D& t) {
    const auto crack = [](float x) {
        // A triangle wave with a period of 24 that climbs from 0 to 12 and falls back. Added to
        // the falling diagonal it makes steps: the crack stays level at 122 for x from 0 to 12,
        // then drops to 98 at x = 24.
        const float zig = std::fmod(x, 24.0f) < 12.0f ? std::fmod(x, 12.0f) : 12.0f - std::fmod(x, 12.0f);
        return SIZE - x + zig - 6.0f;
    };
    // The crack runs from the upper left to the lower right; its normal points up and to the right.
    const float nx = CRACK_GAP * 0.7071f, ny = CRACK_GAP * 0.7071f;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            for (const float side : {1.0f, -1.0f}) {
                // Works backwards from the target pixel: the upper half moves by (+3.5, +3.5), so
                // its source lies that much down and to the left, and the lower half is the
                // reverse.
                const float sx = x - side * nx, sy = y - side * ny;
                const bool above = sy > crack(sx);
                // A half supplies a pixel only if the source point belongs to that half. Near the
                // crack both tests fail, and that empty strip is the visible gap. The crack never
                // rises with x, so a pixel cannot match both halves.
                if (above != (side > 0)) continue;
                // Tested in source coordinates and only for the upper half, so the hole of radius
                // 9 travels with that half.
                if (side > 0 && std::hypot(sx - 86, sy - 84) < 9) continue;   // the chip
                const engine::Color c = whole.GetPixel(static_cast<int>(sx), static_cast<int>(sy));
                if (c.a > 0) Blend(t, x, y, c, 1.0f);
            }
        }
    }
}

// The fragment is cut from the finished whole picture, so painting has to come first and any
// change to a painter changes both files. "GodWhip" gives GodWhip and GodWhipFragment.
void WriteIcon(Output& out, const std::string& name, const Painter& paint, bool withFragment) {
    engine::Texture2D whole = Blank();
    paint(whole);
    out.Save(whole, "Art/Weapons/" + name);
    if (!withFragment) return;
    engine::Texture2D broken = Blank();
    DrawBroken(whole, broken);
    out.Save(broken, "Art/Weapons/" + name + "Fragment");
}

}  // namespace

void WriteWeaponArt(Output& out) {
    WriteFrame(out, "White", "#ECF0F1", "#ECF0F133");
    WriteFrame(out, "Green", "#2ECC71", "#2ECC7144");
    WriteFrame(out, "Blue", "#3498DB", "#3498DB44");
    WriteFrame(out, "Purple", "#9B59B6", "#9B59B644");
    WriteFrame(out, "Gold", "#F1C40F", "#F1C40F44");

    WriteIcon(out, "DoubleMaces", Maces, false);
    // Painters that take colours are wrapped in a lambda to fit Painter; those that need only the
    // texture are passed directly. The last argument decides whether a fragment picture is written
    // too.
    WriteIcon(out, "FangTianPaintedHalberd", [](auto& t) { Halberd(t, "#922B21", "#D5DBDB", "#F4D03F"); }, false);
    WriteIcon(out, "ThreePointedDoubleEdgedBlade", TridentBlade, false);
    WriteIcon(out, "SnakeBoneWhip", SnakeWhip, true);
    WriteIcon(out, "FengYinHalberd", [](auto& t) { Halberd(t, "#1E8449", "#D0ECE7", "#76D7C4"); }, false);
    WriteIcon(out, "DragonTendonRope", Rope, false);
    WriteIcon(out, "JadeRabbitShuttle", Shuttle, false);
    WriteIcon(out, "QingFengSword", [](auto& t) { Sword(t, "#D6EAF8", "#FFFFFF", "#148F77"); }, false);
    WriteIcon(out, "FlameHalberd", [](auto& t) { Halberd(t, "#641E16", "#F39C12", "#E74C3C"); }, true);
    WriteIcon(out, "QingYunSword", [](auto& t) { Sword(t, "#AED6F1", "#EBF5FB", "#2471A3"); }, true);
    WriteIcon(out, "OpenHeavenPearl", Pearl, true);
    WriteIcon(out, "FireTipSpear", [](auto& t) { Spear(t, "#784212", "#E74C3C", "#F5B041"); }, true);
    WriteIcon(out, "ChaseWindSword", [](auto& t) { Sword(t, "#D5F5E3", "#FFFFFF", "#1D8348"); }, true);
    WriteIcon(out, "GodWhip", [](auto& t) { SegmentedRod(t, "#B9770E", "#F4D03F", 5); }, true);
    WriteIcon(out, "RedEmbroideredBall", Ball, true);
    WriteIcon(out, "ExquisitePagoda", Pagoda, false);
    WriteIcon(out, "WindThunderGoldenStaff", ThunderStaff, true);
}

}  // namespace artgen
