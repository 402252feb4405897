#pragma once
// The mysterious shop page, opened above the start page after every match. Bare for now: it has
// no template yet, so opening it logs that the page was not found.

#include "game/ui/PageBase.h"

namespace game {

class UIMystericalShop : public PageBase {};

}  // namespace game
