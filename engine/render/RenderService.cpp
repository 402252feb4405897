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
#include <atomic>

namespace engine {

namespace {

constexpr uint32_t NOT_FOUND = UINT32_MAX;
constexpr size_t MATCH_LOOKAHEAD = 4;   // items skipped on either side in search of a match
constexpr size_t MAX_ADDED = 32;        // past this many new items the order is sorted afresh

// Stamps are never reused, so a projection's stamp from one world is never another's.
uint64_t NextProjectionStamp() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// Two items draw the same thing the same way (found again from one frame to the next).
bool SameThing(const WorldDrawItem& a, const WorldDrawItem& b) {
    return a.subject == b.subject && a.draw == b.draw && a.renderer == b.renderer;
}

}  // namespace

RenderService::RenderService(World& world) : world_(world) {
    added_.reserve(MAX_ADDED + MATCH_LOOKAHEAD);   // a run of new items is taken before the count is checked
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
    // frame's order (the board changes little between frames).
    if (order_.size() == items_.size()) {
        for (DrawKey& key : order_) {
            const WorldDrawItem& item = items_[key.item];
            key.sortingLayer = item.sortingLayer;
            key.sortingOrder = item.sortingOrder;
            key.creationIndex = item.creationIndex;
        }
        if (SortNearlySorted(order_)) return;
    } else if (ResortChanged()) {
        return;
    }
    order_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        const WorldDrawItem& item = items_[i];
        order_.push_back({item.sortingLayer, item.sortingOrder, item.creationIndex, i});
    }
    std::sort(order_.begin(), order_.end(), DrawsBefore);
}

bool RenderService::ResortChanged() {
    if (order_.size() != lastItems_.size()) return false;
    // Items come in much the same sequence every frame: walked side by side, an item that is not
    // where the other sequence has it is looked for a few places on, in either.
    const size_t was = lastItems_.size(), now = items_.size();
    if (now > was + MAX_ADDED) return false;   // at least that many are new
    matched_.assign(was, NOT_FOUND);
    added_.clear();
    size_t i = 0, j = 0;
    while (i < was && j < now) {
        if (SameThing(lastItems_[i], items_[j])) {
            matched_[i++] = static_cast<uint32_t>(j++);
            continue;
        }
        size_t skip = 1;
        while (skip <= MATCH_LOOKAHEAD && !(i + skip < was && SameThing(lastItems_[i + skip], items_[j]))) ++skip;
        if (skip <= MATCH_LOOKAHEAD) {
            i += skip;   // gone
            continue;
        }
        skip = 1;
        while (skip <= MATCH_LOOKAHEAD && !(j + skip < now && SameThing(lastItems_[i], items_[j + skip]))) ++skip;
        const size_t fresh = skip <= MATCH_LOOKAHEAD ? skip : 1;
        for (size_t k = 0; k < fresh; ++k) added_.push_back(static_cast<uint32_t>(j + k));
        j += fresh;
        if (skip > MATCH_LOOKAHEAD) ++i;   // neither found near the other: the last one is taken as gone
        if (added_.size() > MAX_ADDED) return false;
    }
    if (added_.size() + (now - j) > MAX_ADDED) return false;
    for (; j < now; ++j) added_.push_back(static_cast<uint32_t>(j));
    // Last frame's order of what is still there, with this frame's keys, put right; then each new
    // item goes where it sorts.
    size_t kept = 0;
    for (const DrawKey& key : order_) {
        const uint32_t at = matched_[key.item];
        if (at == NOT_FOUND) continue;
        const WorldDrawItem& item = items_[at];
        order_[kept++] = {item.sortingLayer, item.sortingOrder, item.creationIndex, at};
    }
    order_.resize(kept);
    if (!SortNearlySorted(order_)) return false;
    for (const uint32_t at : added_) {
        const WorldDrawItem& item = items_[at];
        const DrawKey key{item.sortingLayer, item.sortingOrder, item.creationIndex, at};
        order_.insert(std::upper_bound(order_.begin(), order_.end(), key, DrawsBefore), key);
    }
    return true;
}

namespace {

constexpr size_t PREFETCH_AHEAD = 2;   // items between the stages of fetching ahead
constexpr size_t COLLECT_AHEAD = 8;    // renderers between the stages of fetching ahead (each is read briefly)

// What a renderer's draw reads: itself, its transform (first of all) and the two above it (a
// sprite works its corners out again when the transform moved). Transforms know their parent.
void PrefetchRenderer(const void* subject, int stage) {
    const auto* renderer = static_cast<const Renderer*>(subject);
    if (stage == 0) {
        PrefetchBytes(renderer, sizeof(SpriteRenderer));
        return;
    }
    const Transform* t = renderer->transform();
    if (stage == 1) {
        PrefetchBytes(t, sizeof(Transform));
    } else if (stage == 2) {
        if (t->parent() != nullptr) PrefetchBytes(t->parent(), sizeof(Transform));
    } else if (stage == 3 && t->parent() != nullptr && t->parent()->parent() != nullptr) {
        PrefetchBytes(t->parent()->parent(), sizeof(Transform));
    }
}

}  // namespace

void RenderService::CollectRenderers() {
    // The renderers lie far apart: those a few places on are fetched while this one is read.
    const uint64_t layers = SortingLayer::stamp();
    const size_t n = renderers_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * COLLECT_AHEAD < n) PrefetchBytes(renderers_[i + 2 * COLLECT_AHEAD], sizeof(Renderer));
        if (i + COLLECT_AHEAD < n) {
            const Renderer* next = renderers_[i + COLLECT_AHEAD];
            PrefetchBytes(next->gameObject(), sizeof(GameObject));
            PrefetchBytes(next->lifeToken().get(), sizeof(LifeToken));
        }
        const Renderer* r = renderers_[i];
        if (!r->isVisible()) continue;
        items_.push_back({r->sortingLayerValue(layers), r->sortingOrder(), r->creationIndex(), nullptr, r, r, PrefetchRenderer});
    }
}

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
        // Last frame's items stay for SortItems to find its order's items in.
        std::swap(items_, lastItems_);
        items_.clear();
        CollectRenderers();
        SkeletonDrawing::CollectWorldItems(items_);
        for (const Source& s : sources_) s.fn(items_);
        if (lastItems_.capacity() < items_.capacity()) {
            // Grown to a new size: the other list and the scratch grow with it, not on a later frame.
            lastItems_.reserve(items_.capacity());
            matched_.reserve(items_.capacity());
        }
        SortItems();
        const ScreenProjection projection = ScreenProjection::ForCamera(*camera, context.width(), context.height());
        if (worldProjectionStamp_ == 0 || !projection.SameAs(worldProjection_)) {
            worldProjection_ = projection;
            worldProjectionStamp_ = NextProjectionStamp();
        }
        context.SetProjection(projection, worldProjectionStamp_);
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
