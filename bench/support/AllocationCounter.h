#pragma once
// Counts heap allocations made through operator new in the program it is linked into (the
// replacement operators live in AllocationCounter.cpp). Benchmarks read the count around a
// stretch of frames; pausing keeps the benchmark's own bookkeeping out of the figure.

#include <cstdint>

namespace benchsupport {

class AllocationCounter {
public:
    // Allocations counted since the program started (while not paused).
    static uint64_t Count();
    // While paused, allocations are not counted (nesting is not supported).
    static void Pause();
    static void Resume();
};

}  // namespace benchsupport
