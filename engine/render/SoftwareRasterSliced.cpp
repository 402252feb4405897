// The pieces of a sliced quad, made when it is drawn: each piece's corners, rounding and texels
// worked out as the drawing context works out a piece of its own (the same sums in the same
// order), so the pixels are those of the pieces drawn one call each.

#include "engine/render/PixelMath.h"
#include "engine/render/SoftwareRaster.h"

namespace engine {

using namespace pixelmath;

namespace {

// A point of the quad at (u, v) along its edges, in screen pixels.
Vector2 At(const SlicedQuad& q, float u, float v) {
    return {q.origin.x + q.right.x * u + q.up.x * v, q.origin.y + q.right.y * u + q.up.y * v};
}

}  // namespace

void SoftwareRaster::PrepareSlicedQuad(SlicedQuad& q) {
    // Upright and unturned, the pieces' corners share four columns and four rows.
    if (q.up.x == 0.0f && q.right.y == 0.0f && PrepareSlicedUpright(q)) {
        q.way = SlicedQuad::Way::Upright;
        return;
    }
    const float* px = q.slices.columns;
    const float* py = q.slices.rows;
    // A piece's texture columns and rows depend on its column and its row alone.
    SliceGrid& g = q.cells;
    const float tw = static_cast<float>(q.textureWidth), th = static_cast<float>(q.textureHeight);
    for (int k = 0; k < 3; ++k) {
        g.columnDrawn[k] = q.us[k + 1] > q.us[k] && px[k + 1] > px[k];
        g.rowDrawn[k] = q.vs[k + 1] > q.vs[k] && py[k + 1] > py[k];
        g.u[k][0] = px[k] / tw;
        g.u[k][1] = (px[k] + (px[k + 1] - px[k])) / tw;
        g.v[k][0] = 1.0f - py[k] / th;
        g.v[k][1] = 1.0f - (py[k] + (py[k + 1] - py[k])) / th;
    }
    const float h = static_cast<float>(q.targetHeight);
    Vector2 (&grid)[4][4] = q.grid;
    bool near = true;   // every point a plain number well inside what the sums hold
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            grid[j][i] = At(q, q.us[i], q.vs[j]);
            g.x[j][i] = grid[j][i].x;
            g.y[j][i] = h - grid[j][i].y;
            near = near && std::fabs(g.x[j][i]) < FAR_PIXELS && std::fabs(g.y[j][i]) < FAR_PIXELS;
        }
    }
    // A grid with an upright piece goes piece by piece, copying those.
    bool upright = false;
    for (int j = 0; j < 3 && !upright; ++j) {
        for (int i = 0; i < 3 && !upright; ++i) {
            if (!g.columnDrawn[i] || !g.rowDrawn[j]) continue;
            const Vector2 c[4] = {grid[j][i], grid[j + 1][i], grid[j + 1][i + 1], grid[j][i + 1]};
            upright = Upright(c);
        }
    }
    if (!near || upright) {
        q.way = SlicedQuad::Way::Pieces;
        return;
    }
    // With a share of an edge outside [0, 1] (a negative border), pieces reach past the outline.
    bool inside = true;
    for (int k = 0; k < 4; ++k) inside = inside && q.us[k] >= 0.0f && q.us[k] <= 1.0f && q.vs[k] >= 0.0f && q.vs[k] <= 1.0f;
    const Vector2 outline[4] = {grid[0][0], grid[3][0], grid[3][3], grid[0][3]};
    q.way = inside && Outside(outline, q.targetWidth, q.targetHeight) ? SlicedQuad::Way::None : SlicedQuad::Way::Triangles;
}

bool SoftwareRaster::PrepareSlicedUpright(SlicedQuad& q) {
    const float h = static_cast<float>(q.targetHeight);
    const float wd = static_cast<float>(q.targetWidth);
    float xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
        xs[k] = At(q, q.us[k], 0.0f).x;
        ys[k] = At(q, 0.0f, q.vs[k]).y;
    }
    int columns[4], rows[4];
    // Past this, float sums of pixel edges could round: the pieces go the general way.
    if (!RoundFour(xs[0], xs[1], xs[2], xs[3], PIXEL_EDGE_LIMIT, columns) ||
        !RoundFour(h - ys[0], h - ys[1], h - ys[2], h - ys[3], PIXEL_EDGE_LIMIT, rows)) {
        return false;
    }
    // Whether a piece is drawn, and where from and to, depends on its column and its row alone.
    const SpriteSlices& s = q.slices;
    SliceAxis& across = q.across;
    SliceAxis& down = q.down;
    for (int k = 0; k < 3; ++k) {
        const float xa = xs[k], xb = xs[k + 1];
        across.drawn[k] = q.us[k + 1] > q.us[k] && s.columns[k + 1] > s.columns[k] && !(std::max(xa, xb) < 0.0f) &&
                          !(std::min(xa, xb) > wd);
        across.source[k] = s.columnStart[k];
        across.length[k] = s.columnWidth[k];
        across.from[k] = std::min(columns[k], columns[k + 1]);
        across.to[k] = std::max(columns[k], columns[k + 1]);
        across.flip[k] = xb < xa;
        const float ya = ys[k], yb = ys[k + 1];
        down.drawn[k] = q.vs[k + 1] > q.vs[k] && s.rows[k + 1] - s.rows[k] > 0.0f && !(std::max(ya, yb) < 0.0f) &&
                        !(std::min(ya, yb) > h);
        down.source[k] = s.rowStart[k];
        down.length[k] = s.rowHeight[k];
        down.from[k] = std::min(rows[k], rows[k + 1]);
        down.to[k] = std::max(rows[k], rows[k + 1]);
        down.flip[k] = yb < ya;
    }
    return true;
}

void SoftwareRaster::ExecSlicedQuad(Worker& w, const RasterTexture& texture, Color32 tint, const SlicedQuad& q) {
    switch (q.way) {
        case SlicedQuad::Way::None:
            return;
        case SlicedQuad::Way::Upright:
            ExecSliceAxes(w, texture, q.across, q.down, tint);
            return;
        case SlicedQuad::Way::Pieces:
            ExecSlicedPieces(w, texture, tint, q);
            return;
        case SlicedQuad::Way::Triangles:
            ExecSliceGrid(w, texture, q.cells, tint);
            return;
    }
}

void SoftwareRaster::ExecSliceAxes(Worker& w, const RasterTexture& texture, const SliceAxis& columns,
                                   const SliceAxis& rows, Color32 tint) {
    // Rows from the top of the picture, as the sliced copy has always drawn them.
    for (int j = 0; j < 3; ++j) {
        if (!rows.drawn[j]) continue;
        for (int i = 0; i < 3; ++i) {
            if (!columns.drawn[i]) continue;
            ExecCopy(w, texture, columns.source[i], rows.source[j], columns.length[i], rows.length[j], columns.from[i],
                     rows.from[j], columns.to[i], rows.to[j], columns.flip[i], rows.flip[j], tint);
        }
    }
}

void SoftwareRaster::ExecSliceGrid(Worker& w, const RasterTexture& texture, const SliceGrid& g, Color32 tint) {
    for (int j = 0; j < 3; ++j) {
        if (!g.rowDrawn[j]) continue;
        for (int i = 0; i < 3; ++i) {
            if (!g.columnDrawn[i]) continue;
            const float u0 = g.u[i][0], u1 = g.u[i][1], v0 = g.v[j][0], v1 = g.v[j][1];
            const RasterVertex a{g.x[j][i], g.y[j][i], tint, u0, v0};
            const RasterVertex b{g.x[j + 1][i], g.y[j + 1][i], tint, u0, v1};
            const RasterVertex d{g.x[j + 1][i + 1], g.y[j + 1][i + 1], tint, u1, v1};
            const RasterVertex e{g.x[j][i + 1], g.y[j][i + 1], tint, u1, v0};
            Triangle(w, &texture, a, b, d);
            Triangle(w, &texture, a, d, e);
        }
    }
}

void SoftwareRaster::ExecSlicedPieces(Worker& w, const RasterTexture& texture, Color32 tint, const SlicedQuad& q) {
    const Vector2 (&grid)[4][4] = q.grid;
    const SliceGrid& g = q.cells;
    const float* px = q.slices.columns;
    const float* py = q.slices.rows;
    const float h = static_cast<float>(q.targetHeight);
    const float th = static_cast<float>(texture.height);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (!g.columnDrawn[i] || !g.rowDrawn[j]) continue;
            const Vector2 c[4] = {grid[j][i], grid[j + 1][i], grid[j + 1][i + 1], grid[j][i + 1]};
            if (Outside(c, q.targetWidth, q.targetHeight)) continue;
            if (!Upright(c)) {
                RasterVertex v[4];
                QuadVertices(c, h, tint, g.u[i][0], g.u[i][1], g.v[j][0], g.v[j][1], v);
                Triangle(w, &texture, v[0], v[1], v[2]);
                Triangle(w, &texture, v[0], v[2], v[3]);
                continue;
            }
            int source[4], edges[4];
            SourceRect(Rect(px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]), th, source);
            PixelEdges(c, q.targetHeight, edges);
            ExecCopy(w, texture, source[0], source[1], source[2], source[3], edges[0], edges[2], edges[1], edges[3],
                     c[3].x < c[0].x, c[1].y < c[0].y, tint);
        }
    }
}

}  // namespace engine
