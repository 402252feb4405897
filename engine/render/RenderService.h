#pragma once
// The world's drawing: one frame in the Render stage when a device is attached (the window),
// or on request into a picture (tests, benchmarks). Order: the main camera's background; world
// renderers, skeletons and other world sources by sorting layer, order, creation; then the screen
// passes (canvases) in the order they were added.

#include "engine/core/World.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture2D.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Renderer;
class RenderDevice;

// One thing to draw in the world pass: `draw(context, subject)`, or the renderer when set.
// `prefetch(subject, stage)`, when set, asks what the draw will read to be fetched a few items
// ahead: stage 0 first, then 1, 2 and 3 as the items come nearer (each may read what the one before fetched).
struct WorldDrawItem {
    using DrawFn = void (*)(RenderContext& context, const void* subject);
    using PrefetchFn = void (*)(const void* subject, int stage);
    int sortingLayer = 0;
    int sortingOrder = 0;
    uint64_t creationIndex = 0;
    DrawFn draw = nullptr;
    const void* subject = nullptr;
    const Renderer* renderer = nullptr;
    PrefetchFn prefetch = nullptr;
};

class RenderService : public WorldService {
public:
    explicit RenderService(World& world);
    ~RenderService() override;

    // Draws into the attached device every frame (the window); nullptr stops drawing.
    void AttachDevice(RenderDevice* device);
    RenderDevice* device() const { return device_; }

    // Draws the current world now with the software renderer into a new picture of Screen size.
    std::shared_ptr<Texture2D> RenderToTexture();
    // Draws the current world now into `device` (the window, a benchmark surface).
    void RenderFrame(RenderDevice& device);
    // RenderFrame without its last step: every draw call is recorded, none is run yet (Finish or
    // Discard on the device ends the frame).
    void PrepareFrame(RenderDevice& device);

    // -- used by renderers and other engine parts --
    void AddRenderer(Renderer* r);
    void RemoveRenderer(Renderer* r);
    // Sources add their items to the world pass each frame; passes draw after it, in order added.
    int AddWorldSource(std::function<void(std::vector<WorldDrawItem>&)> source);
    int AddScreenPass(std::function<void(RenderContext&)> pass);
    void RemoveHook(int id);
    // Runs before drawing (the UI's layout step), also when nothing is drawn.
    int AddPreRender(std::function<void()> step);
    uint64_t NextCreationIndex() { return ++creationCounter_; }

    // Where an item of the world pass goes in the draw order.
    struct DrawKey {
        int sortingLayer;
        int sortingOrder;
        uint64_t creationIndex;
        size_t item;   // index in the frame's items
    };

private:
    void OnRenderStage();
    void Draw(RenderContext& context);
    void RunPreRender();
    // Puts order_ in draw order for this frame's items_.
    void SortItems();
    // SortItems when the number of items changed: last frame's order, of the items found again
    // (matched by what they draw), put right, then the new items put in their places; false when
    // too much changed for that to pay.
    bool ResortChanged();
    void DrawWorldItems(RenderContext& context) const;
    // The visible renderers' items, in the order the renderers were added.
    void CollectRenderers();

    World& world_;
    int hookId_ = 0;
    RenderDevice* device_ = nullptr;
    std::vector<Renderer*> renderers_;
    struct Source {
        int id;
        std::function<void(std::vector<WorldDrawItem>&)> fn;
    };
    struct Pass {
        int id;
        std::function<void(RenderContext&)> fn;
    };
    struct Step {
        int id;
        std::function<void()> fn;
    };
    std::vector<Source> sources_;
    std::vector<Pass> passes_;
    std::vector<Step> preRender_;
    int nextId_ = 1;
    uint64_t creationCounter_ = 0;
    ScreenProjection worldProjection_;   // the world pass's last projection and its stamp
    uint64_t worldProjectionStamp_ = 0;
    std::vector<WorldDrawItem> items_;
    std::vector<WorldDrawItem> lastItems_;   // last frame's items_, which order_ was sorted for
    std::vector<DrawKey> order_;
    std::vector<uint32_t> matched_;          // ResortChanged's scratch: a last item's index now
    std::vector<uint32_t> added_;            // ResortChanged's scratch: items not found last frame
};

// A picture of what the screen shows now, drawn in software (deterministic pixels).
class ScreenCapture {
public:
    static std::shared_ptr<Texture2D> Capture();
    // Capture and write a PNG; false with an error line.
    static bool CaptureToFile(const std::string& filePath);
};

}  // namespace engine
