/*
 * Keeps a picture's pixels in main memory, top row first, and moves them between image files and
 * callers that count y from the bottom. Loading and saving keep the stored row order, while the
 * pixel accessors flip y. Pixel writes touch only this memory and leave the version alone, so a
 * batch of SetPixel or Fill calls ends with one Apply.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};   // identities for device caches; never reused

}  // namespace

// Negative sizes become 0, so -3 by 5 holds no pixels. The pixel count reads the clamped members,
// which must stay declared before pixels_, and multiplies in size_t to avoid int overflow.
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
    // On a little-endian machine this format lies in memory as r, g, b, a, the layout of Color32,
    // so rows can be copied as bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        Log::Error("Cannot convert picture " + filePath + ": " + SDL_GetError());
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Steps by pitch because SDL may pad a row beyond its w * 4 bytes.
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
    // With width 10 and height 4, pixel (2, 0) is in the last stored row, at 3 * 10 + 2 = 32.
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
    // The surface borrows pixels_ instead of copying it, and freeing it leaves them alone. The
    // cast only satisfies SDL's signature: saving reads the pixels.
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
