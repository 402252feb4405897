#pragma once
// WenZhong: a mythological hero with nothing of its own; it fights as the base hero does with
// the values of its template.

#include "game/heroes/YingLing.h"

namespace game {

class YingLing_WenZhong : public YingLing {};

}  // namespace game
