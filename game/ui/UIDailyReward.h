#pragma once
// The daily reward page: the current rank's name and stars and the coins the service granted
// today. Closing it releases the withheld reward coins into the shown coins. Opened by the login
// flow when the leaderboard opens while a reward is pending.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace game {

class UIDailyReward : public PageBase {
public:
    // Shows the page, then its rank, coins and stars.
    void Open() override;
    // Releases the withheld coins, then hides the page.
    void Close() override;

    engine::Ref<engine::Text> rankText;
    engine::Ref<engine::Text> rewardCoinsText;
    engine::Ref<engine::Transform> starParent;   // its children are the star icons, in order
    engine::Ref<engine::Button> closeButton;

protected:
    void Awake() override;

private:
    void Refresh();
};

}  // namespace game
