#pragma once
// Drawing into memory pixels, for the software device (pictures in tests, benchmarks): tinted
// and blended copies of texture rectangles, filled rectangles, triangles with colours and texture
// coordinates, and the darkness circle, all inside a clip rectangle. Sampling is nearest-texel and
// every result is exact integer arithmetic, so a picture comes out the same on every machine.
// Coordinates are device pixels from the top left; a pixel is covered when its centre is inside.
// Draw calls are recorded and run at Flush, band of rows by band, so each band stays in the cache
// while everything over it is blended, and a large target's bands are shared out to a few threads;
// the texels the calls name must live until then. The helper threads are started at the first
// large Flush and wait between frames. One thread draws at a time.

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Texels as 0xAARRGGBB with the colour already multiplied by alpha, rows from the top.
struct RasterTexture {
    const uint32_t* texels = nullptr;
    int width = 0;
    int height = 0;
};

struct RasterVertex {
    float x = 0.0f;
    float y = 0.0f;
    Color32 color;
    float u = 0.0f;   // 0..1 across the texture, left to right
    float v = 0.0f;   // 0..1 down the texture, top to bottom
};

// One axis of an upright nine-slice: for each of its three pieces, the texels it takes (start and
// length), the target pixels it covers ([from, to)), whether it is mirrored and whether it is drawn.
struct SliceAxis {
    int source[3] = {0, 0, 0};
    int length[3] = {0, 0, 0};
    int from[3] = {0, 0, 0};
    int to[3] = {0, 0, 0};
    bool flip[3] = {false, false, false};
    bool drawn[3] = {false, false, false};
};

// A turned nine-slice: the corners of its pieces on a grid of 4 x 4 points (device pixels, x[j][i]
// and y[j][i] for column edge i and row edge j), each column's texture columns (u at its left and
// right edge) and each row's texture rows (v at its first and second edge), and which columns and
// rows are drawn.
struct SliceGrid {
    float x[4][4] = {};
    float y[4][4] = {};
    float u[3][2] = {};
    float v[3][2] = {};
    bool columnDrawn[3] = {false, false, false};
    bool rowDrawn[3] = {false, false, false};
};

// A sprite nine-sliced over a quad, as the drawing context sees it: the quad's first corner and
// its two edges in screen pixels (from the bottom left of a target `targetWidth` x
// `targetHeight`), where the slice lines cut them (0..1 along each edge) and the sprite's pieces.
// Its pieces are worked out when it is drawn, each as the context would work out a piece.
struct SlicedQuad {
    Vector2 origin;   // bottom-left corner
    Vector2 right;    // to the bottom-right corner
    Vector2 up;       // to the top-left corner
    float us[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float vs[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    SpriteSlices slices;
    int targetWidth = 0;
    int targetHeight = 0;
    // Worked out by the raster once before the quad is drawn, for every band it touches: the way
    // its pieces go and what that way needs.
    enum class Way : uint8_t { None, Upright, Pieces, Triangles };
    Way way = Way::None;
    int textureWidth = 0;
    int textureHeight = 0;
    SliceAxis across, down;   // upright: the pieces' columns and rows
    Vector2 grid[4][4];       // pieces: the grid's points in screen pixels
    SliceGrid cells;          // pieces and triangles: the grid in device pixels, texels, what is drawn
};

class SoftwareRaster {
public:
    SoftwareRaster(int width, int height);
    ~SoftwareRaster();
    SoftwareRaster(const SoftwareRaster&) = delete;
    SoftwareRaster& operator=(const SoftwareRaster&) = delete;

    // RGBA pixels in the raster's texel form (grey when asked), for RasterTexture.
    static void ToTexels(const Color32* pixels, size_t count, bool grey, uint32_t* out);

    int width() const { return width_; }
    int height() const { return height_; }
    // 0x..RRGGBB (the top byte means nothing), rows from the top, as of the last Flush.
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    // Runs the recorded draw calls.
    void Flush();
    // Forgets the recorded draw calls; the pixels stay as they were.
    void Discard();

    // Drawing stays inside [x0, x1) x [y0, y1) (and the target).
    void SetClip(int x0, int y0, int x1, int y1);
    void ResetClip() { SetClip(0, 0, width_, height_); }

    void Clear(Color32 color);
    void FillRect(int x0, int y0, int x1, int y1, Color32 color);
    // Texels [sx, sx + sw) x [sy, sy + sh) (rows from the top) stretched over [x0, x1) x [y0, y1),
    // mirrored as asked, multiplied by the tint and blended by the resulting alpha.
    void CopyRect(const RasterTexture& texture, int sx, int sy, int sw, int sh, int x0, int y0, int x1, int y1,
                  bool flipX, bool flipY, Color32 tint);
    // The nine pieces of an upright sliced picture as one call: piece (column i, row j) is the
    // CopyRect of columns i and rows j, drawn when both are, row by row from the top, each row
    // left to right.
    void SlicedCopy(const RasterTexture& texture, const SliceAxis& columns, const SliceAxis& rows, Color32 tint);
    // SlicedCopy written in place: room for its columns and rows, filled by the caller, then
    // recorded by EndSliced. Nothing else is drawn between; a room left unrecorded is given again.
    std::array<SliceAxis, 2>& BeginSliced();
    void EndSliced(const RasterTexture& texture, Color32 tint);
    // Quads of four vertices each, drawn as the triangles (0, 1, 2) and (0, 2, 3) of each in turn,
    // written in place: room for `quadCount` quads' vertices, filled by the caller, then recorded
    // by EndQuads with the count written (at most that). Nothing else is drawn between.
    RasterVertex* BeginQuads(size_t quadCount);
    void EndQuads(const RasterTexture* texture, size_t quadCount);
    // The drawn pieces of a slice grid as one call, row by row from the first, each row column by
    // column: piece (i, j) is the quad of points (j, i), (j + 1, i), (j + 1, i + 1), (j, i + 1),
    // drawn as EndQuads draws it. Written in place: the room is filled by the caller, then recorded
    // by EndSliceGrid; nothing else is drawn between. A grid with a point past 1e9 (or NaN) is not
    // drawn.
    SliceGrid& BeginSliceGrid();
    void EndSliceGrid(const RasterTexture& texture, Color32 tint);
    // A sliced quad as one call, written in place: room for it, filled by the caller, then
    // recorded by EndSlicedQuad over device rows [rowMin, rowMax), which must hold every row its
    // pieces touch. Its upright pieces are copied as CopyRect copies, the others drawn as
    // EndQuads draws a quad, in the order of the pieces: row by row from the bottom, each row
    // left to right. Nothing else is drawn between.
    SlicedQuad& BeginSlicedQuad();
    void EndSlicedQuad(const RasterTexture& texture, Color32 tint, int rowMin, int rowMax);
    // Triangles of vertices (three indices each); without texels the vertex colours alone.
    void Triangles(const RasterTexture* texture, const RasterVertex* vertices, size_t vertexCount, const int* indices,
                   size_t indexCount);
    // Blends `dark` over everything outside the circle, softening into it over `edge` pixels.
    void Darkness(float centerX, float centerY, float radius, float edge, Color32 dark);

private:
    // One draw call. Calls in a row that share a clip and a few bands of rows are listed in the
    // bands as one run (see Run), so a figure's dozen parts cost the band lists one entry.
    struct Command {
        enum class Kind : uint8_t { Clear, Fill, Copy, Sliced, Quads, SliceGrid, SlicedQuad, Triangles, Darkness };
        Kind kind = Kind::Clear;
        bool flipX = false;
        bool flipY = false;
        bool textured = false;
        Color32 color;
        int rowMin = 0;   // rows it touches, [rowMin, rowMax), inside the clip
        int rowMax = 0;
        int rect[4] = {0, 0, 0, 0};     // fill, copy: the target rectangle
        int source[4] = {0, 0, 0, 0};   // copy: the texel rectangle; sliced: its axes in slices_;
                                        // quads: first vertex, quad count; slice grid: its grid
                                        // in grids_; sliced quad: its quad in
                                        // slicedQuads_; triangles: first vertex,
                                        // first index, index count;
                                        // darkness: its circle in circles_
        RasterTexture texture;
    };
    // Consecutive calls with one clip, run one after the other in each band they touch.
    struct Run {
        int clip[4] = {0, 0, 0, 0};
        uint32_t first = 0;   // calls [first, end)
        uint32_t end = 0;
        int bandMin = 0;      // listed in bands [bandMin, bandMax]
        int bandMax = 0;
    };

    // A thread's clip for the call being run and its scratch rows.
    struct Worker {
        int clipX0 = 0;
        int clipY0 = 0;
        int clipX1 = 0;
        int clipY1 = 0;
        std::vector<int> columns;   // texel columns of the copy being drawn
        std::vector<uint32_t> row;  // texels of the row being drawn
    };

    static constexpr int BAND_ROWS = 64;   // rows run together: about 280 KB of a 1080-wide target

    // The new call's record; nothing is listed when it touches no row (the record is scratch then).
    // Inline: most calls fall in the open run's bands and cost no more than the record.
    Command& Record(Command::Kind kind, int rowMin, int rowMax);
    // Record's other case: the call widens the open run or starts a run of its own.
    void ListInBands(uint32_t index, int bandMin, int bandMax);
    void CloseRun() {
        runOpen_ = false;
        openBandMin_ = 1;
        openBandMax_ = 0;
    }
    void RunBand(Worker& w, int band);
    void Exec(Worker& w, const Command& c);
    void ExecFill(Worker& w, int x0, int y0, int x1, int y1, Color32 color);
    void ExecCopy(Worker& w, const RasterTexture& texture, int sx, int sy, int sw, int sh, int x0, int y0, int x1, int y1,
                  bool flipX, bool flipY, Color32 tint);
    // Works out a recorded sliced quad's way and what it needs, once, before its bands are drawn.
    static void PrepareSlicedQuad(SlicedQuad& q);
    // PrepareSlicedQuad's upright way; false when the quad's edges are too far out for it.
    static bool PrepareSlicedUpright(SlicedQuad& q);
    void ExecSlicedQuad(Worker& w, const RasterTexture& texture, Color32 tint, const SlicedQuad& q);
    // The drawn pieces of an upright nine-slice, row by row from the top, each copied.
    void ExecSliceAxes(Worker& w, const RasterTexture& texture, const SliceAxis& columns, const SliceAxis& rows,
                       Color32 tint);
    // The drawn pieces of a slice grid, row by row from the first, each as two triangles.
    void ExecSliceGrid(Worker& w, const RasterTexture& texture, const SliceGrid& g, Color32 tint);
    // ExecSlicedQuad's pieces one at a time, each copied when upright.
    void ExecSlicedPieces(Worker& w, const RasterTexture& texture, Color32 tint, const SlicedQuad& q);
    void ExecDarkness(Worker& w, float centerX, float centerY, float radius, float edge, Color32 dark);
    void Triangle(Worker& w, const RasterTexture* texture, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    int recordClip_[4] = {0, 0, 0, 0};   // the clip new draw calls get
    std::vector<Command> commands_;   // the first commandCount_ are this frame's
    size_t commandCount_ = 0;
    Command scratch_;                 // what a call that touches no row writes into
    std::vector<Run> runs_;           // the first runCount_ are this frame's; the last one may grow
    size_t runCount_ = 0;
    bool runOpen_ = false;            // the last run takes the next call when clip and rows allow
    int openBandMin_ = 1;             // the open run's bands; none (min > max) when no run is open
    int openBandMax_ = 0;
    std::vector<RasterVertex> vertices_;   // the first vertexCount_ are this frame's
    size_t vertexCount_ = 0;
    std::vector<int> indices_;
    std::vector<std::array<float, 4>> circles_;          // darkness: centre x, y, radius, edge
    std::vector<std::array<SliceAxis, 2>> slices_;       // sliced copies: columns, rows; the first sliceCount_
    size_t sliceCount_ = 0;                              // are this frame's
    std::vector<SliceGrid> grids_;                       // slice grids; the first gridCount_ are this frame's
    size_t gridCount_ = 0;
    std::vector<SlicedQuad> slicedQuads_;                // the first slicedQuadCount_ are this frame's
    size_t slicedQuadCount_ = 0;
    std::vector<std::vector<uint32_t>> bandRuns_;        // per band of rows, the runs that touch it, in order
    class Helpers;

    std::vector<Worker> workers_;
    std::unique_ptr<Helpers> helpers_;
};

inline SoftwareRaster::Command& SoftwareRaster::Record(Command::Kind kind, int rowMin, int rowMax) {
    rowMin = rowMin > recordClip_[1] ? rowMin : recordClip_[1];
    rowMax = rowMax < recordClip_[3] ? rowMax : recordClip_[3];
    if (rowMin >= rowMax) return scratch_;
    // Calls of earlier frames are written over in place: each kind sets every field it reads.
    if (commandCount_ == commands_.size()) commands_.emplace_back();
    const auto index = static_cast<uint32_t>(commandCount_++);
    Command& c = commands_[index];
    c.kind = kind;
    c.rowMin = rowMin;
    c.rowMax = rowMax;
    // Inside the clip, so inside the target: rows are never negative here.
    const int bandMin = static_cast<int>(static_cast<unsigned>(rowMin) / BAND_ROWS);
    const int bandMax = static_cast<int>(static_cast<unsigned>(rowMax - 1) / BAND_ROWS);
    if (bandMin >= openBandMin_ && bandMax <= openBandMax_) {
        runs_[runCount_ - 1].end = index + 1;
        return c;
    }
    ListInBands(index, bandMin, bandMax);
    return c;
}

inline void SoftwareRaster::CopyRect(const RasterTexture& texture, int sx, int sy, int sw, int sh, int x0, int y0, int x1,
                                     int y1, bool flipX, bool flipY, Color32 tint) {
    if (texture.texels == nullptr || x0 >= x1 || y0 >= y1 || tint.a == 0) return;
    Command& c = Record(Command::Kind::Copy, y0, y1);
    c.texture = texture;
    c.source[0] = sx;
    c.source[1] = sy;
    c.source[2] = sw;
    c.source[3] = sh;
    c.rect[0] = x0;
    c.rect[1] = y0;
    c.rect[2] = x1;
    c.rect[3] = y1;
    c.flipX = flipX;
    c.flipY = flipY;
    c.color = tint;
}

}  // namespace engine
