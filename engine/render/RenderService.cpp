#include "engine/render/RenderService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SkeletonDrawing.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

namespace engine {

RenderService::RenderService(World& world) : world_(world) {
    hookId_ = world_.AddStageHook(FrameStage::Render, [this] { OnRenderStage(); });
}

RenderService::~RenderService() { world_.RemoveStageHook(hookId_); }

void RenderService::AttachDevice(RenderDevice* device) { device_ = device; }

void RenderService::AddRenderer(Renderer* r) {
    if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}

void RenderService::RemoveRenderer(Renderer* r) {
    auto it = std::find(renderers_.begin(), renderers_.end(), r);
    if (it == renderers_.end()) return;
    *it = renderers_.back();
    renderers_.pop_back();
}

int RenderService::AddWorldSource(std::function<void(std::vector<WorldDrawItem>&)> source) {
    const int id = nextId_++;
    sources_.push_back({id, std::move(source)});
    return id;
}

int RenderService::AddScreenPass(std::function<void(RenderContext&)> pass) {
    const int id = nextId_++;
    passes_.push_back({id, std::move(pass)});
    return id;
}

int RenderService::AddPreRender(std::function<void()> step) {
    const int id = nextId_++;
    preRender_.push_back({id, std::move(step)});
    return id;
}

void RenderService::RemoveHook(int id) {
    auto drop = [id](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.id == id; }), list.end());
    };
    drop(sources_);
    drop(passes_);
    drop(preRender_);
}

void RenderService::RunPreRender() {
    for (size_t i = 0; i < preRender_.size(); ++i) {
        auto fn = preRender_[i].fn;
        fn();
    }
}

void RenderService::OnRenderStage() {
    RunPreRender();
    if (device_ == nullptr || !device_->valid()) return;
    RenderContext context(*device_, Screen::width(), Screen::height());
    Draw(context);
    device_->Present();
    device_->Collect();
}

void RenderService::RenderFrame(RenderDevice& device) {
    PrepareFrame(device);
    device.Finish();
}

void RenderService::PrepareFrame(RenderDevice& device) {
    RunPreRender();
    if (!device.valid()) return;
    RenderContext context(device, Screen::width(), Screen::height());
    Draw(context);
}

std::shared_ptr<Texture2D> RenderService::RenderToTexture() {
    auto device = RenderDevice::CreateSoftware(Screen::width(), Screen::height());
    if (!device->valid()) return nullptr;
    RenderFrame(*device);
    return device->ReadPixels();
}

namespace {

bool DrawsBefore(const RenderService::DrawKey& a, const RenderService::DrawKey& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.creationIndex != b.creationIndex) return a.creationIndex < b.creationIndex;
    return a.item < b.item;
}

constexpr size_t MAX_INSERTION_MOVES = 64;   // past this many moves a nearly sorted order is sorted afresh

// Insertion sort that gives up (false) after MAX_INSERTION_MOVES moves, leaving a permutation.
bool SortNearlySorted(std::vector<RenderService::DrawKey>& keys) {
    size_t moves = 0;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (!DrawsBefore(keys[i], keys[i - 1])) continue;
        const RenderService::DrawKey key = keys[i];
        size_t j = i;
        for (; j > 0 && DrawsBefore(key, keys[j - 1]); --j) keys[j] = keys[j - 1];
        keys[j] = key;
        moves += i - j;
        if (moves > MAX_INSERTION_MOVES) return false;
    }
    return true;
}

}  // namespace

void RenderService::SortItems() {
    // Sorted by key and, among equal keys, in the order collected (what a stable sort gives),
    // without the scratch buffer a stable sort would allocate every frame. The keys with the item
    // index are all different, so there is one sorted order, however it is reached: from last
    // frame's order when the same number of items came (the board changes little between frames).
    if (order_.size() == items_.size()) {
        for (DrawKey& key : order_) {
            const WorldDrawItem& item = items_[key.item];
            key.sortingLayer = item.sortingLayer;
            key.sortingOrder = item.sortingOrder;
            key.creationIndex = item.creationIndex;
        }
        if (SortNearlySorted(order_)) return;
    } else {
        order_.clear();
        for (size_t i = 0; i < items_.size(); ++i) {
            const WorldDrawItem& item = items_[i];
            order_.push_back({item.sortingLayer, item.sortingOrder, item.creationIndex, i});
        }
    }
    std::sort(order_.begin(), order_.end(), DrawsBefore);
}

namespace {

constexpr size_t PREFETCH_AHEAD = 2;   // items between the stages of fetching ahead

// What a renderer's draw reads: itself, its object, its transform and the one above (a sprite
// works its corners out again when the transform moved).
void PrefetchRenderer(const void* subject, int stage) {
    const auto* renderer = static_cast<const Renderer*>(subject);
    if (stage == 0) {
        PrefetchBytes(renderer, sizeof(SpriteRenderer));
        return;
    }
    PrefetchObjectForDraw(renderer->gameObject(), stage);
}

}  // namespace

void RenderService::DrawWorldItems(RenderContext& context) const {
    // The items' subjects are far apart in memory: what the items a few places on will read is
    // fetched while this one draws.
    const size_t n = order_.size();
    auto prefetch = [&](size_t at, int stage) {
        if (at >= n) return;
        const WorldDrawItem& item = items_[order_[at].item];
        if (item.prefetch != nullptr) item.prefetch(item.subject, stage);
    };
    for (size_t i = 0; i < n; ++i) {
        prefetch(i + 4 * PREFETCH_AHEAD, 0);
        prefetch(i + 3 * PREFETCH_AHEAD, 1);
        prefetch(i + 2 * PREFETCH_AHEAD, 2);
        prefetch(i + PREFETCH_AHEAD, 3);
        const WorldDrawItem& item = items_[order_[i].item];
        if (item.renderer != nullptr) {
            item.renderer->Draw(context);
        } else {
            item.draw(context, item.subject);
        }
    }
}

void RenderService::Draw(RenderContext& context) {
    const Camera* camera = Camera::main();
    if (camera == nullptr) {
        const auto all = Camera::allCameras();
        if (!all.empty()) camera = all.front();
    }
    context.Clear(camera ? camera->backgroundColor() : Color::black());
    if (camera != nullptr) {
        items_.clear();
        for (Renderer* r : renderers_) {
            if (!r->isVisible()) continue;
            items_.push_back({r->sortingLayerValue(), r->sortingOrder(), r->creationIndex(), nullptr, r, r, PrefetchRenderer});
        }
        SkeletonDrawing::CollectWorldItems(items_);
        for (const Source& s : sources_) s.fn(items_);
        SortItems();
        context.SetProjection(ScreenProjection::ForCamera(*camera, context.width(), context.height()));
        DrawWorldItems(context);
    }
    context.SetProjection(ScreenProjection::Pixels());
    for (size_t i = 0; i < passes_.size(); ++i) {
        auto fn = passes_[i].fn;
        fn(context);
    }
}

std::shared_ptr<Texture2D> ScreenCapture::Capture() {
    World* world = World::Current();
    if (world == nullptr) return nullptr;
    return world->Service<RenderService>().RenderToTexture();
}

bool ScreenCapture::CaptureToFile(const std::string& filePath) {
    auto picture = Capture();
    if (!picture) {
        Log::Error("Cannot capture the screen to " + filePath);
        return false;
    }
    return picture->SavePNG(filePath);
}

}  // namespace engine
