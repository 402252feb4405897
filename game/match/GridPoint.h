#pragma once
// An integer board coordinate: column x (0 at the left) and row y (0 at the bottom).

namespace game {

struct GridPoint {
    int x = 0;
    int y = 0;

    constexpr GridPoint() = default;
    constexpr GridPoint(int x_, int y_) : x(x_), y(y_) {}

    constexpr bool operator==(const GridPoint& other) const = default;
};

}  // namespace game
