/*
 * Builds sprites from image files or from computed shapes, and keeps them in a cache that belongs
 * to the current world. Load looks up a path and scale, while the shape makers clamp their
 * numbers, form a key and let Cached run the drawing code only on a miss. Both ways end in
 * Sprite::Create, which works out the whole-texel rectangle and the nine slice pieces once, so
 * drawing can read them ready made. Without a world nothing is cached, and each call builds a new
 * sprite.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

namespace engine {

namespace {

// A generated shape: its kind and numbers, compared without building a name (drawing code asks
// for its shapes every frame).
struct ShapeKey {
    // The kind keeps shapes with equal numbers apart: a circle of 8 is {'c', 8, 0, 0} and a ring
    // of 8 by 2 is {'o', 8, 2, 0}. Numbers a shape doesn't use must be the same each time, here 0,
    // or equal shapes would miss each other.
    char kind = 0;
    int a = 0;
    int b = 0;
    int c = 0;
    float pixelsPerUnit = 0.0f;
    bool operator<(const ShapeKey& o) const {
        if (kind != o.kind) return kind < o.kind;
        if (a != o.a) return a < o.a;
        if (b != o.b) return b < o.b;
        if (c != o.c) return c < o.c;
        return pixelsPerUnit < o.pixelsPerUnit;
    }
};

// A file sprite's resource path and scale; looked up by a view of the path, so a cached sprite
// costs no string.
struct FileKey {
    std::string path;
    uint32_t pixelsPerUnit = 0;   // the float's bits: a total order
};
struct FileKeyView {
    std::string_view path;
    uint32_t pixelsPerUnit = 0;
};
// is_transparent lets the map's find take a FileKeyView without building a FileKey. Both key types
// must order alike, or a lookup could miss an entry that is there.
struct FileKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        if (a.pixelsPerUnit != b.pixelsPerUnit) return a.pixelsPerUnit < b.pixelsPerUnit;
        return std::string_view(a.path) < std::string_view(b.path);
    }
};

// Sprites already loaded or generated in this world, by path or shape; a file found missing is
// kept as nullptr, so it is reported once.
class SpriteCache : public WorldService {
public:
    std::map<FileKey, std::shared_ptr<Sprite>, FileKeyLess> files;
    std::map<ShapeKey, std::shared_ptr<Sprite>> shapes;
};

// Coverage of a pixel whose centre lies `distance` outside an edge (negative inside).
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Runs make at most once, before returning, so callers' lambdas may capture their locals by
// reference. Keys must be built from clamped values: Box(0, 5) and Box(1, 5) then share one entry.
template <class Make>
std::shared_ptr<Sprite> Cached(const ShapeKey& key, const Make& make) {
    World* world = World::Current();
    if (world == nullptr) return make();
    auto& cache = world->Service<SpriteCache>().shapes;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Sprite> s = make();
    cache.emplace(key, s);
    return s;
}

// A white shape whose alpha is the coverage of the distance function at each pixel centre.
std::shared_ptr<Texture2D> Shape(int w, int h, const std::function<float(float, float)>& distance) {
    auto tex = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The half steps to the pixel's centre. A centre exactly on the edge has distance 0,
            // coverage 0.5 and alpha 128 (127.5 rounded away from zero).
            const float a = Coverage(distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            tex->SetPixel32(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255.0f))});
        }
    }
    return tex;
}

// Measures to the box shrunk by r on every side, then subtracts r, which rounds the corners. With
// w = h = 8 and r = 2, the corner pixel centre (0.5, 0.5) gives qx = qy = 1.5 and a distance of
// about 2.12 - 2 = 0.12, so alpha 97. Inside the shrunk box the square root is 0 and the min term
// gives the negative depth.
float RoundedBoxDistance(float px, float py, float w, float h, float r) {
    const float qx = std::fabs(px - w * 0.5f) - (w * 0.5f - r);
    const float qy = std::fabs(py - h * 0.5f) - (h * 0.5f - r);
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit, const Vector4& border) {
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // Zero, negative and NaN scales all fail this test and become 100, so size() never divides by
    // zero.
    s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    s->border_ = border;
    SpriteSlices& slices = s->slices_;
    // A rect 16 wide at x = 0 with side borders of 4 gives 0, 4, 12, 16. Borders that together
    // exceed the rect make the middle pair run backwards, and the sliced drawing skips a piece
    // whose edges don't increase.
    const float columns[4] = {rect.x, rect.x + border.x, rect.xMax() - border.z, rect.xMax()};
    const float rows[4] = {rect.y, rect.y + border.y, rect.yMax() - border.w, rect.yMax()};
    std::copy(columns, columns + 4, slices.columns);
    std::copy(rows, rows + 4, slices.rows);
    if (s->texture_) {
        const auto whole = [](float v) { return static_cast<int>(std::lround(v)); };
        const float textureHeight = static_cast<float>(s->texture_->height());
        s->texelRect_[0] = whole(rect.x);
        // Rects count y from the bottom, texel rows from the top: in a texture 64 high, a rect
        // with y = 8 and height 16 starts at row 40.
        s->texelRect_[1] = whole(textureHeight - rect.y - rect.height);
        s->texelRect_[2] = whole(rect.width);
        s->texelRect_[3] = whole(rect.height);
        for (int k = 0; k < 3; ++k) {
            const float height = rows[k + 1] - rows[k];
            slices.columnStart[k] = whole(columns[k]);
            // The width is rounded by itself, not taken between rounded edges: 10.4 to 14.8 gives
            // 4, though the edges round to 10 and 15.
            slices.columnWidth[k] = whole(columns[k + 1] - columns[k]);
            // Index 0 is the bottom piece, so it has the largest start row: 12 for a bottom border
            // of 4 in a full rect 16 high.
            slices.rowStart[k] = whole(textureHeight - rows[k] - height);
            slices.rowHeight[k] = whole(height);
        }
    }
    return s;
}

std::shared_ptr<Sprite> Sprites::Load(std::string_view resourcePath, float pixelsPerUnit) {
    World* world = World::Current();
    // -0 + 0 is +0: both zeros find one entry.
    const FileKeyView key{resourcePath, std::bit_cast<uint32_t>(pixelsPerUnit + 0.0f)};
    if (world != nullptr) {
        auto& cache = world->Service<SpriteCache>();
        // A hit may be nullptr, for a path that failed earlier; it returns here without a second
        // warning.
        if (auto it = cache.files.find(key); it != cache.files.end()) return it->second;
    }
    const std::string path(resourcePath);
    const std::string file = Assets::FileFor(path, ".png");
    std::shared_ptr<Texture2D> tex;
    if (file.empty()) {
        Log::Warning("Sprite path refused: " + path);
    } else if (!Assets::Exists(path, ".png")) {
        Log::Warning("Sprite not found: " + path);
    } else {
        tex = Texture2D::LoadFile(file);
    }
    if (!tex) {
        // Failed loads are remembered as well, and nothing removes entries, so a file added later
        // is not noticed in this world. The key gets its own copy of the path because the view's
        // text belongs to the caller.
        if (world != nullptr) world->Service<SpriteCache>().files.emplace(FileKey{path, key.pixelsPerUnit}, nullptr);
        return nullptr;
    }
    tex->name = path;
    auto sprite = Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                                 {0.5f, 0.5f}, pixelsPerUnit);
    const size_t slash = path.find_last_of('/');
    // The texture keeps the whole path, the sprite only its last part: "UI/icon" gives "icon".
    sprite->name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (world != nullptr) world->Service<SpriteCache>().files.insert_or_assign(FileKey{path, key.pixelsPerUnit}, sprite);
    return sprite;
}

std::shared_ptr<Sprite> Sprites::Box(int width, int height, float pixelsPerUnit) {
    width = std::max(1, width);
    height = std::max(1, height);
    return Cached({'b', width, height, 0, pixelsPerUnit}, [&] {
        auto tex = Texture2D::Create(width, height);
        tex->Fill(Color::white());
        auto s = Sprite::Create(tex, Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), {0.5f, 0.5f},
                                pixelsPerUnit);
        s->name = "Box";
        return s;
    });
}

std::shared_ptr<Sprite> Sprites::RoundedBox(int width, int height, int radius, float pixelsPerUnit) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Half the shorter side is the limit, so the straight parts never get a negative length: a 10
    // by 6 box asked for radius 9 gets 3.
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    return Cached({'r', width, height, radius, pixelsPerUnit}, [&] {
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        const float r = static_cast<float>(radius);
        auto tex = Shape(width, height, [&](float x, float y) { return RoundedBoxDistance(x, y, w, h, r); });
        // A border equal to the radius puts each whole curve in a corner piece, so slicing
        // stretches only the straight parts.
        auto s = Sprite::Create(tex, Rect(0, 0, w, h), {0.5f, 0.5f}, pixelsPerUnit, Vector4(r, r, r, r));
        s->name = "RoundedBox";
        return s;
    });
}

std::shared_ptr<Sprite> Sprites::Circle(int diameter, float pixelsPerUnit) {
    diameter = std::max(1, diameter);
    return Cached({'c', diameter, 0, 0, pixelsPerUnit}, [&] {
        // Stays fractional for odd sizes: diameter 5 gives 2.5, the centre of the middle pixel, so
        // the circle is symmetric.
        const float r = static_cast<float>(diameter) * 0.5f;
        auto tex = Shape(diameter, diameter, [&](float x, float y) { return std::hypot(x - r, y - r) - r; });
        auto s = Sprite::Create(tex, Rect(0, 0, 2 * r, 2 * r), {0.5f, 0.5f}, pixelsPerUnit);
        s->name = "Circle";
        return s;
    });
}

std::shared_ptr<Sprite> Sprites::Ring(int diameter, int thickness, float pixelsPerUnit) {
    diameter = std::max(1, diameter);
    // The inner max matters for diameter 1, where half is 0 and clamp would get an upper bound
    // below its lower one.
    thickness = std::clamp(thickness, 1, std::max(1, diameter / 2));
    return Cached({'o', diameter, thickness, 0, pixelsPerUnit}, [&] {
        const float r = static_cast<float>(diameter) * 0.5f;
        // The band is centred half a thickness inside the rim: diameter 16 and thickness 4 put its
        // middle at radius 6 and cover 4 to 8.
        const float half = static_cast<float>(thickness) * 0.5f;
        auto tex = Shape(diameter, diameter,
                         [&](float x, float y) { return std::fabs(std::hypot(x - r, y - r) - (r - half)) - half; });
        auto s = Sprite::Create(tex, Rect(0, 0, 2 * r, 2 * r), {0.5f, 0.5f}, pixelsPerUnit);
        s->name = "Ring";
        return s;
    });
}

// Going through Box shares its cache entry, so repeated calls in one world return the same
// pointer.
std::shared_ptr<Sprite> Sprites::White() { return Box(4, 4); }

}  // namespace engine
