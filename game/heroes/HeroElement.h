#pragma once
// A mythological hero's element, answered by YingLing::Element().

#include <cstdint>

namespace game {

enum class HeroElement : int32_t { Fire = 0, Lightning = 1, Wind = 2, Metal = 3 };

}  // namespace game
