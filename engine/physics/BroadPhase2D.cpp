#include "engine/physics/BroadPhase2D.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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
// What the pair search reads of a neighbour besides its box and shape, in one int: its flags and
// its first row plus one (so never negative).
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
    const int32_t* above;
    const int32_t* flags;
    const int32_t* slot;
};
using Record = BroadPhase2D::EntryRecord;

// For each mask of eight lanes, the lanes it keeps, in order.
struct KeptLanes {
    int32_t lane[256][8] = {};
    constexpr KeptLanes() {
        for (int mask = 0; mask < 256; ++mask) {
            int kept = 0;
            for (int i = 0; i < 8; ++i) {
                if ((mask >> i) & 1) lane[mask][kept++] = i;
            }
        }
    }
};
constexpr KeptLanes KEPT_LANES;

// An entry meets the entries after it in its row up to the first that starts right of its box; a
// pair of entries that both began in an earlier row met there already. W entries side by side are
// tested against their next neighbours, then the ones after those, and so on while any of them
// still reaches one: every load is of W neighbouring entries, and the entries share the loop's
// turns. The pairs whose boxes meet and whose flags pair them are written down by their slots,
// without a jump: which pairs meet is hard to guess, and a wrong guess costs more than the writing.
// Returns how many; `nearA` and `nearB` grow as needed.
template <int W>
[[gnu::always_inline]] inline size_t FindNearIn(size_t total, const Columns& c, std::vector<int32_t>& nearA,
                                                std::vector<int32_t>& nearB) {
    static_assert(W <= BroadPhase2D::BLOCK, "the rows are padded for BLOCK neighbours");
    using F = typename Lanes<W>::F;
    using I = typename Lanes<W>::I;
    // In locals: the stores could otherwise write over the column pointers, for all the compiler knows.
    const float* const minX = c.minX;
    const float* const maxX = c.maxX;
    const float* const minY = c.minY;
    const float* const maxY = c.maxY;
    const int32_t* const aboveOf = c.above;
    const int32_t* const flags = c.flags;
    const int32_t* const slotOf = c.slot;
    size_t n = 0;
    size_t room = nearA.size();
    int32_t* outA = nearA.data();
    int32_t* outB = nearB.data();
    for (size_t first = 0; first < total; first += W) {
        const int a0 = static_cast<int>(first);
        const I slots = Load<I>(slotOf + a0);
        const I af = Load<I>(flags + a0);
        const I able = (af & BroadPhase2D::ABLE) != 0;
        // What a partner needs: to be able, and the body or trigger this one lacks.
        const I needs = BroadPhase2D::ABLE | (~af & (BroadPhase2D::BODY | BroadPhase2D::TRIGGER));
        const F right = Load<F>(maxX + a0);
        const F bottom = Load<F>(minY + a0);
        const F top = Load<F>(maxY + a0);
        const I above = Load<I>(aboveOf + a0);
        // Once a neighbour starts right of an entry's box, so do the rest of its row, and then the
        // entry that ends the row starts right of everything.
        I live = able;
        for (int m = a0 + 1;; ++m) {
            live &= Load<F>(minX + m) <= right;
            if (LaneBits<W>(live) == 0) break;
            const I meta = Load<I>(flags + m);
            const I near = live & (Load<F>(minY + m) <= top) & (Load<F>(maxY + m) >= bottom) &
                           ((meta >> ROW_SHIFT) > above) & ((meta & needs) == needs);
            if (n + W > room) {
                room = 2 * room + 16 * W;
                nearA.resize(room);
                nearB.resize(room);
                outA = nearA.data();
                outB = nearB.data();
            }
            const int bits = LaneBits<W>(near);
#if defined(__GNUC__) && !defined(__clang__)
            if constexpr (W == 8) {
                // The slots of the entries that met moved to the front, stored whole.
                const I at = Load<I>(KEPT_LANES.lane[bits]);
                const I kept = __builtin_shuffle(slots, at);
                const I partner = __builtin_shuffle(Load<I>(slotOf + m), at);
                std::memcpy(outA + n, &kept, sizeof kept);
                std::memcpy(outB + n, &partner, sizeof partner);
                n += static_cast<size_t>(__builtin_popcount(static_cast<unsigned>(bits)));
                continue;
            }
#endif
            for (int i = 0; i < W; ++i) {
                outA[n] = slotOf[a0 + i];
                outB[n] = slotOf[m + i];
                n += static_cast<size_t>((bits >> i) & 1);
            }
        }
    }
    // Zeros (a real slot) for a whole group past the end: the shape tests read eight at a time.
    if (n + BroadPhase2D::BLOCK > room) {
        nearA.resize(n + BroadPhase2D::BLOCK);
        nearB.resize(n + BroadPhase2D::BLOCK);
    }
    for (size_t k = n; k < n + BroadPhase2D::BLOCK; ++k) nearA[k] = nearB[k] = 0;
    return n;
}

size_t FindNear(size_t total, const Columns& c, std::vector<int32_t>& nearA, std::vector<int32_t>& nearB) {
    return FindNearIn<4>(total, c, nearA, nearB);
}

uint64_t PairKey(const Record& a, const Record& b) {
    const uint32_t sa = static_cast<uint32_t>(a.slot);
    const uint32_t sb = static_cast<uint32_t>(b.slot);
    return sa < sb ? uint64_t{sa} << 32 | sb : uint64_t{sb} << 32 | sa;
}

// The shapes of the pairs whose boxes meet: circles and boxes along the world axes tested here with
// the numbers of Shape2D's, the rest asked of the caller.
// `o` has room for `count` keys past `n`; returns the new count.
size_t TestNear(const Record* records, const int32_t* nearA, const int32_t* nearB, size_t count, uint64_t* o,
                size_t n, std::vector<uint64_t>& asked) {
    for (size_t k = 0; k < count; ++k) {
        const Record& a = records[nearA[k]];
        const Record& b = records[nearB[k]];
        if (a.shape.kind + b.shape.kind > BroadPhase2D::EntryShape::ALIGNED_BOX) {
            asked.push_back(PairKey(a, b));
            continue;
        }
        o[n] = PairKey(a, b);
        n += static_cast<size_t>(BroadPhase2D::RoundedMeet(a.shape, b.shape));
    }
    return n;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight at a time where the processor has AVX2.
#define KORM_SWEEP_AVX2 1
__attribute__((target("avx2"))) size_t FindNearAvx2(size_t total, const Columns& c, std::vector<int32_t>& nearA,
                                                    std::vector<int32_t>& nearB) {
    return FindNearIn<8>(total, c, nearA, nearB);
}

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

// Eight records as their fields, eight of each side by side.
struct RecordLanes {
    __m256 x, y, halfX, halfY, radius;
    __m256i kind, slot;
};
__attribute__((target("avx2"), always_inline)) inline RecordLanes LoadRecords(const Record* records, const int32_t* at) {
    __m256 r[8];
    for (int i = 0; i < 8; ++i) r[i] = _mm256_load_ps(&records[at[i]].shape.x);
    __m256 t[8], u[8];
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = _mm256_unpacklo_ps(r[2 * i], r[2 * i + 1]);       // x y of two | radius kind of two
        t[2 * i + 1] = _mm256_unpackhi_ps(r[2 * i], r[2 * i + 1]);   // halfX halfY | slot unused
    }
    for (int h = 0; h < 2; ++h) {
        u[4 * h] = _mm256_shuffle_ps(t[4 * h], t[4 * h + 2], 0x44);        // x of four | radius
        u[4 * h + 1] = _mm256_shuffle_ps(t[4 * h], t[4 * h + 2], 0xEE);    // y | kind
        u[4 * h + 2] = _mm256_shuffle_ps(t[4 * h + 1], t[4 * h + 3], 0x44);  // halfX | slot
        u[4 * h + 3] = _mm256_shuffle_ps(t[4 * h + 1], t[4 * h + 3], 0xEE);  // halfY | unused
    }
    RecordLanes lanes;
    lanes.x = _mm256_permute2f128_ps(u[0], u[4], 0x20);
    lanes.radius = _mm256_permute2f128_ps(u[0], u[4], 0x31);
    lanes.y = _mm256_permute2f128_ps(u[1], u[5], 0x20);
    lanes.kind = _mm256_castps_si256(_mm256_permute2f128_ps(u[1], u[5], 0x31));
    lanes.halfX = _mm256_permute2f128_ps(u[2], u[6], 0x20);
    lanes.slot = _mm256_castps_si256(_mm256_permute2f128_ps(u[2], u[6], 0x31));
    lanes.halfY = _mm256_permute2f128_ps(u[3], u[7], 0x20);
    return lanes;
}

// TestNear eight pairs at a time, and-ed without jumps; the same numbers in the same order.
__attribute__((target("avx2"))) size_t TestNearAvx2(const Record* records, const int32_t* nearA, const int32_t* nearB,
                                                  size_t count, uint64_t* o, size_t n, std::vector<uint64_t>& asked) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 edgeSlack = _mm256_set1_ps(Shape2D::EDGE_SLACK);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i zeroI = _mm256_setzero_si256();
    const __m256i fastKinds = _mm256_set1_epi32(BroadPhase2D::EntryShape::ALIGNED_BOX + 1);
    for (size_t k = 0; k < count; k += 8) {
        const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count - k)), lane);
        const RecordLanes a = LoadRecords(records, nearA + k);
        const RecordLanes b = LoadRecords(records, nearB + k);
        const __m256i kinds = _mm256_add_epi32(b.kind, a.kind);
        const __m256 ox = _mm256_sub_ps(_mm256_and_ps(_mm256_sub_ps(b.x, a.x), magnitude), _mm256_add_ps(b.halfX, a.halfX));
        const __m256 oy = _mm256_sub_ps(_mm256_and_ps(_mm256_sub_ps(b.y, a.y), magnitude), _mm256_add_ps(b.halfY, a.halfY));
        const __m256 gx = _mm256_max_ps(ox, zero);
        const __m256 gy = _mm256_max_ps(oy, zero);
        const __m256 slack = _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(kinds, zeroI)), edgeSlack);
        const __m256 reach = _mm256_add_ps(_mm256_add_ps(b.radius, a.radius), slack);
        const __m256i fast = _mm256_cmpgt_epi32(fastKinds, kinds);
        const __m256 meet = _mm256_cmp_ps(_mm256_add_ps(_mm256_mul_ps(gx, gx), _mm256_mul_ps(gy, gy)),
                                          _mm256_mul_ps(reach, reach), _CMP_LE_OQ);
        const int hits = _mm256_movemask_ps(_mm256_and_ps(_mm256_castsi256_ps(_mm256_and_si256(valid, fast)), meet));
        const int slow = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(fast, valid)));
        // The keys (lower slot << 32 | higher slot) as (higher, lower) int pairs, four to a vector.
        const __m256i lo = _mm256_min_epi32(a.slot, b.slot);
        const __m256i hi = _mm256_max_epi32(a.slot, b.slot);
        const __m256i pairsLow = _mm256_unpacklo_epi32(hi, lo);    // keys 0 1 | 4 5
        const __m256i pairsHigh = _mm256_unpackhi_epi32(hi, lo);   // keys 2 3 | 6 7
        const __m256i keysLow = _mm256_permute2x128_si256(pairsLow, pairsHigh, 0x20);
        const __m256i keysHigh = _mm256_permute2x128_si256(pairsLow, pairsHigh, 0x31);
        // The keys that hit moved to the front of each half, stored whole.
        const __m256i from0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(COMPRESS_TABLE.from[hits & 15]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + n), _mm256_permutevar8x32_epi32(keysLow, from0));
        n += static_cast<size_t>(COMPRESS_TABLE.count[hits & 15]);
        const __m256i from1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(COMPRESS_TABLE.from[hits >> 4]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + n), _mm256_permutevar8x32_epi32(keysHigh, from1));
        n += static_cast<size_t>(COMPRESS_TABLE.count[hits >> 4]);
        if (slow != 0) {
            uint64_t keys[8];
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys), keysLow);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + 4), keysHigh);
            for (int i = 0; i < 8; ++i) {
                if ((slow >> i) & 1) asked.push_back(keys[i]);
            }
        }
    }
    return n;
}

const bool HAS_AVX2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif
bool g_wideSweepAllowed = true;

// The boxes by slot, padded to a whole number of BLOCKs with boxes that meet nothing.
struct SlotColumns {
    const float* minX;
    const float* maxX;
    const float* minY;
    const float* maxY;
    size_t count;
};

// Appends every slot but `skip` whose box meets [min, max], W at a time.
template <int W>
[[gnu::always_inline]] inline void CollectMeetingIn(Vector2 min, Vector2 max, size_t skip, const SlotColumns& c,
                                                    std::vector<int>& out) {
    using F = typename Lanes<W>::F;
    const F zero = F{} * 0.0f;
    const F left = zero + min.x;
    const F right = zero + max.x;
    const F bottom = zero + min.y;
    const F top = zero + max.y;
    for (size_t j = 0; j < c.count; j += W) {
        const auto meet = (Load<F>(c.minX + j) <= right) & (Load<F>(c.maxX + j) >= left) &
                          (Load<F>(c.minY + j) <= top) & (Load<F>(c.maxY + j) >= bottom);
        for (int bits = LaneBits<W>(meet); bits != 0; bits &= bits - 1) {
            const size_t k = j + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(bits)));
            if (k != skip) out.push_back(static_cast<int>(k));
        }
    }
}

#if defined(KORM_SWEEP_AVX2)
__attribute__((target("avx2"))) void CollectMeetingAvx2(Vector2 min, Vector2 max, size_t skip, const SlotColumns& c,
                                                        std::vector<int>& out) {
    CollectMeetingIn<8>(min, max, skip, c, out);
}
#endif

}  // namespace

void BroadPhase2D::AllowWideSweep(bool allow) { g_wideSweepAllowed = allow; }

void BroadPhase2D::ReserveRoom(size_t slots, size_t entries) {
    const size_t rows = static_cast<size_t>(MAX_ROWS) + 1;   // and a spare one
    boxes_.reserve(slots);
    records_.reserve(slots);
    for (std::vector<float>* v : {&slotMinX_, &slotMaxX_, &slotMinY_, &slotMaxY_}) v->reserve(slots + BLOCK);
    oversized_.reserve(slots);
    keptOrder_.reserve(entries);
    keptStart_.reserve(rows);
    arrivals_.reserve(entries);
    nearA_.reserve(entries);
    nearB_.reserve(entries);
    rowStart_.reserve(rows);
    rowEnd_.reserve(rows);
    rowWidest_.reserve(rows);
    Entries& e = entries_;
    for (std::vector<float>* v : {&e.minX, &e.maxX, &e.minY, &e.maxY}) v->reserve(entries + BLOCK);
    for (std::vector<int32_t>* v : {&e.row0, &e.above, &e.flags, &e.slot}) v->reserve(entries + BLOCK);
}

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
    const Box& b = boxes_[slot];
    const SlotColumns columns{slotMinX_.data(), slotMaxX_.data(), slotMinY_.data(), slotMaxY_.data(), slotMinX_.size()};
#if defined(KORM_SWEEP_AVX2)
    if (HAS_AVX2 && g_wideSweepAllowed) {
        CollectMeetingAvx2(b.min, b.max, slot, columns, out);
        return;
    }
#endif
    CollectMeetingIn<4>(b.min, b.max, slot, columns, out);
}

void BroadPhase2D::Add(const Shape2D& shape) {
    boxes_.emplace_back();
    records_.push_back({{}, static_cast<int32_t>(records_.size()), 0});
    Store(boxes_.size() - 1, shape);
    ++liveCount_;
}

void BroadPhase2D::Remove(size_t slot) {
    if (!boxes_[slot].live) return;
    boxes_[slot].live = false;
    --liveCount_;
}

void BroadPhase2D::Compact(const std::vector<int>& remap, size_t count) {
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (remap[i] < 0) continue;
        boxes_[static_cast<size_t>(remap[i])] = boxes_[i];
        // Only the shape moves: a record's slot is its own index.
        records_[static_cast<size_t>(remap[i])].shape = records_[i].shape;
    }
    boxes_.resize(count);
    records_.resize(count);
    for (int32_t& slot : keptOrder_) slot = slot >= 0 ? remap[static_cast<size_t>(slot)] : -1;
}

bool BroadPhase2D::LayoutSuits(size_t liveCount) const {
    return layoutValid_ && liveCount <= 2 * liveAtLayout_ + SMALL_LAYOUT && 2 * liveCount + SMALL_LAYOUT >= liveAtLayout_;
}

void BroadPhase2D::Rebuild(bool chooseLayout, const uint8_t* flags, uint64_t flagsVersion) {
    if (chooseLayout || !layoutValid_) ChooseLayout();
    // Without last time's rows in full, every box is new to its rows.
    const bool fresh = rowsChosen_ || keptStart_.size() != static_cast<size_t>(rowCount_) + 1;
    NoteRows(fresh);
    FillRows(fresh, flags);
    entries_.flagsVersion = flags != nullptr ? flagsVersion : NO_FLAGS;
    rowsChosen_ = false;
}

inline int32_t BroadPhase2D::EntryFlags(int32_t touch, int32_t row0) {
    return touch | (row0 + 1) << ROW_SHIFT;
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
    for (std::vector<float>* v : {&minX, &maxX, &minY, &maxY}) v->resize(padded);
    for (std::vector<int32_t>* v : {&row0, &above, &flags, &slot}) v->resize(padded);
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
    flags[k] = 0;
}

void BroadPhase2D::Entries::Pad(size_t size) {
    count = size;
    for (size_t k = size; k < size + BLOCK; ++k) PutEnd(k);
}

// Row by row: the slots of last time that are still in it, then those new to it, each put in its
// place by left edge as it comes (the order of last time is nearly right, and the new ones come
// sorted); then the entries written out in that order. A fresh layout has no last time.
void BroadPhase2D::FillRows(bool fresh, const uint8_t* flags) {
    const size_t rows = static_cast<size_t>(rowCount_);
    const bool keep = !fresh;
    const size_t most = (keep ? static_cast<size_t>(keptStart_[rows]) : 0) + arrivals_.size() + rows;
    Entries& e = entries_;
    e.Reserve(most);
    rowStart_.resize(rows + 1);
    rowEnd_.resize(rows);
    rowWidest_.assign(rows + 1, 0.0f);   // and a spare row
    const Box* const boxes = boxes_.data();
    const int32_t* const kept = keptOrder_.data();
    const Arrival* const arrivals = arrivals_.data();
    const size_t arrivalCount = arrivals_.size();
    // The slots and left edges go straight to their columns; the rest follows in WriteEntries.
    int32_t* const order = e.slot.data();
    float* const key = e.minX.data();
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
        w++;   // the row's end, written by WriteEntries
    }
    rowStart_[rows] = static_cast<int>(w);
    if (flags != nullptr) {
        WriteEntries<true>(flags);
    } else {
        WriteEntries<false>(nullptr);
    }
    e.Pad(w);
    keptOrder_.assign(e.slot.begin(), e.slot.begin() + static_cast<std::ptrdiff_t>(w));
    keptStart_.assign(rowStart_.begin(), rowStart_.end());
}

// The boxes and shapes of the rows' slots, side by side in row order, and their flags when given.
template <bool WITH_FLAGS>
void BroadPhase2D::WriteEntries(const uint8_t* slotFlags) {
    Entries& e = entries_;
    const float* const minX = e.minX.data();
    float* const maxX = e.maxX.data();
    float* const minY = e.minY.data();
    float* const maxY = e.maxY.data();
    int32_t* const row0 = e.row0.data();
    int32_t* const above = e.above.data();
    int32_t* const flags = e.flags.data();
    const int32_t* const slots = e.slot.data();
    const Box* const boxes = boxes_.data();
    for (int r = 0; r < rowCount_; ++r) {
        const int begin = rowStart_[r];
        const int rowEnd = rowEnd_[r];
        float widest = 0.0f;
        for (int k = begin; k < rowEnd; ++k) {
            const int32_t slot = slots[k];
            const Box& b = boxes[slot];
            maxX[k] = b.max.x;
            minY[k] = b.min.y;
            maxY[k] = b.max.y;
            row0[k] = b.rows.r0;
            // Partners of a box that began in an earlier row began in this one: their first row
            // plus one is more than this row.
            above[k] = b.rows.r0 == r ? INT32_MIN : r;
            if constexpr (WITH_FLAGS) flags[k] = EntryFlags(slotFlags[slot], b.rows.r0);
            widest = std::max(widest, b.max.x - minX[k]);
        }
        rowWidest_[static_cast<size_t>(r)] = widest;
        e.PutEnd(static_cast<size_t>(rowEnd));
    }
}

// The flags of each entry's slot, with its first row; then the boxes that meet, then
// their shapes.
template <class Keys>
void BroadPhase2D::FindPairs(const uint8_t* slotFlags, Keys& out, std::vector<uint64_t>& asked, uint64_t flagsVersion) {
    Entries& e = entries_;
    const size_t entryCount = e.Count();
    const EntryRecord* const records = records_.data();
    const int32_t* const row0 = e.row0.data();
    const int32_t* const slots = e.slot.data();
    int32_t* const flags = e.flags.data();
    if (flagsVersion == NO_FLAGS || flagsVersion != e.flagsVersion) {
        for (size_t k = 0; k < entryCount; ++k) {
            const int32_t slot = slots[k];
            if (slot < 0) {
                flags[k] = 0;   // a row's end, as PutEnd leaves it
                continue;
            }
            flags[k] = EntryFlags(slotFlags[slot], row0[k]);
        }
        e.flagsVersion = flagsVersion;
    }
    const Columns columns{e.minX.data(), e.maxX.data(), e.minY.data(), e.maxY.data(), e.above.data(), flags, slots};
#if defined(KORM_SWEEP_AVX2)
    if (HAS_AVX2 && g_wideSweepAllowed) {
        const size_t near = FindNearAvx2(entryCount, columns, nearA_, nearB_);
        const size_t n = out.size();
        out.resize(n + near + 8);   // each half of eight keys is stored whole
        out.resize(TestNearAvx2(records, nearA_.data(), nearB_.data(), near, out.data(), n, asked));
        return;
    }
#endif
    const size_t near = FindNear(entryCount, columns, nearA_, nearB_);
    const size_t n = out.size();
    out.resize(n + near);
    out.resize(TestNear(records, nearA_.data(), nearB_.data(), near, out.data(), n, asked));
}

template void BroadPhase2D::FindPairs(const uint8_t*, PairKeys&, std::vector<uint64_t>&, uint64_t);
template void BroadPhase2D::FindPairs(const uint8_t*, std::vector<uint64_t>&, std::vector<uint64_t>&, uint64_t);

}  // namespace engine
