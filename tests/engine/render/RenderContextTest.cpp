/*
 * Draws a sliced sprite in one call on one software device and as up to nine textured quads on
 * another, then compares the two pixel buffers colour for colour. DrawPieces is the reference: it
 * works out the borders and cuts by itself and relies on DrawTexturedQuad alone. The table of
 * cases supplies corners, border scale, tint and clip, and also says whether anything should
 * appear, so that two empty pictures cannot pass for a match.
 */
#include "engine/render/RenderContext.h"

#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr int WIDTH = 64;
constexpr int HEIGHT = 200;   // the raster's bands of rows are 64 high: quads reach over some

// Every texel different, some of them see-through, so a piece drawn from the wrong texels or
// to the wrong pixels shows.
std::shared_ptr<Sprite> PatternSprite() {
    // Red grows with x and green with y in steps of 16, up to 240, so the pair names the texel.
    // Column 3, the last one inside the left border of 4, is the see-through one.
    auto texture = Texture2D::Create(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const auto r = static_cast<uint8_t>(x * 16), g = static_cast<uint8_t>(y * 16);
            texture->SetPixel32(x, y, {r, g, static_cast<uint8_t>((x * y) & 255), static_cast<uint8_t>(x == 3 ? 90 : 255)});
        }
    }
    texture->Apply();
    // The border is left 4, bottom 3, right 5, top 6, all different so that swapped sides show.
    // That leaves a middle of 7 x 7 texels.
    return Sprite::Create(texture, Rect(0, 0, 16, 16), {0.5f, 0.5f}, 100.0f, Vector4(4, 3, 5, 6));
}

// The sliced sprite's nine pieces drawn one textured quad each: the borders in screen pixels
// (shrunk together when they do not fit), cutting the quad's edges.
void DrawPieces(RenderContext& context, const Sprite& sprite, const Vector2 c[4], float borderScale, const Color& color) {
    // The corners run bottom-left, top-left, top-right, bottom-right, as seen by the sprite. The
    // edge from 0 to 3 is thus its horizontal axis and the one from 0 to 1 its vertical axis,
    // whichever way they point. Neither may have zero length, since the cuts divide by it.
    const Vector2 right{c[3].x - c[0].x, c[3].y - c[0].y};
    const Vector2 up{c[1].x - c[0].x, c[1].y - c[0].y};
    const float width = right.Magnitude(), height = up.Magnitude();
    const Vector4& b = sprite.border();
    float l = b.x * borderScale, rr = b.z * borderScale, bot = b.y * borderScale, top = b.w * borderScale;
    // In "borders shrunk to fit" the scaled borders are 12 and 15 on a width of 6, so both are
    // multiplied by 6/27 and become about 2.67 and 3.33, which leaves the middle column next to no
    // width. Negative borders never get here, their sum being below any width.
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
    // The cuts are fractions of the edges and may leave 0 to 1 when the border is negative. With a
    // width of 22 and borders of -8 and -10 they are 0, -0.36, 1.45 and 1: the outer columns run
    // backwards and are skipped below, while the middle one reaches 8 px left of the outline and
    // 10 px right of it.
    const float us[4] = {0.0f, l / width, 1.0f - rr / width, 1.0f};
    const float vs[4] = {0.0f, bot / height, 1.0f - top / height, 1.0f};
    const float* px = sprite.slices().columns;
    const float* py = sprite.slices().rows;
    auto at = [&](float u, float v) { return Vector2{c[0].x + right.x * u + up.x * v, c[0].y + right.y * u + up.y * v}; };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (us[i + 1] <= us[i] || vs[j + 1] <= vs[j] || px[i + 1] <= px[i] || py[j + 1] <= py[j]) continue;
            const Vector2 q[4] = {at(us[i], vs[j]), at(us[i], vs[j + 1]), at(us[i + 1], vs[j + 1]), at(us[i + 1], vs[j])};
            context.DrawTexturedQuad(*sprite.texture(), Rect(px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]), q, color);
        }
    }
}

// The corners of a w x h box around (cx, cy) turned by `radians`.
std::vector<Vector2> Turned(float cx, float cy, float w, float h, float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    std::vector<Vector2> out;
    // Same corner order as DrawPieces reads: bottom-left, top-left, top-right, bottom-right before
    // the turn.
    for (const Vector2 p : {Vector2{-w / 2, -h / 2}, Vector2{-w / 2, h / 2}, Vector2{w / 2, h / 2}, Vector2{w / 2, -h / 2}}) {
        out.push_back({cx + cs * p.x - sn * p.y, cy + sn * p.x + cs * p.y});
    }
    return out;
}

TEST(RenderContext, ASlicedSpriteDrawsAsItsNinePiecesOneQuadEach) {
    struct Case {
        const char* name;
        std::vector<Vector2> corners;
        float borderScale;
        Color color;
        bool clipped;
        bool visible;
    };
    // With an alpha below one, a pixel blended twice along a seam between pieces comes out
    // different from one blended once.
    const Color tint(0.8f, 0.6f, 1.0f, 0.7f);
    const Case cases[] = {
        {"upright", {{5, 4}, {5, 40}, {50, 40}, {50, 4}}, 1.5f, Color::white(), false, true},
        {"upright at fractions, tinted", {{5.3f, 4.6f}, {5.3f, 40.2f}, {50.7f, 40.2f}, {50.7f, 4.6f}}, 2.25f, tint, false, true},
        {"its top row just over a band's edge", {{5, 10}, {5, 42.64f}, {50, 42.64f}, {50, 10}}, 1.0f, tint, false, true},
        {"turned, its top corner just over a band's edge", Turned(30, 31.61f, 15.6f, 15.6f, 0.7853982f), 1.0f, tint, false, true},
        {"mirrored", {{50, 4}, {50, 40}, {5, 40}, {5, 4}}, 1.5f, Color::white(), false, true},
        {"upside down", {{5, 40}, {5, 4}, {50, 4}, {50, 40}}, 1.0f, tint, false, true},
        {"borders shrunk to fit", {{10, 10}, {10, 14}, {16, 14}, {16, 10}}, 3.0f, Color::white(), false, true},
        {"turned", Turned(30, 24, 40, 28, 0.5f), 1.5f, tint, false, true},
        {"turned a hair: pieces upright", Turned(30, 24, 40, 28, 1e-6f), 1.5f, Color::white(), false, true},
        {"turned past the target's edges", Turned(10, 40, 60, 30, 2.0f), 2.0f, Color::white(), false, true},
        {"upright past the target's edges", {{-20, -10}, {-20, 70}, {30, 70}, {30, -10}}, 4.0f, tint, false, true},
        {"beside the target", {{70, 0}, {70, 20}, {90, 20}, {90, 0}}, 1.0f, Color::white(), false, false},
        {"far out, reaching in", {{-2e7f, -2e7f}, {-2e7f, 30}, {40, 30}, {40, -2e7f}}, 1.0f, Color::white(), false, true},
        {"upright, a corner past 1e9", {{-1.5e9f, 4}, {-1.5e9f, 40}, {1000, 40}, {1000, 4}}, 1.0f, tint, false, true},
        {"turned, its corners past 1e9", Turned(30, 24, 1.6e9f, 1.6e9f, 0.3f), 1.0f, tint, false, false},
        {"clipped", Turned(30, 24, 50, 36, 0.3f), 1.5f, tint, true, true},
        // Negative borders: the middle piece reaches past the outline, onto the target.
        {"upright, a negative border, its outline beside the target", {{68, 4}, {68, 20}, {90, 20}, {90, 4}}, -2.0f, tint,
         false, true},
        {"turned, a negative border", Turned(30, 24, 14, 6, 0.5f), -3.0f, Color::white(), false, true},
        {"turned, a negative border, its outline beside the target", Turned(80, 24, 20, 10, 0.3f), -3.0f, tint, false,
         true},
    };
    const auto sprite = PatternSprite();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Stretched up the target, over the bands' edges.
        std::vector<Vector2> corners = row.corners;
        // The "upright" case goes from rows 4 to 40 to rows 40 to 130 and so crosses the band
        // edges at 64 and 128. Turned boxes become slanted parallelograms, as only y is stretched.
        for (Vector2& p : corners) p.y = p.y * 2.5f + 30.0f;
        auto sliced = RenderDevice::CreateSoftware(WIDTH, HEIGHT);
        auto pieces = RenderDevice::CreateSoftware(WIDTH, HEIGHT);
        RenderContext one(*sliced, WIDTH, HEIGHT), nine(*pieces, WIDTH, HEIGHT);
        for (RenderContext* context : {&one, &nine}) {
            context->Clear(Color(0.1f, 0.2f, 0.3f, 1.0f));
            // The clip is given in target pixels and is not stretched with the corners. It covers
            // rows 52 to 102, so it crosses a band edge too.
            if (row.clipped) context->PushClip(Rect(12, 52, 30, 50));
        }
        one.DrawSlicedSprite(*sprite, corners.data(), row.borderScale, row.color);
        DrawPieces(nine, *sprite, corners.data(), row.borderScale, row.color);
        sliced->Finish();
        pieces->Finish();
        const std::vector<uint32_t>& got = sliced->raster()->pixels();
        const std::vector<uint32_t>& want = pieces->raster()->pixels();
        ASSERT_EQ(got.size(), want.size());
        int differing = 0, drawn = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            // The mask leaves out the top byte, so the three colour bytes alone decide.
            differing += (got[i] & 0xFFFFFFu) != (want[i] & 0xFFFFFFu) ? 1 : 0;
            drawn += (want[i] & 0xFFFFFFu) != (want[0] & 0xFFFFFFu) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
        // The reference draws what it should (the first pixel is never covered but in the cases
        // that cover the whole corner).
        EXPECT_EQ(drawn > 0, row.visible);
    }
}

}  // namespace
