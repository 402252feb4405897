#include "engine/core/RecycledBlocks.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

constexpr size_t BLOCK_STEP = 16;             // sizes are rounded up to this
constexpr size_t BLOCK_CLASSES = 64;          // so blocks up to 1 KB are recycled

struct FreeBlock {
    FreeBlock* next;
};

struct BlockLists {
    std::mutex mutex;
    FreeBlock* heads[BLOCK_CLASSES] = {};
};

BlockLists& Lists() {
    static BlockLists* lists = new BlockLists();   // never torn down: blocks may come back at exit
    return *lists;
}

size_t ClassOf(size_t size) { return (std::max(size, sizeof(FreeBlock)) + BLOCK_STEP - 1) / BLOCK_STEP - 1; }

}  // namespace

void* TakeBlock(size_t size) {
    const size_t c = ClassOf(size);
    if (c >= BLOCK_CLASSES) return ::operator new(size);
    BlockLists& lists = Lists();
    {
        std::lock_guard<std::mutex> lock(lists.mutex);
        if (FreeBlock* head = lists.heads[c]) {
            lists.heads[c] = head->next;
            return head;
        }
    }
    return ::operator new((c + 1) * BLOCK_STEP);
}

void GiveBlock(void* block, size_t size) {
    if (block == nullptr) return;
    const size_t c = ClassOf(size);
    if (c >= BLOCK_CLASSES) {
        ::operator delete(block);
        return;
    }
    BlockLists& lists = Lists();
    std::lock_guard<std::mutex> lock(lists.mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = lists.heads[c];
    lists.heads[c] = freed;
}

}  // namespace engine
