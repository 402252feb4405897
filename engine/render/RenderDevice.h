#pragma once
// Where a frame is drawn: an SDL renderer on a window, with the GPU copies of the textures it has
// drawn, or our own software raster on memory pixels (pictures, benchmarks). Engine-internal;
// SDL types stay opaque here.

#include "engine/render/Material.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture2D.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

class RenderDevice {
public:
    // The software raster on new memory pixels of that size; check valid().
    static std::unique_ptr<RenderDevice> CreateSoftware(int width, int height);
    // A window renderer: hardware with vsync, software when that fails; check valid().
    static std::unique_ptr<RenderDevice> CreateForWindow(SDL_Window* window, int logicalWidth, int logicalHeight);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    bool valid() const { return renderer_ != nullptr || raster_ != nullptr; }
    // The SDL renderer of a window device; nullptr for the software raster.
    SDL_Renderer* renderer() const { return renderer_; }
    // The software raster; nullptr for a window device.
    SoftwareRaster* raster() const { return raster_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool software() const { return software_; }
    const std::string& rendererName() const { return rendererName_; }

    // The device copy of a texture (its grey variant for the grayscale pass), made or refreshed
    // as needed; nullptr when the device cannot make one.
    SDL_Texture* TextureFor(const Texture2D& texture, bool grayscale = false);
    SDL_Texture* WhiteTexture();
    // The texels the software raster samples (the grey variant for the grayscale pass).
    RasterTexture RasterTextureFor(const Texture2D& texture, bool grayscale = false);
    // Drops copies of textures that no longer exist.
    void Collect();

    // Ends the frame's drawing: the software raster runs what was recorded.
    void Finish();
    // Drops what the software raster recorded without drawing it (timing the preparation alone).
    void Discard();
    // Reads what was drawn (before Present) into a picture of the target's size.
    std::shared_ptr<Texture2D> ReadPixels() const;
    void Present();

    // Scratch for the vertices of one draw call in the device's own form, kept between calls.
    std::vector<RasterVertex>& rasterVertices() { return rasterVertices_; }
    std::vector<SDL_Vertex>& sdlVertices() { return sdlVertices_; }

private:
    RenderDevice() = default;
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        int width = 0;
        int height = 0;
        std::weak_ptr<const void> alive;
    };
    SDL_Texture* Upload(Entry& e, const Texture2D& texture, bool grayscale);

    struct RasterCopy {
        std::vector<uint32_t> texels;
        uint32_t version = 0;
        std::weak_ptr<const void> alive;
    };

    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SoftwareRaster> raster_;
    std::unordered_map<uint64_t, RasterCopy> rasterTextures_;   // by texture id × 2 (+1 for grey)
    // The copy last asked for in each slot (by key), while Collect has not erased any; key 0
    // names no texture. Enough slots for a full board's labels. The slot holds what a draw reads
    // of the copy, as of the texture version and pixel count it was made from.
    struct RecentCopy {
        uint64_t key = 0;
        RasterCopy* copy = nullptr;
        const uint32_t* texels = nullptr;
        size_t count = 0;
        uint32_t version = 0;
    };
    RasterTexture RefreshRasterCopy(const Texture2D& texture, bool grayscale);
    std::array<RecentCopy, 512> recentRaster_{};
    int width_ = 0;
    int height_ = 0;
    bool software_ = true;
    std::string rendererName_;
    std::unordered_map<uint64_t, Entry> textures_;
    std::unordered_map<uint64_t, Entry> greyTextures_;
    SDL_Texture* white_ = nullptr;
    int collectCountdown_ = 0;
    std::vector<RasterVertex> rasterVertices_;
    std::vector<SDL_Vertex> sdlVertices_;
};

inline RasterTexture RenderDevice::RasterTextureFor(const Texture2D& texture, bool grayscale) {
    // A frame's draws go round the same textures: the last one asked for in each slot is kept.
    const uint64_t key = texture.id() * 2 + (grayscale ? 1 : 0);
    const RecentCopy& recent = recentRaster_[key % recentRaster_.size()];
    if (recent.key == key && recent.version == texture.version() && recent.count == texture.rowsFromTop().size()) {
        return {recent.texels, texture.width(), texture.height()};
    }
    return RefreshRasterCopy(texture, grayscale);
}

}  // namespace engine
