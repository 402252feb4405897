#pragma once
// An SDL renderer with its target (a window or a memory surface) and the GPU copies of the
// textures it has drawn. Engine-internal; SDL types stay opaque here.

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class RenderDevice {
public:
    // A software renderer drawing into a new XRGB surface of that size; check valid().
    static std::unique_ptr<RenderDevice> CreateSoftware(int width, int height);
    // A window renderer: hardware with vsync, software when that fails; check valid().
    static std::unique_ptr<RenderDevice> CreateForWindow(SDL_Window* window, int logicalWidth, int logicalHeight);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    bool valid() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool software() const { return software_; }
    const std::string& rendererName() const { return rendererName_; }

    // The device copy of a texture (its grey variant for the grayscale pass), made or refreshed
    // as needed; nullptr when the device cannot make one.
    SDL_Texture* TextureFor(const Texture2D& texture, bool grayscale = false);
    SDL_Texture* WhiteTexture();
    // Drops copies of textures that no longer exist.
    void Collect();

    // Reads what was drawn (before Present) into a picture of the target's size.
    std::shared_ptr<Texture2D> ReadPixels() const;
    void Present();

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

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool software_ = true;
    std::string rendererName_;
    std::unordered_map<uint64_t, Entry> textures_;
    std::unordered_map<uint64_t, Entry> greyTextures_;
    SDL_Texture* white_ = nullptr;
    int collectCountdown_ = 0;
};

}  // namespace engine
