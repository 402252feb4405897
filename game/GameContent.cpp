#include "game/GameContent.h"

namespace game {

void RegisterGameContent() {}

}  // namespace game
