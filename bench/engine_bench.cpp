// Core engine costs: a frame of many empty Updates, routines waiting on scaled time, and
// building plus destroying objects from a template. Beside each figure its baseline of the same
// run: virtual calls over the same number of objects, bare coroutines resumed in a loop, and the
// fixed yardstick (x_... = figure / baseline).

#include "bench/support/Baseline.h"

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/time/Routine.h"

#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// -- bare loops --

struct Updatable {
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};
struct EmptyUpdatable final : Updatable {
    void Update() override {}
};

// A coroutine and nothing else: resumed, it goes round its loop once and suspends again.
struct BareCoroutine {
    struct promise_type {
        BareCoroutine get_return_object() { return BareCoroutine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

BareCoroutine BareLoop(int* resumes) {
    while (true) {
        co_await std::suspend_always{};
        ++*resumes;
    }
}

class Empty : public Component {
protected:
    void Update() override {}
};

class Waiter : public Component {
public:
    int resumes = 0;
    Routine Loop() {
        while (true) {
            co_await WaitSeconds(0.0f);   // due every frame
            ++resumes;
        }
    }
};

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    App app;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) GameObject::Create("e")->AddComponent<Empty>();
    app.Step();
    for (auto _ : state) app.Step();
    state.SetItemsProcessed(state.iterations() * count);   // items/s = component updates per second

    std::vector<std::unique_ptr<Updatable>> objects;
    for (int i = 0; i < count; ++i) objects.push_back(std::make_unique<EmptyUpdatable>());
    std::vector<Updatable*> list;
    for (auto& o : objects) list.push_back(o.get());
    benchmark::DoNotOptimize(list.data());
    benchsupport::ReportBaseline(state, "virtual_calls", benchsupport::MedianSeconds([&] {
        for (Updatable* u : list) u->Update();
        benchmark::ClobberMemory();
    }));
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10000);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    App app;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        w->StartRoutine(w->Loop());
    }
    app.Step();
    for (auto _ : state) app.Step();
    state.SetItemsProcessed(state.iterations() * count);   // items/s = routine resumes per second

    int bareResumes = 0;
    std::vector<BareCoroutine> bare;
    for (int i = 0; i < count; ++i) bare.push_back(BareLoop(&bareResumes));
    benchsupport::ReportBaseline(state, "bare_resumes", benchsupport::MedianSeconds([&] {
        for (BareCoroutine& c : bare) c.handle.resume();
        benchmark::ClobberMemory();
    }));
    for (BareCoroutine& c : bare) c.handle.destroy();
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    App app;
    Templates::Register("Bench/Unit", [](GameObject& root) {
        root.AddComponent<Empty>();
        GameObject::Create("body", &root)->AddComponent<Empty>();
    });
    const int count = static_cast<int>(state.range(0));
    std::vector<GameObject*> made;
    made.reserve(count);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) made.push_back(Templates::Instantiate("Bench/Unit", Vector3(i, 0, 0), Quaternion::identity()));
        for (GameObject* go : made) Object::Destroy(go);
        made.clear();
        app.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
    benchsupport::ReportBaseline(state, "yardstick", benchsupport::MedianSeconds([] { benchsupport::Yardstick(); }));
}
BENCHMARK(BM_InstantiateAndDestroy)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
