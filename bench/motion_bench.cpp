// Costs of the motion layers in scenes the size of a busy match: a frame of tweens, a physics step
// with moving monsters in trigger areas, and circle queries. Per-item times are in the counters
// (ns_per_tween, us_per_step, ns_per_query). Beside each its baseline of the same run: a bare loop
// moving the same transforms, and brute-force pair and query tests over the same shapes
// (x_... = figure / baseline).

#include "bench/support/Baseline.h"

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/Shape2D.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenCore.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr int TWEENS = 500;
constexpr int SEQUENCES = 150;        // of the 500; each moves its object out and back
constexpr int MOVERS = 300;
constexpr int AREAS = 40;
constexpr int QUERIES = 10000;
constexpr float BOARD_W = 10.0f;      // the board is 10 x 12 cells of one unit
constexpr float BOARD_H = 12.0f;
constexpr float MOVER_RADIUS = 0.3f;   // the smallest monster's
// A played match: a few dozen colliders, most of them standing still in a step.
constexpr int FEW_AREAS = 12;
constexpr int FEW_STILL = 40;
constexpr int FEW_MOVING = 8;

engine::AppOptions Headless() {
    engine::AppOptions options;
    options.headless = true;
    return options;
}

class CountingArea : public Component, public TriggerHandler2D {
public:
    int contacts = 0;
    int stays = 0;

protected:
    void OnTriggerEnter2D(Collider2D*) override { ++contacts; }
    void OnTriggerStay2D(Collider2D*) override { ++stays; }
    void OnTriggerExit2D(Collider2D*) override { --contacts; }
};

void AddAreas(std::mt19937& rng, int count = AREAS) {
    std::uniform_real_distribution<float> x(0.0f, BOARD_W);
    std::uniform_real_distribution<float> y(0.0f, BOARD_H);
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("area");
        go->transform()->SetPosition({x(rng), y(rng), 0});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize({1.5f, 1.5f});
        box->SetIsTrigger(true);
        go->AddComponent<CountingArea>();
    }
}

// Built like the game's monsters: a trigger circle standing on the object's feet and a kinematic
// body without gravity. They have no trigger handler of their own (the areas do the listening)
// unless `listening`, which doubles the notifications.
std::vector<Rigidbody2D*> AddMovers(std::mt19937& rng, bool listening = false, int count = MOVERS) {
    std::uniform_real_distribution<float> x(0.0f, BOARD_W);
    std::uniform_real_distribution<float> y(0.0f, BOARD_H);
    std::uniform_real_distribution<float> v(-2.0f, 2.0f);
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("monster");
        go->transform()->SetPosition({x(rng), y(rng), 0});
        auto* circle = go->AddComponent<CircleCollider2D>();
        circle->SetRadius(MOVER_RADIUS);
        circle->SetOffset({0.0f, MOVER_RADIUS});
        circle->SetIsTrigger(true);
        auto* body = go->AddComponent<Rigidbody2D>();
        body->SetBodyType(RigidbodyType2D::Kinematic);
        body->SetGravityScale(0.0f);
        body->SetVelocity({v(rng), v(rng)});
        if (listening) go->AddComponent<CountingArea>();
        bodies.push_back(body);
    }
    return bodies;
}

void BM_TweenFrame(benchmark::State& state) {
    App app(Headless());
    for (int i = 0; i < TWEENS; ++i) {
        Transform* t = GameObject::Create("tweened")->transform();
        t->SetPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0});
        if (i < SEQUENCES) {
            Sequence s = Sequence::Create();
            s.Append(Tween::Move(t, {5, 5, 0}, 0.7f).SetEase(Ease::Linear))
                .Append(Tween::Move(t, {0, 0, 0}, 0.6f))
                .AppendCallback([] {})
                .SetLoops(-1);
        } else {
            Tween::Move(t, {static_cast<float>(i % 7), 3, 0}, 1.1f).SetLoops(-1, LoopType::Yoyo);
        }
    }
    auto* tweens = tweening::TweenManager::Current();
    tweens->Update(1.0f / 60.0f, 1.0f / 60.0f);   // everything started
    for (auto _ : state) tweens->Update(1.0f / 60.0f, 1.0f / 60.0f);
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * TWEENS * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    // Bare: each transform moved to its eased point between two ends, its own clock going round.
    struct Mover {
        Transform* transform;
        Vector3 from;
        Vector3 to;
        float elapsed;
        float duration;
    };
    std::vector<Mover> movers;
    for (int i = 0; i < TWEENS; ++i) {
        Transform* t = GameObject::Create("bare")->transform();
        movers.push_back({t, t->position(), {5, 5, 0}, 0.0f, 0.7f + 0.001f * static_cast<float>(i)});
    }
    benchsupport::ReportBaseline(state, "bare_moves", benchsupport::MedianSeconds([&] {
        for (Mover& m : movers) {
            m.elapsed += 1.0f / 60.0f;
            if (m.elapsed > m.duration) m.elapsed -= m.duration;
            const float f = m.elapsed / m.duration;
            const float eased = 1.0f - (1.0f - f) * (1.0f - f);   // out-quad, the default ease
            m.transform->SetPosition(Vector3::Lerp(m.from, m.to, eased));
        }
    }), 1e9 / TWEENS, "ns_per_tween");
}
BENCHMARK(BM_TweenFrame);

// Every collider's world shape from its transform, the bodies moved, then every pair tested: the
// brute-force form of a step, without the notifications.
void ReportBruteForceStep(benchmark::State& state) {
    struct Entry {
        Transform* transform;
        Rigidbody2D* body;
        Vector2 offset;
        float radius;
        Vector2 half;
        bool circle;
    };
    std::vector<Entry> entries;
    for (CircleCollider2D* c : FindObjectsOfType<CircleCollider2D>()) {
        entries.push_back({c->transform(), c->GetComponent<Rigidbody2D>(), c->offset(), c->radius(), {}, true});
    }
    for (BoxCollider2D* b : FindObjectsOfType<BoxCollider2D>()) {
        entries.push_back({b->transform(), nullptr, b->offset(), 0.0f, b->size() * 0.5f, false});
    }
    std::vector<Shape2D> shapes(entries.size());
    size_t overlapping = 0;
    benchsupport::ReportBaseline(state, "brute_force", benchsupport::MedianSeconds([&] {
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            Vector3 p = e.transform->position();
            if (e.body != nullptr) {
                const Vector2 step = e.body->velocity() * 0.02f;
                p = p + Vector3(step.x, step.y, 0.0f);
                e.transform->SetPosition(p);
            }
            const Vector2 c{p.x + e.offset.x, p.y + e.offset.y};
            shapes[i] = e.circle ? Shape2D::Circle(c, e.radius) : Shape2D::Box(c, e.half, 0.0f);
        }
        for (size_t i = 0; i < shapes.size(); ++i) {
            for (size_t j = i + 1; j < shapes.size(); ++j) overlapping += shapes[i].Overlaps(shapes[j]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(overlapping);
    }));
}

// `still` of the bodies keep their place (velocity zero).
void StepScene(benchmark::State& state, bool moversListen, int areas = AREAS, int movers = MOVERS, int still = 0) {
    App app(Headless());
    std::mt19937 rng(11);
    AddAreas(rng, areas);
    std::vector<Rigidbody2D*> bodies = AddMovers(rng, moversListen, movers + still);
    for (int i = movers; i < movers + still; ++i) bodies[static_cast<size_t>(i)]->SetVelocity({0.0f, 0.0f});
    Physics2D::Simulate(0.02f);
    int steps = 0;
    for (auto _ : state) {
        Physics2D::Simulate(0.02f);
        if (++steps % 50 == 0) {   // turn everyone round once a second so they stay on the board
            for (Rigidbody2D* b : bodies) b->SetVelocity(b->velocity() * -1.0f);
        }
    }
    state.counters["us_per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    int contacts = 0;   // each pair of listeners counts twice
    for (CountingArea* a : FindObjectsOfType<CountingArea>()) contacts += a->contacts;
    state.counters["heard_contacts"] = contacts;
    ReportBruteForceStep(state);
}

void BM_PhysicsStep(benchmark::State& state) { StepScene(state, false); }
BENCHMARK(BM_PhysicsStep);

// The same with a handler on every mover too: each mover pair is heard as well.
void BM_PhysicsStepMoversListen(benchmark::State& state) { StepScene(state, true); }
BENCHMARK(BM_PhysicsStepMoversListen);

// Shaped like a played match: 12 areas and 48 monsters of which 8 move.
void BM_PhysicsStepFewMove(benchmark::State& state) { StepScene(state, false, FEW_AREAS, FEW_MOVING, FEW_STILL); }
BENCHMARK(BM_PhysicsStepFewMove);

void BM_OverlapCircleAll(benchmark::State& state) {
    App app(Headless());
    std::mt19937 rng(5);
    AddAreas(rng);
    AddMovers(rng);
    std::uniform_real_distribution<float> x(0.0f, BOARD_W);
    std::uniform_real_distribution<float> y(0.0f, BOARD_H);
    std::vector<Vector2> centres(QUERIES);
    for (Vector2& c : centres) c = {x(rng), y(rng)};
    std::vector<Collider2D*> found;
    Physics2D::OverlapCircleAll(centres[0], 1.0f, found);
    size_t total = 0;
    for (auto _ : state) {
        for (const Vector2& c : centres) total += static_cast<size_t>(Physics2D::OverlapCircleAll(c, 1.0f, found));
    }
    benchmark::DoNotOptimize(total);
    state.counters["ns_per_query"] = benchmark::Counter(static_cast<double>(state.iterations()) * QUERIES * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_query"] =
        static_cast<double>(total) / (static_cast<double>(state.iterations()) * QUERIES);

    // Brute force: every query tests every collider's world shape.
    std::vector<Shape2D> shapes;
    for (CircleCollider2D* c : FindObjectsOfType<CircleCollider2D>()) {
        const Vector3 p = c->transform()->position();
        shapes.push_back(Shape2D::Circle({p.x + c->offset().x, p.y + c->offset().y}, c->radius()));
    }
    for (BoxCollider2D* b : FindObjectsOfType<BoxCollider2D>()) {
        const Vector3 p = b->transform()->position();
        shapes.push_back(Shape2D::Box({p.x + b->offset().x, p.y + b->offset().y}, b->size() * 0.5f, 0.0f));
    }
    size_t bruteHits = 0;
    benchsupport::ReportBaseline(state, "brute_force", benchsupport::MedianSeconds([&] {
        for (const Vector2& c : centres) {
            for (const Shape2D& s : shapes) bruteHits += s.OverlapsCircle(c, 1.0f) ? 1 : 0;
        }
        benchmark::DoNotOptimize(bruteHits);
    }, 5), 1e3, "ms");
}
BENCHMARK(BM_OverlapCircleAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
