/*
 * Checks the software rasteriser pixel by pixel, mostly without tolerance. Drawing calls are
 * recorded on a raster and reach pixels() at Flush(), so a test records, flushes and then
 * compares. The expected values come from Reference(), which does the blend in plain arithmetic,
 * or from a second raster that draws the same thing by simpler calls, in smaller steps or at
 * another size. Random input uses fixed seeds, so a failure can be repeated.
 */
#include "engine/render/SoftwareRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using namespace engine;

// Only the three colour bytes are compared; whatever the top byte of a pixel holds is left out.
constexpr uint32_t RGB_MASK = 0xFFFFFFu;

// Packs red into the highest of the three bytes, the layout pixels() is compared in: Rgb(40, 80,
// 120) is 0x285078.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }

// The blend written out the plain way: premultiplied texel times the tint, then "over".
uint32_t Reference(Color32 texel, Color32 tint, uint32_t dst) {
    // Gives a * b / 255 rounded, without a division: 255 * 255 comes back as 255 and 128 * 255 as
    // 128.
    auto mul8 = [](uint32_t a, uint32_t b) {
        const uint32_t t = a * b + 128u;
        return (t + (t >> 8)) >> 8;
    };
    // Stretches 0 to 255 onto 0 to 256, so that a shift by 8 can stand for the division: 255
    // becomes 256 and leaves a value whole, 128 becomes 129, 0 stays 0.
    auto factor = [](uint32_t v) { return v + (v >> 7); };
    const uint32_t pa = texel.a, pr = mul8(texel.r, texel.a), pg = mul8(texel.g, texel.a), pb = mul8(texel.b, texel.a);
    // The tint's colours are multiplied by its own alpha as well, so the result stays
    // premultiplied. An opaque white texel under a white tint of alpha 128 gives (255 * 129) >> 8
    // = 128 in all four channels.
    const uint32_t a = (pa * factor(tint.a)) >> 8;
    const uint32_t r = (pr * factor(mul8(tint.r, tint.a))) >> 8;
    const uint32_t g = (pg * factor(mul8(tint.g, tint.a))) >> 8;
    const uint32_t b = (pb * factor(mul8(tint.b, tint.a))) >> 8;
    // The share of the old pixel that stays. Full alpha gives 0 and zero alpha gives 256, so clear
    // texels leave the target exactly as it was. Alpha 128 gives 127, and an old value of 40 then
    // adds (40 * 127) >> 8 = 19.
    const uint32_t keep = 256u - factor(a);
    auto over = [&](uint32_t src, int shift) { return src + ((((dst >> shift) & 255u) * keep) >> 8); };
    return (over(r, 16) << 16) | (over(g, 8) << 8) | over(b, 0);
}

// Owns the texels that its texture points into. It has to outlive the Flush() of any raster that
// drew from it, and a copy of it would still point at the first one's texels. The pixel list must
// hold w * h entries, rows from the top.
struct Picture {
    std::vector<Color32> pixels;
    std::vector<uint32_t> texels;
    RasterTexture texture;
    Picture(int w, int h, const std::vector<Color32>& px) : pixels(px), texels(px.size()) {
        SoftwareRaster::ToTexels(pixels.data(), pixels.size(), false, texels.data());
        texture = {texels.data(), w, h};
    }
};

TEST(SoftwareRaster, CopiesBlendEveryTexelAsThePlainSumsSay) {
    // Odd widths so the four-at-a-time path and the scalar tail both run; opaque, clear and
    // partial alphas mixed within groups of four.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255);
    // 23 is five groups of four and three left over in each row.
    const int w = 23, h = 3;
    std::vector<Color32> px(w * h);
    // Kinds repeat every five pixels while groups are four wide, so opaque and clear texels fall
    // on different places within a group.
    for (size_t i = 0; i < px.size(); ++i) {
        const int kind = static_cast<int>(i % 5);
        const uint8_t a = kind == 0 ? 255 : (kind == 1 ? 0 : static_cast<uint8_t>(byte(rng)));
        px[i] = {static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)), a};
    }
    // The cycle of five cannot promise four opaque or four clear texels in a row, so both groups
    // are written by hand.
    for (int row = 0; row < 4; ++row) px[row] = {10, 20, 30, 255};   // one wholly opaque group
    // The colour is not black on purpose: at alpha 0 it must vanish, and the pixel must stay (40,
    // 80, 120).
    for (int i = 4; i < 8; ++i) px[i] = {90, 90, 90, 0};              // one wholly clear group
    const Picture pic(w, h, px);
    // In turn: no change, colour only, alpha only, and both together.
    const Color32 tints[] = {{255, 255, 255, 255}, {200, 100, 50, 255}, {255, 255, 255, 128}, {30, 220, 90, 77}};
    for (const Color32 tint : tints) {
        SCOPED_TRACE(testing::Message() << "tint " << int(tint.r) << "," << int(tint.g) << "," << int(tint.b) << "," << int(tint.a));
        SoftwareRaster raster(w, h);
        raster.Clear({40, 80, 120, 255});
        // The source is given as a corner and a size, the target as two corners. Here both are w
        // by h, so one texel lands on one pixel.
        raster.CopyRect(pic.texture, 0, 0, w, h, 0, 0, w, h, false, false, tint);
        raster.Flush();
        for (int i = 0; i < w * h; ++i) {
            ASSERT_EQ(raster.pixels()[i] & RGB_MASK, Reference(px[i], tint, Rgb(40, 80, 120))) << "pixel " << i;
        }
    }
}

TEST(SoftwareRaster, StretchedCopiesSampleTheNearestTexelAndMirror) {
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    const Picture pic(2, 2, {red, green, blue, white});   // rows from the top: red green / blue white
    SoftwareRaster raster(4, 4);
    // Doubling 2 by 2 to 4 by 4 gives each texel a block of two by two pixels: pixels 0 and 1 are
    // red, 2 is green, and 15, the last of the bottom row, is white.
    raster.CopyRect(pic.texture, 0, 0, 2, 2, 0, 0, 4, 4, false, false, white);
    raster.Flush();
    EXPECT_EQ(raster.pixels()[0] & RGB_MASK, Rgb(255, 0, 0));
    EXPECT_EQ(raster.pixels()[1] & RGB_MASK, Rgb(255, 0, 0));
    EXPECT_EQ(raster.pixels()[2] & RGB_MASK, Rgb(0, 255, 0));
    EXPECT_EQ(raster.pixels()[15] & RGB_MASK, Rgb(255, 255, 255));
    // No clear is needed, since opaque texels cover the whole target. Mirrored both ways, the
    // first pixel takes the last texel and the last pixel the first.
    raster.CopyRect(pic.texture, 0, 0, 2, 2, 0, 0, 4, 4, true, true, white);
    raster.Flush();
    EXPECT_EQ(raster.pixels()[0] & RGB_MASK, Rgb(255, 255, 255));
    EXPECT_EQ(raster.pixels()[15] & RGB_MASK, Rgb(255, 0, 0));
}

TEST(SoftwareRaster, MagnifiedCopiesAndUprightTexturedQuadsBlendEveryPixelAsThePlainSumsSay) {
    // Texel rows wholly opaque, wholly clear, mixed, and opaque but for one; twice the size, so
    // each texel row is drawn twice and each column covers two pixels. The same quad as two
    // textured triangles samples the same texels.
    const int tw = 7, th = 4;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<Color32> px(tw * th);
    for (int x = 0; x < tw; ++x) {
        auto colour = [&](int a) {
            return Color32{uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), static_cast<uint8_t>(a)};
        };
        px[x] = colour(255);
        px[tw + x] = colour(0);
        px[2 * tw + x] = colour(x % 3 == 0 ? 255 : (x % 3 == 1 ? 0 : byte(rng)));
        // One texel at alpha 200 in an otherwise opaque row: treating the row as opaque after
        // looking at only part of it would give a wrong pixel at x 4.
        px[3 * tw + x] = colour(x == 4 ? 200 : 255);
    }
    const Picture pic(tw, th, px);
    // The target is 17 by 11 and the copy covers x 1 to 14 and y 2 to 9, so some border is left on
    // every side to show drawing beyond the edges.
    const int w = 2 * tw + 3, h = 2 * th + 3, left = 1, top = 2;
    const Color32 background{40, 80, 120, 255};
    const Color32 tints[] = {{255, 255, 255, 255}, {200, 100, 50, 255}, {255, 255, 255, 128}, {30, 220, 90, 77}};
    for (const Color32 tint : tints) {
        SCOPED_TRACE(testing::Message() << "tint " << int(tint.r) << "," << int(tint.g) << "," << int(tint.b) << "," << int(tint.a));
        SoftwareRaster copied(w, h), triangles(w, h);
        copied.Clear(background);
        copied.CopyRect(pic.texture, 0, 0, tw, th, left, top, left + 2 * tw, top + 2 * th, false, false, tint);
        copied.Flush();
        const float x0 = left, y0 = top, x1 = left + 2 * tw, y1 = top + 2 * th;
        // v grows downwards with y here, matching texel rows that start at the top. Pixel centres
        // fall a quarter and three quarters into a texel, never on its border, so rounding cannot
        // choose the neighbour.
        const RasterVertex quad[4] = {{x0, y0, tint, 0, 0}, {x1, y0, tint, 1, 0}, {x1, y1, tint, 1, 1}, {x0, y1, tint, 0, 1}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        triangles.Clear(background);
        triangles.Triangles(&pic.texture, quad, 4, idx, 6);
        triangles.Flush();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= left && x < left + 2 * tw && y >= top && y < top + 2 * th;
                // Halving the distance from the corner gives the texel. Pixel (4, 5) maps to
                // column 1 of row 1, which is px[8], a clear texel, so the background is expected
                // there.
                const uint32_t expected = inside ? Reference(px[((y - top) / 2) * tw + (x - left) / 2], tint, Rgb(40, 80, 120))
                                                 : Rgb(40, 80, 120);
                ASSERT_EQ(copied.pixels()[y * w + x] & RGB_MASK, expected) << "copy at " << x << "," << y;
                ASSERT_EQ(triangles.pixels()[y * w + x] & RGB_MASK, expected) << "triangles at " << x << "," << y;
            }
        }
    }
}

TEST(SoftwareRaster, TwoTrianglesOfAQuadCoverEachPixelOnce) {
    // A translucent quad: a pixel drawn twice on the shared edge would come out darker.
    SoftwareRaster raster(40, 40);
    raster.Clear({255, 255, 255, 255});
    const Color32 c{0, 0, 0, 128};
    // The corners lie off the pixel grid and no side is upright or level, so coverage has to be
    // decided along slanted edges, the shared one included.
    const RasterVertex v[4] = {{5.3f, 4.7f, c}, {33.1f, 7.9f, c}, {35.6f, 36.2f, c}, {3.9f, 31.4f, c}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    raster.Triangles(nullptr, v, 4, idx, 6);
    raster.Flush();
    int inside = 0;
    for (uint32_t p : raster.pixels()) {
        p &= RGB_MASK;
        if (p == Rgb(255, 255, 255)) continue;
        // The pixel at (20, 20) lies right by the shared diagonal. If pixels on that edge were
        // blended twice, they and the inner ones would differ, whichever of them serves as the
        // measure.
        EXPECT_EQ(p, raster.pixels()[20 * 40 + 20] & RGB_MASK);
        ++inside;
    }
    // The quad's area is about 816 pixels and either triangle alone is well under 500, so this
    // fails if one of them is missing.
    EXPECT_GT(inside, 700);
}

TEST(SoftwareRaster, RecordedCallsKeepTheirOrderAndClipAcrossBands) {
    // Taller than one band of rows, so every call is run in pieces.
    const int w = 8, h = 300;
    SoftwareRaster raster(w, h);
    raster.Clear({0, 0, 0, 255});
    raster.FillRect(0, 0, w, h, {255, 0, 0, 255});
    // The clip belongs to the calls recorded while it is set: the blue fill stays within rows 100
    // to 199 although the clip is lifted before the flush.
    raster.SetClip(0, 100, w, 200);
    raster.FillRect(0, 0, w, h, {0, 0, 255, 255});
    raster.ResetClip();
    raster.FillRect(0, 150, w, 160, {0, 255, 0, 255});
    raster.Flush();
    EXPECT_EQ(raster.pixels()[50 * w] & RGB_MASK, Rgb(255, 0, 0));
    EXPECT_EQ(raster.pixels()[120 * w] & RGB_MASK, Rgb(0, 0, 255));
    EXPECT_EQ(raster.pixels()[155 * w] & RGB_MASK, Rgb(0, 255, 0));
    EXPECT_EQ(raster.pixels()[250 * w] & RGB_MASK, Rgb(255, 0, 0));
    // A clear paints over what was recorded before it.
    raster.FillRect(0, 0, w, h, {9, 9, 9, 255});
    raster.Clear({1, 2, 3, 255});
    raster.Flush();
    EXPECT_EQ(raster.pixels()[0] & RGB_MASK, Rgb(1, 2, 3));
    // Discarded calls are gone from every band: a translucent fill recorded after them is
    // blended once, as on a raster that never saw them.
    raster.FillRect(0, 0, w, h, {7, 7, 7, 255});
    // Drops the recorded fill but leaves the pixels already drawn, so the next fill blends over
    // (1, 2, 3).
    raster.Discard();
    raster.FillRect(0, 0, w, h, {200, 100, 0, 128});
    raster.Flush();
    SoftwareRaster once(w, h);
    once.Clear({1, 2, 3, 255});
    once.FillRect(0, 0, w, h, {200, 100, 0, 128});
    once.Flush();
    for (const int y : {0, 100, 299}) {
        // Shows that the fill reached this row at all; the rows taken are the first, one from the
        // middle and the last.
        EXPECT_NE(raster.pixels()[y * w] & RGB_MASK, Rgb(1, 2, 3));
        EXPECT_EQ(raster.pixels()[y * w] & RGB_MASK, once.pixels()[y * w] & RGB_MASK) << "row " << y;
    }
}

TEST(SoftwareRaster, CallsRecordedTogetherDrawAsCallsFlushedOneByOne) {
    // Small translucent calls near each other share their bands' lists; clips change between some.
    // Each pixel must see the same calls in the same order as on a raster flushed after every call.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> row(-20, 300);
    std::uniform_int_distribution<int> size(1, 90);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<Color32> px(16 * 16);
    for (Color32& c : px) c = {uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))};
    const Picture pic(16, 16, px);
    const int w = 40, h = 280;
    // Both rasters get the same calls. One keeps them until the end, the other is flushed after
    // each and so shows the plain order.
    SoftwareRaster together(w, h), oneByOne(w, h);
    for (SoftwareRaster* r : {&together, &oneByOne}) r->Clear({10, 20, 30, 255});
    oneByOne.Flush();
    int y = 100;
    for (int i = 0; i < 400; ++i) {
        // Mostly a walk down and up the rows, now and then a jump.
        y = i % 37 == 0 ? row(rng) : y + size(rng) / 6 - 7;
        // x0 runs from -29 to 60 on a target 40 wide, and the width and height may come out as 0,
        // so calls partly or wholly outside and empty ones are included.
        const int x0 = size(rng) - 30, x1 = x0 + size(rng) / 2, y0 = y, y1 = y + size(rng) / 3;
        // Alpha stays between 64 and 191. Calls are thus translucent, and a swapped, lost or
        // repeated one changes the colour.
        const Color32 c{uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(64 + byte(rng) / 2)};
        const RasterVertex tri[3] = {{float(x0), float(y0), c, 0, 0}, {float(x1), float(y0 + 3), c, 1, 0},
                                     {float(x0 + 5), float(y1), c, 0, 1}};
        const int idx[3] = {0, 1, 2};
        const int k = kind(rng);
        // A negative row means the clip is left as it is, just like the calls between the
        // multiples of 23.
        const int clip = i % 23 == 0 ? row(rng) : -1;
        for (SoftwareRaster* r : {&together, &oneByOne}) {
            if (clip >= 0) r->SetClip(3, clip, w - 2, clip + 70);
            if (i % 29 == 0) r->ResetClip();
            // Kinds 0 to 2 fill, 3 to 5 copy (plain, mirrored across, mirrored down), 6 and 7 draw
            // a textured triangle, and 8 and 9 draw a quad with and without a texture.
            if (k < 3) r->FillRect(x0, y0, x1, y1, c);
            else if (k < 6) r->CopyRect(pic.texture, 1, 2, 13, 11, x0, y0, x1, y1, k == 4, k == 5, c);
            else if (k < 8) r->Triangles(&pic.texture, tri, 3, idx, 3);
        }
        if (k >= 8) {
            // A quad written in place draws as its two triangles.
            const RasterVertex quad[4] = {tri[0], tri[1], {float(x1 + 4), float(y1 + 2), c, 1, 1}, tri[2]};
            // BeginQuads hands out room for four vertices per quad. They are filled in before
            // EndQuads, with no other call recorded on this raster in between.
            RasterVertex* in = together.BeginQuads(1);
            std::copy(quad, quad + 4, in);
            together.EndQuads(k == 8 ? &pic.texture : nullptr, 1);
            const int halves[6] = {0, 1, 2, 0, 2, 3};
            oneByOne.Triangles(k == 8 ? &pic.texture : nullptr, quad, 4, halves, 6);
        }
        oneByOne.Flush();
    }
    together.Flush();
    for (size_t i = 0; i < together.pixels().size(); ++i) {
        ASSERT_EQ(together.pixels()[i] & RGB_MASK, oneByOne.pixels()[i] & RGB_MASK) << "pixel " << i;
    }
}

TEST(SoftwareRaster, ASlicedCopyDrawsAsItsNineCopies) {
    // Pieces mirrored, skipped, empty, stretched and cut by the clip, across a band edge.
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<Color32> px(12 * 12);
    for (Color32& c : px) c = {uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))};
    const Picture pic(12, 12, px);
    SliceAxis columns;
    // Column 0 starts left of the target, column 1 is empty from 4 to 4, and column 2 stretches
    // four texels over 26 pixels.
    const int columnEdges[4] = {-3, 4, 4, 30};
    const int rowEdges[4] = {50, 58, 90, 96};   // rows 64 and on are in the next band
    for (int k = 0; k < 3; ++k) {
        columns.source[k] = k * 4;
        columns.length[k] = 4;
        columns.from[k] = columnEdges[k];
        columns.to[k] = columnEdges[k + 1];
        columns.flip[k] = k == 2;
        columns.drawn[k] = true;
    }
    // Source, length and drawn are taken over from the columns; only the target edges and the
    // mirrored piece differ.
    SliceAxis rows = columns;
    for (int k = 0; k < 3; ++k) {
        rows.from[k] = rowEdges[k];
        rows.to[k] = rowEdges[k + 1];
        rows.flip[k] = k == 0;
    }
    // The middle row takes three texels, not four, and spreads them over rows 58 to 89, so the
    // stretch is uneven and crosses row 64.
    rows.length[1] = 3;
    const struct {
        const char* name;
        int skippedColumn;
        int skippedRow;
        Color32 tint;
    } cases[] = {{"all nine", -1, -1, {255, 255, 255, 255}},
                 {"a column skipped", 2, -1, {200, 100, 50, 255}},
                 {"a row skipped", -1, 1, {30, 220, 90, 77}}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SliceAxis across = columns, down = rows;
        if (row.skippedColumn >= 0) across.drawn[row.skippedColumn] = false;
        if (row.skippedRow >= 0) down.drawn[row.skippedRow] = false;
        SoftwareRaster sliced(32, 100), nine(32, 100);
        for (SoftwareRaster* r : {&sliced, &nine}) {
            r->Clear({40, 80, 120, 255});
            // Cuts pixel column 0 and the rows from 93 on, which takes part of the first column
            // and of the last row of pieces.
            r->SetClip(1, 0, 32, 93);
        }
        sliced.SlicedCopy(pic.texture, across, down, row.tint);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // A piece is drawn only when both its column and its row are, so one skipped
                // column takes three pieces with it.
                if (!across.drawn[i] || !down.drawn[j]) continue;
                nine.CopyRect(pic.texture, across.source[i], down.source[j], across.length[i], down.length[j],
                              across.from[i], down.from[j], across.to[i], down.to[j], across.flip[i], down.flip[j],
                              row.tint);
            }
        }
        sliced.Flush();
        nine.Flush();
        int changed = 0;
        for (size_t i = 0; i < sliced.pixels().size(); ++i) {
            ASSERT_EQ(sliced.pixels()[i] & RGB_MASK, nine.pixels()[i] & RGB_MASK) << "pixel " << i;
            changed += (nine.pixels()[i] & RGB_MASK) != Rgb(40, 80, 120) ? 1 : 0;
        }
        // Guards against two blank rasters agreeing. With column 2 skipped, only x 1 to 3 on rows
        // 50 to 92 remain, at most 3 * 43 = 129 pixels, so the limit cannot be much higher.
        EXPECT_GT(changed, 100);
    }
}

TEST(SoftwareRaster, ASliceGridDrawsAsItsQuads) {
    // A turned grid across a band edge and the clip, with pieces skipped by column and by row.
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<Color32> px(12 * 12);
    for (Color32& c : px) c = {uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))};
    const Picture pic(12, 12, px);
    SliceGrid grid;
    const float edges[4] = {0.0f, 0.2f, 0.7f, 1.0f};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            // Along (34, 12) and across (-14, 40) from (8, 40).
            grid.x[j][i] = 8.0f + 34.0f * edges[i] - 14.0f * edges[j];
            grid.y[j][i] = 40.0f + 12.0f * edges[i] + 40.0f * edges[j];
        }
    }
    for (int k = 0; k < 3; ++k) {
        grid.u[k][0] = edges[k];
        grid.u[k][1] = edges[k + 1];
        // v runs against the rows, from 1 at the first to 0 at the last, so the texture is drawn
        // upside down. The middle row goes from 0.8 to 0.3.
        grid.v[k][0] = 1.0f - edges[k];
        grid.v[k][1] = 1.0f - edges[k + 1];
    }
    const struct {
        const char* name;
        int skippedColumn;
        int skippedRow;
        Color32 tint;
    } cases[] = {{"all nine", -1, -1, {255, 255, 255, 255}},
                 {"a column skipped", 1, -1, {200, 100, 50, 255}},
                 {"a row skipped", -1, 2, {30, 220, 90, 77}}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SliceGrid g = grid;
        for (int k = 0; k < 3; ++k) {
            g.columnDrawn[k] = k != row.skippedColumn;
            g.rowDrawn[k] = k != row.skippedRow;
        }
        SoftwareRaster together(48, 100), quads(48, 100);
        for (SoftwareRaster* r : {&together, &quads}) {
            r->Clear({40, 80, 120, 255});
            r->SetClip(2, 0, 48, 75);
        }
        // The grid is written straight into the raster's own record, including the drawn flags;
        // the texture and tint follow in EndSliceGrid.
        together.BeginSliceGrid() = g;
        together.EndSliceGrid(pic.texture, row.tint);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (!g.columnDrawn[i] || !g.rowDrawn[j]) continue;
                RasterVertex* v = quads.BeginQuads(1);
                // The corners go down the left side and back up the right. u depends on the column
                // alone and v on the row alone, while x and y take both indexes.
                v[0] = {g.x[j][i], g.y[j][i], row.tint, g.u[i][0], g.v[j][0]};
                v[1] = {g.x[j + 1][i], g.y[j + 1][i], row.tint, g.u[i][0], g.v[j][1]};
                v[2] = {g.x[j + 1][i + 1], g.y[j + 1][i + 1], row.tint, g.u[i][1], g.v[j][1]};
                v[3] = {g.x[j][i + 1], g.y[j][i + 1], row.tint, g.u[i][1], g.v[j][0]};
                quads.EndQuads(&pic.texture, 1);
            }
        }
        together.Flush();
        quads.Flush();
        int changed = 0;
        for (size_t i = 0; i < together.pixels().size(); ++i) {
            ASSERT_EQ(together.pixels()[i] & RGB_MASK, quads.pixels()[i] & RGB_MASK) << "pixel " << i;
            changed += (quads.pixels()[i] & RGB_MASK) != Rgb(40, 80, 120) ? 1 : 0;
        }
        // The full grid covers 34 * 40 + 12 * 14 = 1528 pixels before clipping, so plenty is left
        // even with a column or row skipped.
        EXPECT_GT(changed, 300);
    }
}

TEST(SoftwareRaster, DarknessLeavesTheCircleAndCoversTheRest) {
    SoftwareRaster raster(100, 100);
    raster.Clear({255, 255, 255, 255});
    // Centre (30, 40), radius 20, soft edge 3. The probes at distance 15 and 25 keep clear of 17
    // to 23, so they hold whichever side of the radius the soft edge lies on.
    raster.Darkness(30.0f, 40.0f, 20.0f, 3.0f, {0, 0, 0, 255});
    raster.Flush();
    EXPECT_EQ(raster.pixels()[40 * 100 + 30] & RGB_MASK, Rgb(255, 255, 255));   // centre
    EXPECT_EQ(raster.pixels()[40 * 100 + 45] & RGB_MASK, Rgb(255, 255, 255));   // inside the soft edge
    EXPECT_EQ(raster.pixels()[40 * 100 + 55] & RGB_MASK, Rgb(0, 0, 0));
    EXPECT_EQ(raster.pixels()[95 * 100 + 95] & RGB_MASK, Rgb(0, 0, 0));
}

TEST(SoftwareRaster, ALargeTargetDrawnBySeveralThreadsMatchesOneThread) {
    // 1024 x 1024 is shared out to threads; 1024 x 255 is drawn on one. Their common rows must agree.
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> coord(-100, 1100);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<Color32> px(64 * 64);
    for (Color32& c : px) c = {uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))};
    const Picture pic(64, 64, px);
    SoftwareRaster big(1024, 1024), small(1024, 255);
    for (SoftwareRaster* r : {&big, &small}) r->Clear({10, 20, 30, 255});
    for (int i = 0; i < 300; ++i) {
        // coord(rng) / 3 + 40 is at least 7, so the right and bottom edges stay beyond the left
        // and top ones even when the random part is negative.
        const int x0 = coord(rng), y0 = coord(rng), x1 = x0 + coord(rng) / 3 + 40, y1 = y0 + coord(rng) / 3 + 40;
        const Color32 c{uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))};
        const RasterVertex tri[3] = {{float(x0), float(y0), c, 0, 0}, {float(x1), float(y0 + 7), c, 1, 0},
                                     {float(x0 + 13), float(y1), c, 0, 1}};
        const int idx[3] = {0, 1, 2};
        // Both rasters receive identical calls, including those wholly below row 255, which the
        // small one must drop without effect on its own rows.
        for (SoftwareRaster* r : {&big, &small}) {
            if (i % 3 == 0) r->FillRect(x0, y0, x1, y1, c);
            if (i % 3 == 1) r->CopyRect(pic.texture, 0, 0, 64, 64, x0, y0, x1, y1, i % 2 == 0, false, c);
            if (i % 3 == 2) r->Triangles(&pic.texture, tri, 3, idx, 3);
        }
    }
    big.Flush();
    small.Flush();
    // Both are 1024 wide, so index i means the same pixel in both, and the loop ends with the
    // small raster's 255 rows.
    for (size_t i = 0; i < small.pixels().size(); ++i) {
        ASSERT_EQ(big.pixels()[i] & RGB_MASK, small.pixels()[i] & RGB_MASK) << "pixel " << i;
    }
}

}  // namespace
