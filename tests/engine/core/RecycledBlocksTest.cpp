#include "engine/core/RecycledBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Each block filled with its own number, so two blocks sharing room show as a changed fill.
bool HoldsFill(const void* block, size_t size, unsigned char fill) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != fill) return false;
    }
    return true;
}

}  // namespace

// More blocks than the room taken up front holds, of small and large sizes: every block is its
// own, aligned, and what is given back is taken again.
TEST(RecycledBlocks, BlocksOfEverySizeAreSeparateAlignedAndComeBack) {
    const size_t sizes[] = {1, 16, 24, 208, 2048, 3000, 16384, 100000, 262144, 300000};
    for (const size_t size : sizes) {
        SCOPED_TRACE(size);
        // About 2 MB of each size (at least a few blocks): together past the room taken up front.
        const size_t count = std::max<size_t>(4, (size_t{2} << 20) / std::max<size_t>(size, 16));
        std::vector<void*> blocks;
        for (size_t i = 0; i < count; ++i) {
            void* block = engine::TakeBlock(size);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
            std::memset(block, static_cast<int>(i & 0xff), size);
            blocks.push_back(block);
        }
        for (size_t i = 0; i < count; ++i) ASSERT_TRUE(HoldsFill(blocks[i], size, static_cast<unsigned char>(i & 0xff)));
        for (void* block : blocks) engine::GiveBlock(block, size);
        // Given back and taken again, writable as before.
        std::vector<void*> again;
        for (size_t i = 0; i < count; ++i) {
            again.push_back(engine::TakeBlock(size));
            std::memset(again.back(), 0x5a, size);
        }
        for (void* block : again) engine::GiveBlock(block, size);
    }
}
