#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};   // identities for device caches; never reused

#if !defined(__SSE2__)
// lround(clamp(v) * 255) worked out without the library call: the scaled value is 0..255, where
// adding a half in double and cutting the fraction rounds exactly as lround does. NaN gives 0.
uint8_t ToByte(float v) {
    const float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    if (!(scaled >= 0.0f)) return 0;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}
#endif
}  // namespace

Color32 Color32::FromColor(const Color& c) {
#if defined(__SSE2__)
    // lround(clamp(v) * 255) on the four channels at once: max before min sends NaN to 0, and the
    // half is added in double before the fraction is cut, which rounds as lround does.
    float channels[4] = {c.r, c.g, c.b, c.a};
    __m128 v = _mm_loadu_ps(channels);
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
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
#endif
}

Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)),
      id_(g_nextTextureId++), alive_(std::make_shared<int>(0)) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height) { return std::make_shared<Texture2D>(width, height); }

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& filePath) {
    SDL_Surface* loaded = IMG_Load(filePath.c_str());
    if (loaded == nullptr) {
        Log::Error("Cannot read picture " + filePath + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        Log::Error("Cannot convert picture " + filePath + ": " + SDL_GetError());
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::memcpy(&tex->pixels_[static_cast<size_t>(y) * tex->width_], row, static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    tex->name = filePath;
    return tex;
}

void Texture2D::SetFilterMode(FilterMode mode) {
    if (filterMode_ == mode) return;
    filterMode_ = mode;
    Apply();
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<size_t>(height_ - 1 - y) * width_ + x];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(height_ - 1 - y) * width_ + x] = c;
}

void Texture2D::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::FromColor(c)); }

void Texture2D::Fill(const Color& c) { std::fill(pixels_.begin(), pixels_.end(), Color32::FromColor(c)); }

bool Texture2D::SavePNG(const std::string& filePath) const {
    if (width_ == 0 || height_ == 0) {
        Log::Error("Cannot save an empty picture to " + filePath);
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(pixels_.data()), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_ABGR8888);
    if (s == nullptr) {
        Log::Error("Cannot save picture " + filePath + ": " + SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(s, filePath.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("Cannot save picture " + filePath + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
