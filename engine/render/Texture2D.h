#pragma once
// A picture in memory: RGBA pixels that the renderer uploads on first use and again after Apply.
// Pixel coordinates follow the screen: (0, 0) is the bottom-left pixel. Shared by the sprites
// cut from it (std::shared_ptr); the GPU copies belong to the render device and go with it.

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    static Color32 FromColor(const Color& c);
    Color ToColor() const { return Color::FromBytes(r, g, b, a); }
    bool operator==(const Color32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

enum class FilterMode { Point, Bilinear };

class Texture2D {
public:
    // Transparent black pixels.
    Texture2D(int width, int height);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;
    static std::shared_ptr<Texture2D> Create(int width, int height);
    // A PNG (or any format SDL_image reads) from a file path; nullptr with an error line.
    static std::shared_ptr<Texture2D> LoadFile(const std::string& filePath);

    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode);
    std::string name;

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    void SetPixel32(int x, int y, Color32 c);
    void Fill(const Color& c);
    // Makes the pixel changes visible on the next draw.
    void Apply() { ++version_; }

    // Writes a PNG file; false with an error line.
    bool SavePNG(const std::string& filePath) const;

    // Rows from the top, as the renderer wants them.
    const std::vector<Color32>& rowsFromTop() const { return pixels_; }
    std::vector<Color32>& mutableRowsFromTop() { return pixels_; }
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }
    // Expires when the texture is gone (device caches watch it).
    std::weak_ptr<const void> lifeToken() const { return alive_; }

private:
    int width_ = 0;
    int height_ = 0;
    FilterMode filterMode_ = FilterMode::Bilinear;
    std::vector<Color32> pixels_;
    uint64_t id_ = 0;
    uint32_t version_ = 1;
    std::shared_ptr<const void> alive_;
};

}  // namespace engine
