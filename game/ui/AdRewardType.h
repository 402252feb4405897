#pragma once

namespace game {

// The aid the in-match ad button offers.
enum class AdRewardType : int { None = 0, Shovel = 1, Shield = 2 };

}  // namespace game
