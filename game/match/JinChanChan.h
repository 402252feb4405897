#pragma once
// The golden shovel: digs like a shovel and leaves a coin chest on the dug cell. The enemy's chest
// opens for the AI at once; the player's waits for a tap.

#include "game/match/ChanZi.h"

#include <string>

namespace game {

class JinChanChan : public ChanZi {
public:
    // Template path of the chest it leaves behind.
    std::string coinChestPrefab;

    // The shovel's use plus a chest; without a chest template the cell is still dug (with a warning).
    PlaceResult Place(GridCell* targetCell) override;
};

}  // namespace game
