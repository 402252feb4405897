#pragma once
// A picture in memory: RGBA pixels that the renderer uploads on first use and again after Apply.
// Pixel coordinates follow the screen: (0, 0) is the bottom-left pixel. Shared by the sprites
// cut from it (std::shared_ptr); the GPU copies belong to the render device and go with it.

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Inline: every draw call turns its colour into bytes.
inline Color32 Color32::FromColor(const Color& c) {
#if defined(__SSE2__)
    // lround(clamp(v) * 255) on the four channels at once: max before min sends NaN to 0, and the
    // half is added in double before the fraction is cut, which rounds as lround does.
    __m128 v = _mm_setr_ps(c.r, c.g, c.b, c.a);
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    v = _mm_mul_ps(v, _mm_set1_ps(255.0f));
    const __m128d half = _mm_set1_pd(0.5);
    const __m128i low = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(v), half));
    const __m128i high = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), half));
    const __m128i ints = _mm_unpacklo_epi64(low, high);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(ints, ints), _mm_setzero_si128());
    const auto packed = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    return {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed >> 16),
            static_cast<uint8_t>(packed >> 24)};
#else
    // The same without the vector unit: the scaled value is 0..255, where adding a half in double
    // and cutting the fraction rounds exactly as lround does. NaN gives 0.
    const auto byte = [](float channel) {
        const float scaled = (channel > 0.0f ? (channel < 1.0f ? channel : 1.0f) : 0.0f) * 255.0f;
        return static_cast<uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
#endif
}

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
