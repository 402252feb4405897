#include "game/heroes/YingLing.h"

namespace game {

YingLing::~YingLing() = default;

}  // namespace game
