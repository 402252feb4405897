#pragma once
// Memory for small objects made and dropped by the hundred a second (tweens, routines and what they
// share, their small lists): a freed block goes to a free list of its size instead of the heap, and the next request
// of that size takes it back; a list that runs dry takes a run of blocks (each run twice the last, up to
// 256 KB, so a list holds at most about twice its peak), carved from room taken from the heap once
// with the first block while it lasts. Requests up to 256 KB are recycled (over 2 KB in powers of
// two), larger ones go to the heap as usual; under AddressSanitizer every block does. A recycled
// block is never given back to the heap: its list keeps it for the next request. Safe from any
// thread.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

void* TakeBlock(size_t size);
void GiveBlock(void* block, size_t size);   // size as it was taken

// An allocator over TakeBlock and GiveBlock, for allocate_shared, small vectors and the like.
template <class T>
struct RecyclingAllocator {
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) {}
    T* allocate(size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return static_cast<T*>(TakeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const { return true; }
};

// A vector whose room is recycled memory.
template <class T>
using RecycledVector = std::vector<T, RecyclingAllocator<T>>;

// Equal to a plain vector of the same elements in the same order.
template <class T>
bool operator==(const RecycledVector<T>& recycled, const std::vector<T>& plain) {
    return std::equal(recycled.begin(), recycled.end(), plain.begin(), plain.end());
}

// A string whose room is recycled memory.
using RecycledString = std::basic_string<char, std::char_traits<char>, RecyclingAllocator<char>>;

// Equal to a plain string of the same characters.
inline bool operator==(const RecycledString& recycled, const std::string& plain) {
    return std::string_view(recycled) == std::string_view(plain);
}

// A shared T in recycled memory.
template <class T, class... Args>
std::shared_ptr<T> MakeRecycled(Args&&... args) {
    return std::allocate_shared<T>(RecyclingAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace engine
