#pragma once
// The battle scene's builder, registered under KORMScene::Name. It makes the main camera, the
// event system, the holder of the effect clips, the board and the match manager; the board builds
// the map of the profile's map number on its first frame.

namespace game::KORMScene {

inline constexpr const char* Name = "KORMScene";

// Registers the scene with the scene manager of the current world.
void Register();
// Builds the scene's objects into the active scene (what loading the scene runs).
void Build();

}  // namespace game::KORMScene
