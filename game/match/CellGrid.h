/*
 * Keeps a width by height block of T in one vector, row after row, and maps a (column, row) pair
 * to a position in it.
 */
#pragma once
// A [column, row] grid of values, the shape of the board's runtime data.

#include <cstddef>
#include <vector>

namespace game {

template <class T>
class CellGrid {
public:
    CellGrid() = default;
    // A negative size counts as 0, so the product can't turn into a huge unsigned count; one side
    // at 0 leaves the grid empty.
    CellGrid(int width, int height, const T& fill = T{})
        : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
          values_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return values_.empty(); }
    bool Contains(int column, int row) const { return column >= 0 && column < width_ && row >= 0 && row < height_; }

    // Callers check Contains first.
    T& At(int column, int row) { return values_[Index(column, row)]; }
    const T& At(int column, int row) const { return values_[Index(column, row)]; }

private:
    // With width 5, column 2 of row 3 is value 2 + 3 * 5 = 17. Column 5 of row 3 would give the
    // first value of row 4.
    size_t Index(int column, int row) const {
        return static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(width_);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<T> values_;
};

}  // namespace game
