#include "game/heroes/YingLing_WenZhong.h"

// WenZhong adds nothing to the base hero; this unit proves its header stands alone.
