#include "engine/physics/BroadPhase2D.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
constexpr int MAX_ROWS = 1024;                 // keeps the rows few for tall, sparse scenes
constexpr size_t ROWS_PER_COLLIDER = 2;        // and in proportion to what is in them
constexpr size_t MIN_ROWS = 16;
constexpr int OVERSIZED_ROW_SPAN = 16;         // a box over more rows than this ...
constexpr float OVERSIZED_WIDTH_ROWS = 16.0f;  // ... or wider than this many row heights is kept aside
constexpr int ROW_MARGIN = 2;                  // room to move before the layout has to be chosen again
constexpr float ROW_HEIGHT_FACTOR = 2.0f;      // rows about twice a typical box
constexpr float MIN_ROW_HEIGHT = 0.01f;
constexpr size_t SMALL_LAYOUT = 8;             // below this many boxes the layout is not worth tuning
// What the pair search reads of a neighbour besides its box and shape, in one int: its flags, its
// shape's kind, and its first row plus one (so never negative).
constexpr int KIND_SHIFT = 3;
constexpr int ROW_SHIFT = 5;

// The helpers taking eight lanes are always inlined, so how such vectors are passed never matters.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// Lanes of W floats or ints. Everything here is inlined into the sweep, so the copy built for
// AVX2 uses AVX2 throughout and nothing of it is shared with the plain one.
template <int W>
struct Lanes {
    typedef float F __attribute__((vector_size(4 * W)));
    typedef int32_t I __attribute__((vector_size(4 * W)));
};
using I4 = Lanes<4>::I;

template <class V>
[[gnu::always_inline]] inline V Load(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class F, class I>
[[gnu::always_inline]] inline F Abs(F v) {
    I bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7FFFFFFF;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
// Lane i of a mask (all ones or zero) as bit i.
[[gnu::always_inline]] inline int Bits(I4 mask) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(mask)));
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}
template <class I>
[[gnu::always_inline]] inline int Bits(I mask) {
    int bits = 0;
    for (size_t q = 0; q < sizeof(I) / sizeof(I4); ++q) {
        I4 part;
        std::memcpy(&part, reinterpret_cast<const char*>(&mask) + q * sizeof(I4), sizeof part);
        bits |= Bits(part) << (4 * q);
    }
    return bits;
}

// Lane i of a mask of W lanes as bit i. Eight lanes come out in one instruction where the sweep
// is built for AVX2 (the only place that takes eight).
template <int W, class I>
[[gnu::always_inline]] inline int LaneBits(I mask) {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    if constexpr (W == 8) {
        // In assembly: the builtin is not declared outside code built for AVX.
        int bits;
        asm("vmovmskps %1, %0" : "=r"(bits) : "x"(mask));
        return bits;
    }
#endif
    return Bits(mask);
}

struct Columns {
    const float* minX;
    const float* maxX;
    const float* minY;
    const float* maxY;
    const int32_t* row0;
    const int32_t* above;
    const int32_t* slot;
    const float* x;
    const float* y;
    const float* halfX;
    const float* halfY;
    const float* radius;
    const int32_t* kind;
    const int32_t* flags;
};

// For four keys held as eight ints, and a mask of those to keep: where each int of the kept keys
// comes from, the kept ones first; and how many are kept.
struct CompressTable {
    int32_t from[16][8] = {};
    int32_t count[16] = {};
    constexpr CompressTable() {
        for (int mask = 0; mask < 16; ++mask) {
            int kept = 0;
            for (int key = 0; key < 4; ++key) {
                if (((mask >> key) & 1) == 0) continue;
                from[mask][2 * kept] = 2 * key;
                from[mask][2 * kept + 1] = 2 * key + 1;
                ++kept;
            }
            count[mask] = kept;
        }
    }
};
constexpr CompressTable COMPRESS_TABLE;
constexpr const int32_t (&COMPRESS)[16][8] = COMPRESS_TABLE.from;
constexpr const int32_t (&HIT_COUNT)[16] = COMPRESS_TABLE.count;

// An entry meets the entries after it in its row up to the first that starts right of its box; a
// pair of entries that both began in an earlier row met there already. W entries side by side are
// tested against their next neighbours, then the ones after those, and so on while any of them
// still reaches one: every load is of W neighbouring entries, and the entries share the loop's
// turns. Boxes first; the shapes and keys always, and-ed without jumps: which pairs meet is hard to
// guess, and a wrong guess costs more than the tests. The shape tests give the numbers of Shape2D's.
template <int W>
[[gnu::always_inline]] inline void SweepRowsIn(size_t total, const Columns& c, std::vector<uint64_t>& out,
                                               std::vector<uint64_t>& asked) {
    static_assert(W <= BroadPhase2D::BLOCK, "the rows are padded for BLOCK neighbours");
    using F = typename Lanes<W>::F;
    using I = typename Lanes<W>::I;
    using EntryShape = BroadPhase2D::EntryShape;
    const F zero = F{} * 0.0f;
    const F edgeSlack = zero + Shape2D::EDGE_SLACK;
    // In locals: the stores of keys could otherwise write over the column pointers, for all the compiler knows.
    const float* const c_minX = c.minX;
    const float* const c_maxX = c.maxX;
    const float* const c_minY = c.minY;
    const float* const c_maxY = c.maxY;
    const int32_t* const c_above = c.above;
    const int32_t* const c_slot = c.slot;
    const float* const c_x = c.x;
    const float* const c_y = c.y;
    const float* const c_halfX = c.halfX;
    const float* const c_halfY = c.halfY;
    const float* const c_radius = c.radius;
    const int32_t* const c_kind = c.kind;
    const int32_t* const c_flags = c.flags;
    size_t n = out.size();
    size_t room = out.size();
    uint64_t* o = out.data();
    for (size_t first = 0; first < total; first += W) {
        const int a0 = static_cast<int>(first);
        const I af = Load<I>(c_flags + a0);
        const I able = (af & BroadPhase2D::ABLE) != 0;
        // What a partner needs: to be able, and the body or trigger this one lacks.
        const I needs = BroadPhase2D::ABLE | (~af & (BroadPhase2D::BODY | BroadPhase2D::TRIGGER));
        const F right = Load<F>(c_maxX + a0);
        const F bottom = Load<F>(c_minY + a0);
        const F top = Load<F>(c_maxY + a0);
        const I above = Load<I>(c_above + a0);
        const F ax = Load<F>(c_x + a0), ay = Load<F>(c_y + a0);
        const F ahx = Load<F>(c_halfX + a0), ahy = Load<F>(c_halfY + a0), ar = Load<F>(c_radius + a0);
        const I ak = Load<I>(c_kind + a0);
        const I sa = Load<I>(c_slot + a0);
        // Once a neighbour starts right of an entry's box, so do the rest of its row, and then the
        // entry that ends the row starts right of everything.
        I live = able;
        for (int m = a0 + 1;; ++m) {
            live &= Load<F>(c_minX + m) <= right;
            if (LaneBits<W>(live) == 0) break;
            const I meta = Load<I>(c_flags + m);
            const I near = live & (Load<F>(c_minY + m) <= top) & (Load<F>(c_maxY + m) >= bottom) &
                           ((meta >> ROW_SHIFT) > above) & ((meta & needs) == needs);
            const I kinds = ((meta >> KIND_SHIFT) & 3) + ak;
            const F ox = Abs<F, I>(Load<F>(c_x + m) - ax) - (Load<F>(c_halfX + m) + ahx);
            const F oy = Abs<F, I>(Load<F>(c_y + m) - ay) - (Load<F>(c_halfY + m) + ahy);
            const F gx = ox > zero ? ox : zero;
            const F gy = oy > zero ? oy : zero;
            const F reach = (Load<F>(c_radius + m) + ar) + (kinds != 0 ? edgeSlack : zero);
            const I fast = kinds <= static_cast<int32_t>(EntryShape::ALIGNED_BOX);
            const int hits = LaneBits<W>(near & fast & (gx * gx + gy * gy <= reach * reach));
            const int slow = LaneBits<W>(near & ~fast);
            // The keys (lower slot << 32 | higher slot), each kept only if it hit.
            const I sm = Load<I>(c_slot + m);
            const I lo = sm < sa ? sm : sa;
            const I hi = sm < sa ? sa : sm;
            // Side by side as (higher, lower) int pairs: the keys, W / 2 to a vector.
            I keysLow, keysHigh;
            if constexpr (W == 8) {
                keysLow = __builtin_shufflevector(hi, lo, 0, 8, 1, 9, 2, 10, 3, 11);
                keysHigh = __builtin_shufflevector(hi, lo, 4, 12, 5, 13, 6, 14, 7, 15);
            } else {
                keysLow = __builtin_shufflevector(hi, lo, 0, 4, 1, 5);
                keysHigh = __builtin_shufflevector(hi, lo, 2, 6, 3, 7);
            }
            if (n + W > room) {
                // Doubled, but within the room reserved while that is enough.
                size_t grown = std::max<size_t>(2 * room, 64);
                if (grown > out.capacity() && n + W <= out.capacity()) grown = out.capacity();
                out.resize(grown);
                room = grown;
                o = out.data();
            }
#if defined(__GNUC__) && !defined(__clang__)
            if constexpr (W == 8) {
                // The keys that hit moved to the front of each half, stored whole.
                const I firstHalf = __builtin_shuffle(keysLow, Load<I>(COMPRESS[hits & 15]));
                std::memcpy(o + n, &firstHalf, sizeof firstHalf);
                n += static_cast<size_t>(HIT_COUNT[hits & 15]);
                const I secondHalf = __builtin_shuffle(keysHigh, Load<I>(COMPRESS[hits >> 4]));
                std::memcpy(o + n, &secondHalf, sizeof secondHalf);
                n += static_cast<size_t>(HIT_COUNT[hits >> 4]);
            } else
#endif
            {
                uint64_t keys[W];
                std::memcpy(keys, &keysLow, sizeof keysLow);
                std::memcpy(keys + W / 2, &keysHigh, sizeof keysHigh);
                for (int i = 0; i < W; ++i) {
                    o[n] = keys[i];
                    n += static_cast<size_t>((hits >> i) & 1);
                }
            }
            if (slow != 0) {
                uint64_t keys[W];
                std::memcpy(keys, &keysLow, sizeof keysLow);
                std::memcpy(keys + W / 2, &keysHigh, sizeof keysHigh);
                for (int i = 0; i < W; ++i) {
                    if ((slow >> i) & 1) asked.push_back(keys[i]);
                }
            }
        }
    }
    out.resize(n);
}

void SweepRows(size_t total, const Columns& c, std::vector<uint64_t>& out, std::vector<uint64_t>& asked) {
    SweepRowsIn<4>(total, c, out, asked);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight neighbours at a time where the processor has AVX2.
#define KORM_SWEEP_AVX2 1
__attribute__((target("avx2"))) void SweepRowsAvx2(size_t total, const Columns& c, std::vector<uint64_t>& out,
                                                   std::vector<uint64_t>& asked) {
    SweepRowsIn<8>(total, c, out, asked);
}
const bool HAS_AVX2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif
bool g_wideSweepAllowed = true;

}  // namespace

void BroadPhase2D::AllowWideSweep(bool allow) { g_wideSweepAllowed = allow; }

void BroadPhase2D::ResizeColumns() {
    const size_t padded = (boxes_.size() + BLOCK - 1) / BLOCK * BLOCK;
    for (std::vector<float>* v : {&slotMinX_, &slotMaxX_, &slotMinY_, &slotMaxY_}) v->resize(padded);
    for (size_t k = boxes_.size(); k < padded; ++k) {
        for (std::vector<float>* v : {&slotMinX_, &slotMaxX_, &slotMinY_, &slotMaxY_}) (*v)[k] = NAN;
    }
}

void BroadPhase2D::PutAllColumns() {
    ResizeColumns();
    for (size_t i = 0; i < boxes_.size(); ++i) PutColumns(i);
}

void BroadPhase2D::CollectMeeting(size_t slot, std::vector<int>& out) const {
    // Four at a time, which every processor does natively.
    using F = Lanes<4>::F;
    const Box& b = boxes_[slot];
    const F left = {b.min.x, b.min.x, b.min.x, b.min.x};
    const F right = {b.max.x, b.max.x, b.max.x, b.max.x};
    const F bottom = {b.min.y, b.min.y, b.min.y, b.min.y};
    const F top = {b.max.y, b.max.y, b.max.y, b.max.y};
    const float* minX = slotMinX_.data();
    const float* maxX = slotMaxX_.data();
    const float* minY = slotMinY_.data();
    const float* maxY = slotMaxY_.data();
    const size_t count = slotMinX_.size();
    for (size_t j = 0; j < count; j += 4) {
        const I4 meet = (Load<F>(minX + j) <= right) & (Load<F>(maxX + j) >= left) & (Load<F>(minY + j) <= top) &
                        (Load<F>(maxY + j) >= bottom);
        for (int bits = Bits(meet); bits != 0; bits &= bits - 1) {
            const size_t k = j + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(bits)));
            if (k != slot) out.push_back(static_cast<int>(k));
        }
    }
}

void BroadPhase2D::Add(const Shape2D& shape) {
    Store(boxes_.emplace_back(), shape);
    ++liveCount_;
}

void BroadPhase2D::Remove(size_t slot) {
    if (!boxes_[slot].live) return;
    boxes_[slot].live = false;
    --liveCount_;
}

void BroadPhase2D::Compact(const std::vector<int>& remap, size_t count) {
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (remap[i] >= 0) boxes_[static_cast<size_t>(remap[i])] = boxes_[i];
    }
    boxes_.resize(count);
    for (int32_t& slot : keptOrder_) slot = slot >= 0 ? remap[static_cast<size_t>(slot)] : -1;
}

bool BroadPhase2D::LayoutSuits(size_t liveCount) const {
    return layoutValid_ && liveCount <= 2 * liveAtLayout_ + SMALL_LAYOUT && 2 * liveCount + SMALL_LAYOUT >= liveAtLayout_;
}

void BroadPhase2D::Rebuild(bool chooseLayout) {
    if (chooseLayout || !layoutValid_) ChooseLayout();
    const bool fresh = rowsChosen_;
    NoteRows(fresh);
    FillRows(fresh);
    rowsChosen_ = false;
}

void BroadPhase2D::ChooseLayout() {
    layoutValid_ = true;
    rowsChosen_ = true;
    liveAtLayout_ = liveCount_;
    float lo = INFINITY;
    float hi = -INFINITY;
    float sizeSum = 0.0f;
    size_t counted = 0;
    for (const Box& b : boxes_) {
        if (!b.live || !b.finite) continue;
        lo = std::min(lo, b.min.y);
        hi = std::max(hi, b.max.y);
        sizeSum += std::max(b.max.x - b.min.x, b.max.y - b.min.y);
        ++counted;
    }
    if (counted == 0) {
        rowCount_ = 0;
        rowsMinY_ = 0.0f;
        rowHeight_ = inverseRowHeight_ = 1.0f;
        rowsTop_ = 0.0f;
        return;
    }
    const float height = hi - lo;
    const float maxRows = static_cast<float>(std::min<size_t>(MAX_ROWS, ROWS_PER_COLLIDER * counted + MIN_ROWS));
    const float row = std::max({MIN_ROW_HEIGHT, ROW_HEIGHT_FACTOR * sizeSum / static_cast<float>(counted),
                                height / (maxRows - 2 * ROW_MARGIN - 1)});
    rowHeight_ = row;
    inverseRowHeight_ = 1.0f / row;
    rowsMinY_ = lo - ROW_MARGIN * row;
    rowCount_ = std::min(static_cast<int>(height / row) + 1 + 2 * ROW_MARGIN, MAX_ROWS);
    rowsTop_ = rowsMinY_ + rowHeight_ * static_cast<float>(rowCount_);
}

// The rows of every live box, the oversized ones in slot order, and the rows each box is new to.
void BroadPhase2D::NoteRows(bool fresh) {
    oversized_.clear();
    arrivals_.clear();
    const float maxWidth = OVERSIZED_WIDTH_ROWS * rowHeight_;
    for (size_t i = 0; i < boxes_.size(); ++i) {
        Box& b = boxes_[i];
        if (!b.live) {
            b.placed = {};
            continue;
        }
        // Worked out in locals: read back from the box, the halves just stored would stall the load.
        const RowRange rows = RowsOf(b.min.y, b.max.y);
        const RowRange was = fresh ? RowRange{} : b.placed;
        b.rows = rows;
        const bool oversized = !b.finite || rows.Empty() || rows.Count() > OVERSIZED_ROW_SPAN || b.max.x - b.min.x > maxWidth;
        b.oversized = oversized;
        if (oversized) {
            oversized_.push_back(static_cast<int>(i));
            b.placed = {};
            continue;
        }
        b.placed = rows;
        if (rows == was) continue;
        for (int r = rows.r0; r <= rows.r1; ++r) {
            if (!was.Holds(r)) arrivals_.push_back({r, b.min.x, static_cast<int32_t>(i)});
        }
    }
    if (arrivals_.size() > 1) {
        std::sort(arrivals_.begin(), arrivals_.end(), [](const Arrival& a, const Arrival& b) {
            return a.row != b.row ? a.row < b.row : a.minX < b.minX;
        });
    }
}

void BroadPhase2D::Entries::Reserve(size_t size) {
    const size_t padded = size + BLOCK;
    if (minX.size() >= padded) return;
    for (std::vector<float>* v : {&minX, &maxX, &minY, &maxY, &x, &y, &halfX, &halfY, &radius}) v->resize(padded);
    for (std::vector<int32_t>* v : {&row0, &above, &slot, &kind, &flags}) v->resize(padded);
}

// Starts right of everything, ends left of everything, and is no row's: it ends a row, and the
// padding at the end is made of them.
void BroadPhase2D::Entries::PutEnd(size_t k) {
    minX[k] = INFINITY;
    maxX[k] = -INFINITY;
    minY[k] = INFINITY;
    maxY[k] = -INFINITY;
    row0[k] = -1;
    above[k] = INT32_MAX;
    slot[k] = -1;
    x[k] = y[k] = halfX[k] = halfY[k] = radius[k] = 0.0f;
    kind[k] = EntryShape::OTHER;
    flags[k] = 0;
}

void BroadPhase2D::Entries::Pad(size_t size) {
    count = size;
    for (size_t k = size; k < size + BLOCK; ++k) PutEnd(k);
}

// Row by row: the slots of last time that are still in it, then those new to it, each put in its
// place by left edge as it comes (the order of last time is nearly right, and the new ones come
// sorted); then the entries written out in that order. A fresh layout has no last time.
void BroadPhase2D::FillRows(bool fresh) {
    const size_t rows = static_cast<size_t>(rowCount_);
    const bool keep = !fresh && keptStart_.size() == rows + 1;
    const size_t most = (keep ? static_cast<size_t>(keptStart_[rows]) : 0) + arrivals_.size() + rows;
    Entries& e = entries_;
    e.Reserve(most);
    order_.resize(most);
    orderKey_.resize(most);
    rowStart_.resize(rows + 1);
    rowEnd_.resize(rows);
    rowWidest_.assign(rows + 1, 0.0f);   // and a spare row
    const Box* const boxes = boxes_.data();
    const int32_t* const kept = keptOrder_.data();
    const Arrival* const arrivals = arrivals_.data();
    const size_t arrivalCount = arrivals_.size();
    int32_t* const order = order_.data();
    float* const key = orderKey_.data();
    size_t w = 0;
    size_t arrival = 0;
    for (size_t r = 0; r < rows; ++r) {
        const size_t begin = w;
        const int32_t row = static_cast<int32_t>(r);
        auto put = [&](float minX, int32_t slot) {
            size_t j = w++;
            for (; j > begin && key[j - 1] > minX; --j) {
                key[j] = key[j - 1];
                order[j] = order[j - 1];
            }
            key[j] = minX;
            order[j] = slot;
        };
        rowStart_[r] = static_cast<int>(begin);
        if (keep) {
            for (int k = keptStart_[r]; k < keptStart_[r + 1]; ++k) {
                const int32_t slot = kept[k];
                if (slot < 0) continue;
                const Box& b = boxes[slot];
                if (!b.live || b.oversized || !b.rows.Holds(row)) continue;
                put(b.min.x, slot);
            }
        }
        for (; arrival < arrivalCount && arrivals[arrival].row == row; ++arrival) put(arrivals[arrival].minX, arrivals[arrival].slot);
        rowEnd_[r] = static_cast<int>(w);
        order[w++] = -1;   // the row's end
    }
    rowStart_[rows] = static_cast<int>(w);
    WriteEntries();
    e.Pad(w);
    keptOrder_.assign(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(w));
    keptStart_.assign(rowStart_.begin(), rowStart_.end());
}

// The boxes and shapes of the rows' slots, side by side in row order.
void BroadPhase2D::WriteEntries() {
    Entries& e = entries_;
    float* const minX = e.minX.data();
    float* const maxX = e.maxX.data();
    float* const minY = e.minY.data();
    float* const maxY = e.maxY.data();
    int32_t* const row0 = e.row0.data();
    int32_t* const above = e.above.data();
    int32_t* const slots = e.slot.data();
    float* const x = e.x.data();
    float* const y = e.y.data();
    float* const halfX = e.halfX.data();
    float* const halfY = e.halfY.data();
    float* const radius = e.radius.data();
    int32_t* const kind = e.kind.data();
    const Box* const boxes = boxes_.data();
    const int32_t* const order = order_.data();
    for (int r = 0; r < rowCount_; ++r) {
        const int begin = rowStart_[r];
        const int rowEnd = rowEnd_[r];
        float widest = 0.0f;
        for (int k = begin; k < rowEnd; ++k) {
            const int32_t slot = order[k];
            const Box& b = boxes[slot];
            minX[k] = b.min.x;
            maxX[k] = b.max.x;
            minY[k] = b.min.y;
            maxY[k] = b.max.y;
            row0[k] = b.rows.r0;
            // Partners of a box that began in an earlier row began in this one: their first row
            // plus one is more than this row.
            above[k] = b.rows.r0 == r ? INT32_MIN : r;
            slots[k] = slot;
            x[k] = b.shape.x;
            y[k] = b.shape.y;
            halfX[k] = b.shape.halfX;
            halfY[k] = b.shape.halfY;
            radius[k] = b.shape.radius;
            kind[k] = b.shape.kind;
            widest = std::max(widest, b.max.x - b.min.x);
        }
        rowWidest_[static_cast<size_t>(r)] = widest;
        e.PutEnd(static_cast<size_t>(rowEnd));
    }
}

void BroadPhase2D::FindPairs(const uint8_t* slotFlags, std::vector<uint64_t>& out, std::vector<uint64_t>& asked) {
    Entries& e = entries_;
    const size_t entryCount = e.Count();
    const int32_t* const slots = e.slot.data();
    int32_t* const flags = e.flags.data();
    const int32_t* const kinds = e.kind.data();
    const int32_t* const row0 = e.row0.data();
    for (size_t k = 0; k < entryCount; ++k) {
        const int32_t touch = slots[k] >= 0 ? slotFlags[slots[k]] : 0;
        flags[k] = touch | kinds[k] << KIND_SHIFT | (row0[k] + 1) << ROW_SHIFT;
    }
    const Columns columns{e.minX.data(), e.maxX.data(), e.minY.data(), e.maxY.data(), e.row0.data(),
                          e.above.data(), e.slot.data(),
                          e.x.data(),    e.y.data(),    e.halfX.data(), e.halfY.data(), e.radius.data(), e.kind.data(),
                          e.flags.data()};
#if defined(KORM_SWEEP_AVX2)
    if (HAS_AVX2 && g_wideSweepAllowed) {
        SweepRowsAvx2(entryCount, columns, out, asked);
        return;
    }
#endif
    SweepRows(entryCount, columns, out, asked);
}

}  // namespace engine
