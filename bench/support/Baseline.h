#pragma once
// Baselines printed beside a benchmark's figure, so a figure reads as a ratio on a busy machine:
// a bare loop doing the least the measured code must do, or a fixed yardstick of arithmetic and
// memory traffic where no bare loop makes sense. Both are timed in the same run as the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace benchsupport {

// CPU seconds of the calling thread; Google Benchmark's default clock for a benchmark.
inline double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wall seconds, for benchmarks on real time (helper threads at work).
inline double WallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The median seconds of one call of `pass`, over `samples` timed calls after one warm-up call.
template <class F>
double MedianSeconds(F&& pass, int samples = 15, bool wallClock = false) {
    pass();
    std::vector<double> times;
    times.reserve(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const double start = wallClock ? WallSeconds() : ThreadSeconds();
        pass();
        times.push_back((wallClock ? WallSeconds() : ThreadSeconds()) - start);
    }
    std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
    return times[static_cast<size_t>(samples / 2)];
}

// A fixed amount of dependent arithmetic over 256 KB: about half a millisecond on a desktop core.
inline double Yardstick() {
    static const std::vector<float> data(64 * 1024, 1.0f);
    float acc = 0.0f;
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < data.size(); ++i) acc = acc * 0.999f + data[i];
        benchmark::DoNotOptimize(acc);
    }
    return acc;
}

// Reports `baselineSeconds` (per iteration) as `base_<unit>` and the ratio figure / baseline as
// `x_<name>`. The ratio is a rate counter, so it uses the benchmark's own time.
inline void ReportBaseline(benchmark::State& state, const char* name, double baselineSeconds,
                           double unitScale = 1e6, const char* unit = "us") {
    state.counters[std::string("base_") + unit] = baselineSeconds * unitScale;
    state.counters[std::string("x_") + name] =
        benchmark::Counter(static_cast<double>(state.iterations()) * baselineSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace benchsupport
