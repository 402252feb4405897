#pragma once
// What a placed item's Place asks the drop to do.

#include <cstdint>

namespace game {

enum class PlaceResult : int32_t {
    Failed = 0,           // put the item back where the drag started
    ConsumeSelf = 1,      // the item has done its work and is destroyed
    MoveToGridSlot = 2,   // move or swap the item into the cell
};

}  // namespace game
