#pragma once
// Registers everything the game builds by name in the current world: its scenes and templates,
// and the boot hooks that make the persistent SDK wrappers.
// The executable and the game's tests call it once per world.

namespace game {

void RegisterGameContent();

}  // namespace game
