// Costs of drawing and of UI hit tests in scenes the size of a busy screen: one frame in the
// software renderer at the reference 1080 x 1920 with 200 sprites, 100 cached texts and three
// canvases of 50 elements each; one UI raycast over 500 elements. Beside each its baseline of the
// same run: one blended pass over every pixel of the picture, and a brute-force point test of the
// same rectangles (x_... = figure / baseline).

#include "bench/support/Baseline.h"

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int WIDTH = 1080;
constexpr int HEIGHT = 1920;
constexpr int SPRITES = 200;
constexpr int TEXTS = 100;
constexpr int CANVASES = 3;
constexpr int ELEMENTS_PER_CANVAS = 50;
constexpr int RAYCAST_ELEMENTS = 500;

engine::AppOptions Headless() {
    engine::AppOptions options;
    options.headless = true;
    return options;
}

void MakeCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({5, 6, -10});
    go->AddComponent<Camera>()->SetOrthographicSize(9.6f);   // 100 px per unit on the 1920 high screen
}

Canvas* MakeCanvas(const std::string& name, int order) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetSortingOrder(order);
    go->AddComponent<CanvasScaler>()->SetReferenceResolution({1080, 1920});
    return canvas;
}

RectTransform* AddRect(const std::string& name, GameObject* parent, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

// Units and props on the board: boxes, circles and rounded boxes of unit size.
void AddSprites(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(0.0f, 10.0f);
    std::uniform_real_distribution<float> y(0.0f, 12.0f);
    std::uniform_real_distribution<float> tint(0.2f, 1.0f);
    const std::shared_ptr<Sprite> shapes[3] = {Sprites::Box(100, 100), Sprites::Circle(100), Sprites::RoundedBox(100, 100, 20)};
    for (int i = 0; i < SPRITES; ++i) {
        GameObject* go = GameObject::Create("unit");
        go->transform()->SetPosition({x(rng), y(rng), 0});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(shapes[i % 3]);
        sr->SetColor(Color(tint(rng), tint(rng), tint(rng), 1.0f));
        sr->SetSortingOrder(i % 5);
        if (i % 3 == 2) {
            sr->SetDrawMode(SpriteDrawMode::Sliced);
            sr->SetSize({1.2f, 0.8f});
        }
    }
}

// Damage numbers and labels: short Chinese and digit texts, some with colour tags.
void AddTexts(std::mt19937& rng) {
    Canvas* canvas = MakeCanvas("Texts", 1);
    std::uniform_real_distribution<float> x(-480.0f, 480.0f);
    std::uniform_real_distribution<float> y(-900.0f, 900.0f);
    const char* words[] = {"合成", "英灵", "金币", "第3波", "暴击", "关羽", "士兵", "<color=#FFCC00>120</color>"};
    for (int i = 0; i < TEXTS; ++i) {
        RectTransform* rt = AddRect("text", canvas->gameObject(), {x(rng), y(rng)}, {240, 60});
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->SetFontSize(36);
        t->SetAlignment(TextAnchor::MiddleCenter);
        t->SetText(std::string(words[i % 8]) + std::to_string(i));
    }
}

// Pages: panels, buttons and icons, a label on every fifth.
void AddPages() {
    const auto rounded = Sprites::RoundedBox(64, 64, 16);
    for (int c = 0; c < CANVASES; ++c) {
        Canvas* canvas = MakeCanvas("Page" + std::to_string(c), 10 + c);
        RectTransform* panel = AddRect("panel", canvas->gameObject(), {0, 0}, {900, 1500});
        panel->gameObject()->AddComponent<Image>()->SetColor(Color(0.1f, 0.1f, 0.2f, 0.6f));
        for (int i = 1; i < ELEMENTS_PER_CANVAS; ++i) {
            const Vector2 at{-360.0f + static_cast<float>(i % 5) * 180.0f, -650.0f + static_cast<float>(i / 5) * 140.0f};
            RectTransform* rt = AddRect("item", panel->gameObject(), at, {160, 110});
            if (i % 5 == 0) {
                auto* label = rt->gameObject()->AddComponent<Text>();
                label->SetFontSize(32);
                label->SetAlignment(TextAnchor::MiddleCenter);
                label->SetText("按钮" + std::to_string(i));
                continue;
            }
            auto* image = rt->gameObject()->AddComponent<Image>();
            image->SetSprite(rounded);
            image->SetType(i % 2 == 0 ? Image::Type::Sliced : Image::Type::Simple);
            image->SetColor(Color(0.3f + 0.01f * static_cast<float>(i), 0.5f, 0.8f, 1.0f));
        }
    }
}

// One pass over the whole picture blending a half-transparent colour into every pixel, on one
// thread: what the cheapest full-screen layer costs.
void ReportBlendPass(benchmark::State& state) {
    std::vector<uint32_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT, 0xFF336699u);
    benchsupport::ReportBaseline(state, "blend_pass", benchsupport::MedianSeconds([&] {
        for (uint32_t& p : pixels) {
            const uint32_t rb = ((p & 0x00FF00FFu) + 0x00800080u) >> 1 & 0x00FF00FFu;
            const uint32_t g = ((p & 0x0000FF00u) + 0x00008000u) >> 1 & 0x0000FF00u;
            p = 0xFF000000u | rb | g;
        }
        benchmark::DoNotOptimize(pixels.data());
    }, 15, true), 1e3, "ms");
}

void BM_SoftwareFrame(benchmark::State& state) {
    App app(Headless());
    Screen::SetResolution(WIDTH, HEIGHT);
    std::mt19937 rng(7);
    MakeCamera();
    AddSprites(rng);
    AddTexts(rng);
    AddPages();
    app.Step();
    auto device = RenderDevice::CreateSoftware(WIDTH, HEIGHT);
    if (!device->valid()) {
        state.SkipWithError("no software renderer");
        return;
    }
    RenderService& render = app.world().Service<RenderService>();
    render.RenderFrame(*device);   // texts drawn and textures uploaded once
    for (auto _ : state) render.RenderFrame(*device);
    state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ReportBlendPass(state);
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();   // the raster uses helper threads

void BM_UiRaycast(benchmark::State& state) {
    App app(Headless());
    Screen::SetResolution(WIDTH, HEIGHT);
    auto* system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* canvas = MakeCanvas("Grid", 0);
    // 500 cells of 40 x 40 over the screen in 20 columns and 25 rows of panels.
    for (int i = 0; i < RAYCAST_ELEMENTS; ++i) {
        const Vector2 at{-500.0f + static_cast<float>(i % 20) * 52.0f, -900.0f + static_cast<float>(i / 20) * 72.0f};
        AddRect("cell", canvas->gameObject(), at, {48, 68})->gameObject()->AddComponent<Image>();
    }
    app.Step();
    const Vector2 point{540.0f - 500.0f + 52.0f * 10.0f, 960.0f + 36.0f};   // over a cell in the middle
    size_t hits = system->RaycastAll(point).size();
    PointerEventData data(system);
    data.position = point;
    std::vector<RaycastResult> results;
    for (auto _ : state) {
        system->RaycastAll(data, results);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["us_per_raycast"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    // Brute force: the point against each cell's screen rectangle.
    std::vector<Rect> cells;
    for (RectTransform* rt : FindObjectsOfType<RectTransform>()) {
        if (rt->gameObject()->name() != "cell") continue;
        const Vector3 at = rt->position();
        const Rect r = rt->rect();
        cells.push_back(Rect(at.x + r.x, at.y + r.y, r.width, r.height));
    }
    size_t bruteHits = 0;
    constexpr int ROUNDS = 100;   // one round is too short to time alone
    benchsupport::ReportBaseline(state, "brute_force", benchsupport::MedianSeconds([&] {
        for (int round = 0; round < ROUNDS; ++round) {
            for (const Rect& r : cells) bruteHits += r.Contains(point) ? 1 : 0;
            benchmark::DoNotOptimize(bruteHits);
        }
    }) / ROUNDS);
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
