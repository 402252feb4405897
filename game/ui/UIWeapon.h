#pragma once
// The weapon page, opened from the start page. Bare for now: it has no template yet, so opening
// it logs that the page was not found.

#include "game/ui/PageBase.h"

namespace game {

class UIWeapon : public PageBase {};

}  // namespace game
