/*
 * Replaces the global operator new and delete so that heap requests made through them are tallied
 * in one process-wide counter. A request goes through one of two helpers, plain or over-aligned,
 * which bumps the counter unless counting is paused and then takes memory from the C heap. The
 * counter only grows and deletes leave it alone, so a caller measures a stretch by subtracting two
 * readings, and the difference is requests made, not blocks still live.
 */
#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed: the count is read between frames on the main thread; helper threads only add to it.
std::atomic<uint64_t> g_allocations{0};
// Shared by all threads: a pause on one thread also hides what helper threads allocate meanwhile.
std::atomic<bool> g_paused{false};

// Counts once per request, before the loop, so retries after a new-handler add nothing and a
// request that ends in bad_alloc is still counted.
void* Allocate(std::size_t size) {
    if (!g_paused.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the loop below would take for exhausted memory.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        // Fetched anew each round, because a handler may install another one or remove itself;
        // with none left the loop ends in bad_alloc.
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (!g_paused.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become
    // 163 / 64 * 64 = 128. Size 0 stays 0 and is replaced by one alignment unit below.
    const std::size_t rounded = (size + align - 1) / align * align;
    for (;;) {
        if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

namespace benchsupport {

uint64_t AllocationCounter::Count() { return g_allocations.load(std::memory_order_relaxed); }
void AllocationCounter::Pause() { g_paused.store(true, std::memory_order_relaxed); }
void AllocationCounter::Resume() { g_paused.store(false, std::memory_order_relaxed); }

}  // namespace benchsupport

// The replaceable global allocation functions; every form comes back to the two above.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Also catches whatever a new-handler throws; leaving a noexcept function by exception would
    // terminate the program.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

// free takes blocks from both malloc and aligned_alloc, so the size and alignment passed to the
// other forms can be ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
