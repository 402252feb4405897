// Core engine costs: a frame of many empty Updates, routines waiting on scaled time, and
// building plus destroying objects from a template.

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/time/Routine.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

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
}
BENCHMARK(BM_InstantiateAndDestroy)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
