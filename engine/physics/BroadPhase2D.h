#pragma once
// The boxes of the physics world's colliders, one per slot, in horizontal rows each sorted by the
// left edge of its boxes: sweep and prune per row. Each row keeps its order from one Rebuild to the
// next, as things move a little per step. It finds the boxes that meet a box, and the pairs of
// shapes that meet: first the boxes, then the shapes of circles and boxes along the world axes,
// several at a time; anything else is the world's to test. Boxes too big for rows, and broken ones
// (NaN), are kept aside and listed by oversized(). Owned by PhysicsWorld2D, which keeps it index
// for index with its slots; once its buffers have grown, Rebuild allocates nothing.

#include "engine/core/Math.h"
#include "engine/physics/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Leaves what a resize adds unset, for buffers written before they are read.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Pair keys (lo << 32 | hi) as the physics world keeps them from step to step.
using PairKeys = std::vector<uint64_t, UnsetAllocator<uint64_t>>;

class BroadPhase2D {
public:
    // Room for this many slots and row entries, and for every row, so a world of about that size
    // never grows the lists in play. Capacity only: nothing else changes.
    void ReserveRoom(size_t slots, size_t entries);
    size_t size() const { return boxes_.size(); }
    void Add(const Shape2D& shape);                 // a new last slot
    // Its shape now; the rows follow at Rebuild. Returns Fits(shape).
    bool Set(size_t slot, const Shape2D& shape) {
        Store(slot, shape);
        return Fits(boxes_[slot]);
    }
    void Remove(size_t slot);                       // left out of the rows from the next Rebuild
    // The slots moved down as the world's did: remap[old] is the new index or -1.
    void Compact(const std::vector<int>& remap, size_t count);
    // Whether the layout still suits every box (else Rebuild lays the rows out again): the slot's
    // box as last set, and the number of boxes.
    bool Fits(size_t slot) const { return Fits(boxes_[slot]); }
    bool LayoutSuits(size_t liveCount) const;
    // Refills the rows, each sorted by left edge, choosing the layout first when asked. With the
    // slots' pair-search flags (see FindPairs) and a number that stands for them, the entries take
    // them on the way, and FindPairs given the same number need not.
    static constexpr uint64_t NO_FLAGS = ~0ull;
    void Rebuild(bool chooseLayout, const uint8_t* flags = nullptr, uint64_t flagsVersion = NO_FLAGS);

    const std::vector<int>& oversized() const { return oversized_; }   // in slot order
    bool IsOversized(size_t slot) const { return boxes_[slot].oversized; }
    // A slot's shape when it is a circle or a box along the world axes, so overlap tests need not
    // go to the world's slot. Either is a box (half extents, zero for a circle) grown by a radius
    // (zero for a box).
    struct EntryShape {
        enum Kind : int32_t { CIRCLE = 0, ALIGNED_BOX = 1, OTHER = 2 };   // OTHER: ask its slot
        float x;                          // centre
        float y;
        float halfX;
        float halfY;
        float radius;
        int32_t kind;
    };
    EntryShape EntryShapeAt(int entry) const {    // the shape of a row entry's slot
        return SlotShape(static_cast<size_t>(entries_.slot[static_cast<size_t>(entry)]));
    }
    // A slot's shape and the slot, two to a cache line, loaded whole by the shape tests.
    struct alignas(32) EntryRecord {
        EntryShape shape;
        int32_t slot;
        int32_t unused;
    };

    // Appends every slot but `slot` whose box meets its box (edges touching count), removed ones
    // too, to `out` in slot order; as of the boxes last copied to the columns it reads.
    void CollectMeeting(size_t slot, std::vector<int>& out) const;
    void PutAllColumns();                           // every slot's box as last set
    void PutColumns(size_t slot) {                  // this one's, making room as needed
        if (slot >= slotMinX_.size()) ResizeColumns();
        const Box& b = boxes_[slot];
        slotMinX_[slot] = b.min.x;
        slotMaxX_[slot] = b.max.x;
        slotMinY_[slot] = b.min.y;
        slotMaxY_[slot] = b.max.y;
    }
    // A slot's shape as last set, as the pair search reads it. Field by field: copied whole, it goes
    // through the stack in the queries' hot loop.
    EntryShape SlotShape(size_t slot) const {
        const EntryShape& s = records_[slot].shape;
        return {s.x, s.y, s.halfX, s.halfY, s.radius, s.kind};
    }
    bool Finite(size_t slot) const { return boxes_[slot].finite; }
    // Whether two circles, or a circle and a box along the world axes, whose boxes meet, meet:
    // the numbers FindPairs works out for them.
    static bool RoundedMeet(const EntryShape& a, const EntryShape& b) {
        return Shape2D::RoundedBoxesOverlap(b.x - a.x, b.y - a.y, b.halfX + a.halfX, b.halfY + a.halfY,
                                            b.radius + a.radius, a.kind + b.kind != 0 ? Shape2D::EDGE_SLACK : 0.0f);
    }

    // Calls visit(slot, entry) once for every box overlapping [min, max] (edges touching count);
    // `entry` is -1 for an oversized one. A box over several rows counts in the first row it
    // shares with the query only.
    template <class F>
    void ForEachCandidate(Vector2 min, Vector2 max, F&& visit) const;
    // What a slot may do in the pair search: two slots pair when both are ABLE and between them
    // there are a BODY and a TRIGGER.
    static constexpr uint8_t ABLE = 1;
    static constexpr uint8_t BODY = 2;
    static constexpr uint8_t TRIGGER = 4;
    static constexpr int BLOCK = 8;       // the most entries tested side by side
    // Appends (lo << 32 | hi) to `out`, lo < hi, for every two slots in the rows whose shapes meet
    // and whose flags (flags[slot], as above) pair them; in no particular order. Pairs with a shape
    // of kind OTHER go to `asked` instead, for the caller to test.
    // `flagsVersion` as given to Rebuild, when the flags are still those.
    template <class Keys>
    void FindPairs(const uint8_t* flags, Keys& out, std::vector<uint64_t>& asked, uint64_t flagsVersion = NO_FLAGS);
    // Where the processor has AVX2, FindPairs and CollectMeeting test eight at a time (the same
    // tests, the same pairs); tests switch that off to run the four-wide search that other
    // processors use.
    static void AllowWideSweep(bool allow);

private:
    struct RowRange {
        int16_t r0 = 0, r1 = -1;          // inclusive; empty when r1 < r0
        bool Empty() const { return r1 < r0; }
        bool Holds(int r) const { return r >= r0 && r <= r1; }
        bool operator==(const RowRange&) const = default;
        int Count() const { return r1 - r0 + 1; }
    };
    // What the rows are made from; the shape lies in records_, beside.
    struct Box {
        Vector2 min;
        Vector2 max;
        RowRange rows;
        RowRange placed;                  // the rows whose kept order holds it
        bool live = false;
        bool finite = true;
        bool oversized = false;
    };
    static constexpr float EDGE_ROUNDING = 4e-6f;   // relative slack for a left edge worked out by subtraction

    // Field by field: a whole temporary copied in costs a stalled load in the world's hot loop.
    void Store(size_t slot, const Shape2D& shape) {
        Box& b = boxes_[slot];
        b.min = shape.aabbMin;
        b.max = shape.aabbMax;
        EntryShape& e = records_[slot].shape;
        e.x = shape.center.x;
        e.y = shape.center.y;
        int32_t kind;
        if (shape.kind == Shape2D::Kind::Circle) {
            kind = EntryShape::CIRCLE;
            e.halfX = e.halfY = 0.0f;
            e.radius = shape.radius;
        } else {
            kind = shape.IsAlignedBox() ? EntryShape::ALIGNED_BOX : EntryShape::OTHER;
            e.halfX = shape.halfExtents.x;
            e.halfY = shape.halfExtents.y;
            e.radius = 0.0f;
        }
        e.kind = kind;
        b.live = true;
        b.finite = std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) && std::isfinite(b.max.y);
    }
    // A broken box sits with the oversized ones and meets nothing, so any layout suits it.
    bool Fits(const Box& b) const {
        return !b.finite || (rowCount_ != 0 && b.min.y >= rowsMinY_ && b.max.y < rowsTop_);
    }
    void ResizeColumns();                 // room for every slot, and padding up to BLOCK that meets nothing (NaN)
    void ChooseLayout();
    RowRange RowsOf(float minY, float maxY) const;
    void NoteRows(bool fresh);
    void FillRows(bool fresh, const uint8_t* flags);
    template <bool WITH_FLAGS>
    void WriteEntries(const uint8_t* flags);
    // The entry flags of one entry, as FindPairs reads them.
    static int32_t EntryFlags(int32_t touch, int32_t row0);

    std::vector<Box> boxes_;
    std::vector<EntryRecord> records_;    // each slot's shape, and the slot
    std::vector<float> slotMinX_, slotMaxX_, slotMinY_, slotMaxY_;   // the boxes again, side by side
    size_t liveCount_ = 0;
    bool layoutValid_ = false;
    float rowsMinY_ = 0.0f;               // row r covers rowsMinY_ + r * rowHeight_ and up
    float rowHeight_ = 1.0f;
    float rowsTop_ = 0.0f;                // rowsMinY_ + rowCount_ * rowHeight_
    float inverseRowHeight_ = 1.0f;
    int rowCount_ = 0;
    size_t liveAtLayout_ = 0;
    bool rowsChosen_ = true;              // the layout changed since the rows were last filled
    std::vector<int> oversized_;
    // The rows' slots as last filled (rowStart_ gives the rows), removed ones -1: from step to step
    // things move a little, so in each row this order is nearly right for the next.
    std::vector<int32_t> keptOrder_;
    std::vector<int> keptStart_;
    struct Arrival {                      // a slot new to a row
        int32_t row;
        float minX;
        int32_t slot;
    };
    std::vector<Arrival> arrivals_;
    std::vector<int32_t> nearA_, nearB_;  // entries whose boxes meet, as the pair search found them
    // Row r holds entries rowStart_[r] .. rowEnd_[r], sorted by left edge, then an entry that ends
    // it; each entry has its slot's box and first row, side by side, and BLOCK entries of padding at
    // the end that meet nothing, so BLOCK neighbours can always be read at once.
    std::vector<int> rowStart_;
    std::vector<int> rowEnd_;
    std::vector<float> rowWidest_;        // the widest box in each row (and a spare one)
    struct Entries {
        std::vector<float> minX, maxX, minY, maxY;
        std::vector<int32_t> row0;        // the first row of its box
        std::vector<int32_t> above;       // partners' first rows are past this row - 1, or anywhere (INT32_MIN)
        std::vector<int32_t> flags;       // as of flagsVersion, with kind and first row
        uint64_t flagsVersion = NO_FLAGS;
        std::vector<int32_t> slot;        // -1 for an end and the padding
        size_t count = 0;
        void Reserve(size_t size);        // room for `size` entries and the padding
        void Pad(size_t size);            // `size` entries, then the padding
        void PutEnd(size_t k);            // an entry that starts right of all and meets nothing
        size_t Count() const { return count; }
    };
    Entries entries_;
};

// Clamped as floats first, so a far-off box cannot overflow the conversion. Clamping keeps the
// order, so two boxes that overlap always share a row, outside the layout too. Empty for NaN.
inline BroadPhase2D::RowRange BroadPhase2D::RowsOf(float minY, float maxY) const {
    if (rowCount_ == 0 || std::isnan(minY) || std::isnan(maxY)) return {};
    const float last = static_cast<float>(rowCount_ - 1);
    return {static_cast<int16_t>(std::clamp((minY - rowsMinY_) * inverseRowHeight_, 0.0f, last)),
            static_cast<int16_t>(std::clamp((maxY - rowsMinY_) * inverseRowHeight_, 0.0f, last))};
}

template <class F>
void BroadPhase2D::ForEachCandidate(Vector2 min, Vector2 max, F&& visit) const {
    for (int i : oversized_) {
        const Box& b = boxes_[i];
        if (b.min.x <= max.x && b.max.x >= min.x && b.min.y <= max.y && b.max.y >= min.y) visit(i, -1);
    }
    const RowRange range = RowsOf(min.y, max.y);
    if (range.Empty() || std::isnan(min.x) || std::isnan(max.x)) return;
    const float* minX = entries_.minX.data();
    const float* maxX = entries_.maxX.data();
    const float* minY = entries_.minY.data();
    const float* maxY = entries_.maxY.data();
    const int32_t* row0 = entries_.row0.data();
    const int32_t* slot = entries_.slot.data();
    for (int r = range.r0; r <= range.r1; ++r) {
        const int begin = rowStart_[r];
        const int end = rowEnd_[r];
        if (begin == end) continue;
        // Nothing that starts further left than the row's widest box can reach the query.
        const float reach = rowWidest_[r] + (std::fabs(min.x) + rowWidest_[r]) * EDGE_ROUNDING;
        int k = static_cast<int>(std::lower_bound(minX + begin, minX + end, min.x - reach) - minX);
        for (; k < end && minX[k] <= max.x; ++k) {
            if (maxX[k] < min.x || minY[k] > max.y || maxY[k] < min.y || r != std::max<int>(range.r0, row0[k])) continue;
            visit(slot[k], k);
        }
    }
}

}  // namespace engine
