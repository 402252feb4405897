#include "engine/core/RecycledBlocks.h"

#include <algorithm>
#include <mutex>

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every block goes back to the heap, so a use after free is still caught.
void* TakeBlock(size_t size) { return ::operator new(size); }
void GiveBlock(void* block, size_t) { ::operator delete(block); }
#else
namespace {

constexpr size_t BLOCK_STEP = 16;             // sizes are rounded up to this
constexpr size_t BLOCK_CLASSES = 128;         // so blocks up to 2 KB are recycled
// An empty list is refilled with a run of blocks from one heap request of at least this size (and
// at least MIN_REFILL blocks), so a new peak of a kind of small object costs a heap request now
// and then rather than one per object.
constexpr size_t REFILL_BYTES = 16384;
constexpr size_t MIN_REFILL = 4;
// Each refill of a list is twice its last, up to this many doublings (256 KB), so a kind that keeps
// reaching new peaks soon stops costing heap requests.
constexpr unsigned MAX_REFILL_DOUBLINGS = 4;
// Larger blocks, up to 256 KB (the room of a long list, such as the world's own), are recycled in
// powers of two from 4 KB, taken one at a time.
constexpr size_t LARGE_CLASSES = 7;
constexpr size_t LARGE_FIRST = 4096;
// Runs and large blocks are carved from one heap request made with the lists, so a kind that reaches
// a new peak in play costs no heap request until it is used up (then each comes from the heap as
// before). A whole match's pool fits; its pages are touched only as runs are carved, so room the
// pool never reaches costs no memory.
constexpr size_t RESERVATION_BYTES = size_t{8} << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct BlockLists {
    std::mutex mutex;
    FreeBlock* heads[BLOCK_CLASSES] = {};
    unsigned refills[BLOCK_CLASSES] = {};
    FreeBlock* largeHeads[LARGE_CLASSES] = {};
    unsigned char* reservation = static_cast<unsigned char*>(::operator new(RESERVATION_BYTES));
    size_t reservationLeft = RESERVATION_BYTES;   // from `reservation` on
};

BlockLists& Lists() {
    static BlockLists* lists = new BlockLists();   // never torn down: blocks may come back at exit
    return *lists;
}

// Room for a run or a large block; the caller holds the lock. Sizes are multiples of BLOCK_STEP,
// so every piece keeps the alignment of the reservation.
void* Carve(BlockLists& lists, size_t bytes) {
    if (bytes > lists.reservationLeft) return ::operator new(bytes);
    void* piece = lists.reservation;
    lists.reservation += bytes;
    lists.reservationLeft -= bytes;
    return piece;
}

size_t ClassOf(size_t size) { return (std::max(size, sizeof(FreeBlock)) + BLOCK_STEP - 1) / BLOCK_STEP - 1; }

// The large class of a request over 2 KB; LARGE_CLASSES when it goes to the heap.
size_t LargeClassOf(size_t size) {
    size_t c = 0;
    for (size_t room = LARGE_FIRST; c < LARGE_CLASSES && room < size; room *= 2) ++c;
    return c;
}

}  // namespace

void* TakeBlock(size_t size) {
    const size_t c = ClassOf(size);
    if (c >= BLOCK_CLASSES) {
        const size_t large = LargeClassOf(size);
        if (large >= LARGE_CLASSES) return ::operator new(size);
        BlockLists& lists = Lists();
        std::lock_guard<std::mutex> lock(lists.mutex);
        if (FreeBlock* head = lists.largeHeads[large]) {
            lists.largeHeads[large] = head->next;
            return head;
        }
        return Carve(lists, LARGE_FIRST << large);
    }
    BlockLists& lists = Lists();
    std::lock_guard<std::mutex> lock(lists.mutex);
    if (FreeBlock* head = lists.heads[c]) {
        lists.heads[c] = head->next;
        return head;
    }
    const size_t blockSize = (c + 1) * BLOCK_STEP;
    const size_t runBytes = REFILL_BYTES << std::min(lists.refills[c], MAX_REFILL_DOUBLINGS);
    ++lists.refills[c];
    const size_t count = std::max(MIN_REFILL, runBytes / blockSize);
    auto* run = static_cast<unsigned char*>(Carve(lists, count * blockSize));
    for (size_t i = count - 1; i > 0; --i) {
        auto* freed = reinterpret_cast<FreeBlock*>(run + i * blockSize);
        freed->next = lists.heads[c];
        lists.heads[c] = freed;
    }
    return run;
}

void GiveBlock(void* block, size_t size) {
    if (block == nullptr) return;
    const size_t c = ClassOf(size);
    if (c >= BLOCK_CLASSES) {
        const size_t large = LargeClassOf(size);
        if (large >= LARGE_CLASSES) {
            ::operator delete(block);
            return;
        }
        BlockLists& lists = Lists();
        std::lock_guard<std::mutex> lock(lists.mutex);
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = lists.largeHeads[large];
        lists.largeHeads[large] = freed;
        return;
    }
    BlockLists& lists = Lists();
    std::lock_guard<std::mutex> lock(lists.mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = lists.heads[c];
    lists.heads[c] = freed;
}
#endif

}  // namespace engine
