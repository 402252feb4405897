#pragma once
// A rectangle of a texture with a pivot and a pixels-per-unit scale, drawn by SpriteRenderer and
// Image. Sprites are shared values (std::shared_ptr<Sprite>); compare them by pointer.
// Sprites::Load reads PNG files from assets/, the shape makers draw white placeholder art that a
// colour tints, so the game needs no picture files.

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vector4.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A sprite's nine pieces in its texture, for drawing it sliced: the texture columns of the piece
// edges from the left and their rows from the bottom, and in whole texels (rounded half away from
// zero) each column's start and width and each row's start (from the top row) and height.
struct SpriteSlices {
    float columns[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float rows[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int columnStart[3] = {0, 0, 0};
    int columnWidth[3] = {0, 0, 0};
    int rowStart[3] = {0, 0, 0};
    int rowHeight[3] = {0, 0, 0};
};

class Sprite {
public:
    // rect in pixels of the texture (origin bottom left); pivot as a fraction of the rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          const Vector4& border = Vector4::zero());   // border: x left, y bottom, z right, w top, in pixels

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }                   // normalized
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }
    // Size in world units (rect / pixelsPerUnit).
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // The rect in whole texels as the software raster copies it: x, y from the top row, width,
    // height, each rounded half away from zero (zeros without a texture).
    const int* texelRect() const { return texelRect_; }
    // The pieces the border cuts (zeros in whole texels without a texture).
    const SpriteSlices& slices() const { return slices_; }
    std::string name;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
    int texelRect_[4] = {0, 0, 0, 0};
    SpriteSlices slices_;
};

// Sprites by resource path and generated shapes, cached per world.
class Sprites {
public:
    // assets/<path>.png ("UI/icon" -> assets/UI/icon.png); nullptr with a warning when missing.
    // One sprite per path and scale (0 and -0 are one scale); a cached one costs no string.
    static std::shared_ptr<Sprite> Load(std::string_view resourcePath, float pixelsPerUnit = 100.0f);
    // White shapes with smooth edges; tint them with the renderer's colour.
    static std::shared_ptr<Sprite> Box(int width, int height, float pixelsPerUnit = 100.0f);
    // Sliced: the corners keep their radius at any size.
    static std::shared_ptr<Sprite> RoundedBox(int width, int height, int radius, float pixelsPerUnit = 100.0f);
    static std::shared_ptr<Sprite> Circle(int diameter, float pixelsPerUnit = 100.0f);
    static std::shared_ptr<Sprite> Ring(int diameter, int thickness, float pixelsPerUnit = 100.0f);
    // A small white square: the fill of images without a sprite.
    static std::shared_ptr<Sprite> White();
};

}  // namespace engine
