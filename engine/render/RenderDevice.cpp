/*
 * Drawing goes to one of two back ends: an in-memory software raster, or an SDL renderer on a
 * window. The two are made by separate factory functions, and the rest of the code tells them
 * apart by which of raster_ and renderer_ is set. Engine textures are copied into whatever form
 * the back end needs, and a copy is made again when the version or size it was made from no longer
 * matches. Each copy also holds a token that expires with its source, which lets a periodic sweep
 * drop the ones left over. Grey versions are kept apart from coloured ones, so one texture can be
 * drawn both ways.
 */
#include "engine/render/RenderDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr int COLLECT_EVERY_CALLS = 120;   // how often dead texture copies are looked for

// The weights add up to 256, so the shift by 8 divides by their sum and white stays 255. Pure red
// gives 255 * 77 >> 8 = 76. Alpha passes through unchanged.
Color32 Grey(Color32 c) {
    const auto l = static_cast<uint8_t>((c.r * 77 + c.g * 150 + c.b * 29) >> 8);
    return {l, l, l, c.a};
}
}  // namespace

// The result is never null: a bad size is logged and gives a device without a raster, on which
// Finish and Discard do nothing.
std::unique_ptr<RenderDevice> RenderDevice::CreateSoftware(int width, int height) {
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->width_ = width;
    d->height_ = height;
    d->software_ = true;
    if (width <= 0 || height <= 0) {
        Log::Error("Cannot draw into a picture of " + std::to_string(width) + " x " + std::to_string(height));
        return d;
    }
    d->raster_ = std::make_unique<SoftwareRaster>(width, height);
    d->rendererName_ = "software";
    return d;
}

// A device comes back even when both attempts fail; its renderer_ is then null and TextureFor
// returns null. software_ here means SDL's own software renderer, as raster_ is not made on this
// path.
std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(SDL_Window* window, int logicalWidth, int logicalHeight) {
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->width_ = logicalWidth;
    d->height_ = logicalHeight;
    d->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    d->software_ = false;
    if (d->renderer_ == nullptr) {
        Log::Warning(std::string("No hardware renderer (") + SDL_GetError() + "), drawing in software");
        d->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        d->software_ = true;
    }
    if (d->renderer_ == nullptr) {
        Log::Error(std::string("Cannot make a renderer for the window: ") + SDL_GetError());
        return d;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(d->renderer_, &info) == 0) {
        d->rendererName_ = info.name ? info.name : "";
        if (info.flags & SDL_RENDERER_SOFTWARE) d->software_ = true;
    }
    SDL_RenderSetLogicalSize(d->renderer_, logicalWidth, logicalHeight);
    SDL_SetRenderDrawBlendMode(d->renderer_, SDL_BLENDMODE_BLEND);
    return d;
}

RenderDevice::~RenderDevice() {
    // Textures die with their renderer.
    textures_.clear();
    greyTextures_.clear();
    // This also frees white_, which is in neither map.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

// Fills the entry's SDL texture from the pixels, keeping the texture while the size matches, since
// an SDL texture cannot be resized. After a failed creation e.texture stays null, so the next
// TextureFor tries again.
SDL_Texture* RenderDevice::Upload(Entry& e, const Texture2D& texture, bool grayscale) {
    if (e.texture != nullptr && (e.width != texture.width() || e.height != texture.height())) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    if (e.texture == nullptr) {
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                      texture.height());
        if (e.texture == nullptr) {
            Log::Error(std::string("Cannot make a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.width = texture.width();
        e.height = texture.height();
    }
    SDL_SetTextureScaleMode(e.texture, texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const auto& px = texture.rowsFromTop();
    if (!grayscale) {
        SDL_UpdateTexture(e.texture, nullptr, px.data(), texture.width() * 4);
    } else {
        std::vector<Color32> grey(px.size());
        std::transform(px.begin(), px.end(), grey.begin(), Grey);
        SDL_UpdateTexture(e.texture, nullptr, grey.data(), texture.width() * 4);
    }
    e.version = texture.version();
    // Collect tests this token to learn that the source texture is gone.
    e.alive = texture.lifeToken();
    return e.texture;
}

SDL_Texture* RenderDevice::TextureFor(const Texture2D& texture, bool grayscale) {
    if (renderer_ == nullptr || texture.width() == 0 || texture.height() == 0) return nullptr;
    auto& map = grayscale ? greyTextures_ : textures_;
    // A first request inserts an empty entry, whose null texture leads on to Upload.
    Entry& e = map[texture.id()];
    if (e.texture != nullptr && e.version == texture.version() && e.width == texture.width() &&
        e.height == texture.height()) {
        return e.texture;
    }
    return Upload(e, texture, grayscale);
}

SDL_Texture* RenderDevice::WhiteTexture() {
    if (white_ != nullptr || renderer_ == nullptr) return white_;
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    if (white_ == nullptr) return nullptr;
    // With every bit set, the pixels are opaque white whatever the channel order; 4 pixels of 4
    // bytes make the row pitch of 16.
    const std::vector<uint32_t> px(16, 0xFFFFFFFFu);
    SDL_UpdateTexture(white_, nullptr, px.data(), 16);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    return white_;
}

// The returned RasterTexture points into the kept copy and owns nothing, so it holds only until
// that copy is resized or collected.
RasterTexture RenderDevice::RefreshRasterCopy(const Texture2D& texture, bool grayscale) {
    const auto& px = texture.rowsFromTop();
    // Colour and grey get neighbouring keys: id 7 gives 14 and 15.
    const uint64_t key = texture.id() * 2 + (grayscale ? 1 : 0);
    RecentCopy& recent = recentRaster_[key % recentRaster_.size()];
    // Each slot remembers the last key that landed on it, and a different key takes the slot over,
    // which costs one map lookup.
    if (recent.key != key) recent = {key, &rasterTextures_[key]};
    RasterCopy& copy = *recent.copy;
    if (copy.version != texture.version() || copy.texels.size() != px.size()) {
        copy.texels.resize(px.size());
        SoftwareRaster::ToTexels(px.data(), px.size(), grayscale, copy.texels.data());
        copy.version = texture.version();
        copy.alive = texture.lifeToken();
    }
    recent.texels = copy.texels.data();
    recent.count = copy.texels.size();
    recent.version = copy.version;
    return {copy.texels.data(), texture.width(), texture.height()};
}

// Calls only count down until one reaches zero and sweeps; the next sweep is then 120 calls later.
void RenderDevice::Collect() {
    if (--collectCountdown_ > 0) return;
    collectCountdown_ = COLLECT_EVERY_CALLS;
    for (auto* map : {&textures_, &greyTextures_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second.alive.expired()) {
                // Erasing an entry does not free its SDL texture, so that is done first.
                if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
    // The slots point at entries of rasterTextures_, so they are emptied before any of those are
    // erased.
    recentRaster_.fill({});
    for (auto it = rasterTextures_.begin(); it != rasterTextures_.end();) {
        it = it->second.alive.expired() ? rasterTextures_.erase(it) : std::next(it);
    }
}

void RenderDevice::Finish() {
    if (raster_ != nullptr) raster_->Flush();
}

void RenderDevice::Discard() {
    if (raster_ != nullptr) raster_->Discard();
}

// Returns null when there is nothing to read from or SDL cannot read the picture.
std::shared_ptr<Texture2D> RenderDevice::ReadPixels() const {
    if (raster_ != nullptr) {
        raster_->Flush();
        auto tex = Texture2D::Create(raster_->width(), raster_->height());
        auto& out = tex->mutableRowsFromTop();
        const auto& in = raster_->pixels();
        for (size_t i = 0; i < in.size(); ++i) {
            // The raster packs red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so
            // 0xFF8040 becomes 255, 128, 64.
            out[i] = {static_cast<uint8_t>(in[i] >> 16), static_cast<uint8_t>(in[i] >> 8), static_cast<uint8_t>(in[i]), 255};
        }
        tex->Apply();
        return tex;
    }
    if (renderer_ == nullptr) return nullptr;
    int w = width_;
    int h = height_;
    // The picture takes the renderer's real output size, which can differ from the logical size
    // drawing uses.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    auto tex = Texture2D::Create(w, h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, tex->mutableRowsFromTop().data(), w * 4) != 0) {
        Log::Error(std::string("Cannot read the drawn picture: ") + SDL_GetError());
        return nullptr;
    }
    // The target has no alpha: every pixel drawn is opaque.
    for (Color32& c : tex->mutableRowsFromTop()) c.a = 255;
    tex->Apply();
    return tex;
}

void RenderDevice::Present() {
    Finish();
    if (renderer_ != nullptr) SDL_RenderPresent(renderer_);
}

}  // namespace engine
