#include "tools/art-gen/ArtGen.h"

#include <cmath>

namespace artgen {

namespace {

constexpr int SIZE = 128;
constexpr float CORNER = 28.0f;
constexpr float FRAME = 5.0f;

// A filled ellipse turned by `angle` radians, edges anti-aliased over about one pixel.
void FillEllipse(engine::Texture2D& t, float cx, float cy, float rx, float ry, float angle, const engine::Color& c) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    const float scale = std::fmin(rx, ry);
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            const float lx = px * cs + py * sn, ly = -px * sn + py * cs;
            const float d = (std::hypot(lx / rx, ly / ry) - 1.0f) * scale;
            if (d < 0.5f) Blend(t, x, y, c, 0.5f - d);
        }
    }
}

// Two beamed eighth notes: heads low, stems up on their right, a thick beam across the tops.
void DrawNotes(engine::Texture2D& t, const engine::Color& c) {
    constexpr float HEAD_RX = 15.0f, HEAD_RY = 11.0f, HEAD_TILT = 0.45f, STEM = 6.0f;
    FillEllipse(t, 40.0f, 36.0f, HEAD_RX, HEAD_RY, HEAD_TILT, c);
    FillEllipse(t, 86.0f, 46.0f, HEAD_RX, HEAD_RY, HEAD_TILT, c);
    DrawLine(t, 52.0f, 40.0f, 52.0f, 98.0f, STEM, c);
    DrawLine(t, 98.0f, 50.0f, 98.0f, 108.0f, STEM, c);
    DrawLine(t, 52.0f, 98.0f, 98.0f, 108.0f, 12.0f, c);
}

void DrawPanel(engine::Texture2D& t, const char* fill, const char* frame) {
    FillRoundedRect(t, 0.0f, 0.0f, SIZE, SIZE, CORNER, Hex(fill));
    StrokeFrame(t, FRAME, CORNER, Hex(frame));
}

}  // namespace

// The settings toggles' pictures: a lit gold note for on, a dimmed grey note struck through in
// red for off, so the state reads at a glance.
void WriteAudioWidgetArt(Output& out) {
    engine::Texture2D on(SIZE, SIZE);
    DrawPanel(on, "#1B2631", "#F5C242");
    FillCircle(on, 64.0f, 64.0f, 50.0f, Hex("#F5C24233"));
    DrawNotes(on, Hex("#FFD54F"));
    out.Save(on, "UI/Audio/NoteOn");

    engine::Texture2D off(SIZE, SIZE);
    DrawPanel(off, "#111418", "#4B5563");
    DrawNotes(off, Hex("#6B7280"));
    DrawLine(off, 22.0f, 106.0f, 106.0f, 22.0f, 18.0f, Hex("#111418"));
    DrawLine(off, 22.0f, 106.0f, 106.0f, 22.0f, 10.0f, Hex("#E53935"));
    out.Save(off, "UI/Audio/NoteOff");
}

}  // namespace artgen
