#pragma once
// The daily reward page. Closing it releases the day's withheld reward coins into the shown coins.
// Its rank, coin and star widgets come with the full page.

#include "game/ui/PageBase.h"

namespace game {

class UIDailyReward : public PageBase {
public:
    void Open() override;
    void Close() override;
};

}  // namespace game
