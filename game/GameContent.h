#pragma once
// Registers everything the game builds by name in the current world: its scenes and templates.
// The executable and the game's tests call it once per world.

namespace game {

void RegisterGameContent();

// Creates what the start scene keeps across scene loads and the battle scene expects to find:
// the page manager with the pages of the match.
void CreatePersistentObjects();

}  // namespace game
