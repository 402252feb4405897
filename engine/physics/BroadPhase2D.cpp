#include "engine/physics/BroadPhase2D.h"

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
}  // namespace

void BroadPhase2D::Add(const Shape2D& shape) {
    Store(boxes_.emplace_back(), shape);
    xOrder_.push_back(static_cast<int>(boxes_.size() - 1));
    ++liveCount_;
}

void BroadPhase2D::Remove(size_t slot) {
    if (!boxes_[slot].live) return;
    boxes_[slot].live = false;
    --liveCount_;
    removedSinceSort_ = true;
}

void BroadPhase2D::Compact(const std::vector<int>& remap, size_t count) {
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (remap[i] >= 0) boxes_[static_cast<size_t>(remap[i])] = boxes_[i];
    }
    boxes_.resize(count);
    size_t kept = 0;
    for (int i : xOrder_) {
        if (remap[i] >= 0) xOrder_[kept++] = remap[i];
    }
    xOrder_.resize(kept);
}

bool BroadPhase2D::LayoutSuits(size_t liveCount) const {
    return layoutValid_ && liveCount <= 2 * liveAtLayout_ + SMALL_LAYOUT && 2 * liveCount + SMALL_LAYOUT >= liveAtLayout_;
}

void BroadPhase2D::Rebuild(bool chooseLayout) {
    if (chooseLayout || !layoutValid_) ChooseLayout();
    SortAndCountRows();
    FillRows();
}

void BroadPhase2D::ChooseLayout() {
    layoutValid_ = true;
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

// Live slots by the left edge of their box, and the rows of each. From step to step things move a
// little, so the order of the last step is nearly right and the insertion sort does little.
void BroadPhase2D::SortAndCountRows() {
    if (removedSinceSort_) {
        size_t live = 0;
        for (int i : xOrder_) {
            if (boxes_[i].live) xOrder_[live++] = i;
        }
        xOrder_.resize(live);
        removedSinceSort_ = false;
    }
    const size_t kept = xOrder_.size();
    xKey_.resize(kept);
    oversized_.clear();
    const size_t rows = static_cast<size_t>(rowCount_);
    // Row counts as differences: +1 at a box's first row, -1 after its last.
    rowStart_.assign(rows + 1, 0);
    const float maxWidth = OVERSIZED_WIDTH_ROWS * rowHeight_;
    int* change = rowStart_.data();
    for (size_t k = 0; k < kept; ++k) {
        Box& b = boxes_[xOrder_[k]];
        xKey_[k] = b.finite ? b.min.x : INFINITY;   // broken boxes out of the way, at the end
        b.rows = RowsOf(b.min.y, b.max.y);
        b.oversized = !b.finite || b.rows.Empty() || b.rows.Count() > OVERSIZED_ROW_SPAN || b.max.x - b.min.x > maxWidth;
        if (b.oversized) {
            oversized_.push_back(xOrder_[k]);
            continue;
        }
        ++change[b.rows.r0];
        --change[b.rows.r1 + 1];
    }
    std::sort(oversized_.begin(), oversized_.end());
    for (size_t k = 1; k < kept; ++k) {
        const float key = xKey_[k];
        const int slot = xOrder_[k];
        size_t j = k;
        for (; j > 0 && xKey_[j - 1] > key; --j) {
            xKey_[j] = xKey_[j - 1];
            xOrder_[j] = xOrder_[j - 1];
        }
        xKey_[j] = key;
        xOrder_[j] = slot;
    }
}

void BroadPhase2D::Entries::Resize(size_t size) {
    const size_t padded = size + BLOCK + 1;   // and the spare
    for (std::vector<float>* v : {&minX, &maxX, &minY, &maxY, &x, &y, &halfX, &halfY, &radius}) v->resize(padded);
    for (std::vector<int32_t>* v : {&row0, &slot, &kind, &flags}) v->resize(padded);
    // The padding starts right of everything and is no row's.
    for (size_t k = size; k < padded; ++k) {
        minX[k] = INFINITY;
        row0[k] = -1;
        slot[k] = 0;
        kind[k] = EntryShape::OTHER;
        flags[k] = 0;
    }
}

// Offsets from the counts, then the boxes in left-edge order (so every row is sorted by left edge),
// then their shapes: two passes with few arrays each keep their pointers in registers. Most boxes
// lie in one or two rows: the second row is written without a jump, to a spare entry when the box
// has none.
void BroadPhase2D::FillRows() {
    const size_t rows = static_cast<size_t>(rowCount_);
    rowWidest_.assign(rows + 1, 0.0f);   // and a spare row
    int covering = 0;
    int offset = 0;
    for (size_t r = 0; r < rows; ++r) {
        covering += rowStart_[r];
        rowStart_[r] = offset;
        offset += covering;
    }
    rowStart_[rows] = offset;
    const size_t total = static_cast<size_t>(offset);
    entries_.Resize(total);
    Entries& e = entries_;
    float* minX = e.minX.data();
    float* maxX = e.maxX.data();
    float* minY = e.minY.data();
    float* maxY = e.maxY.data();
    int32_t* row0 = e.row0.data();
    int32_t* slot = e.slot.data();
    float* widest = rowWidest_.data();
    // Each row's write position, ending up at the next row's start; the place after the last row
    // writes to the spare entry and stays there.
    int* next = rowStart_.data();
    const int spareRow = static_cast<int>(rows);
    next[spareRow] = static_cast<int>(e.SpareIndex());
    auto put = [&](int k, const Box& b, int i, int r, float width) {
        minX[k] = b.min.x;
        maxX[k] = b.max.x;
        minY[k] = b.min.y;
        maxY[k] = b.max.y;
        row0[k] = b.rows.r0;
        slot[k] = i;
        widest[r] = std::max(widest[r], width);
    };
    for (int i : xOrder_) {
        const Box& b = boxes_[i];
        if (b.oversized) continue;
        const float width = b.max.x - b.min.x;
        const int first = b.rows.r0;
        put(next[first]++, b, i, first, width);
        const int two = b.rows.r1 > first ? 1 : 0;
        const int second = spareRow + (first + 1 - spareRow) * two;   // arithmetic, so no jump
        put(next[second], b, i, second, width);
        next[second] += two;
        for (int r = first + 2; r <= b.rows.r1; ++r) put(next[r]++, b, i, r, width);
    }
    for (size_t r = rows; r > 0; --r) rowStart_[r] = rowStart_[r - 1];
    rowStart_[0] = 0;
    float* x = e.x.data();
    float* y = e.y.data();
    float* halfX = e.halfX.data();
    float* halfY = e.halfY.data();
    float* radius = e.radius.data();
    int32_t* kind = e.kind.data();
    for (size_t k = 0; k < total; ++k) {
        const EntryShape& shape = boxes_[slot[k]].shape;
        x[k] = shape.x;
        y[k] = shape.y;
        halfX[k] = shape.halfX;
        halfY[k] = shape.halfY;
        radius[k] = shape.radius;
        kind[k] = shape.kind;
    }
}

}  // namespace engine
