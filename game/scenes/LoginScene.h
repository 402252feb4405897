#pragma once
// The login scene's builder, registered under LoginScene::Name ("登入界面"), the scene the game
// opens on and the one the login (and every return from a match) loads again. It makes the
// camera, the event system, the canvas, the persistent game-service client and page manager, the
// holder of the effect clips, the health probe and the login panel with its "登录" button.

namespace game::LoginScene {

inline constexpr const char* Name = "登入界面";
// Children of the canvas by path.
inline constexpr const char* LoginPanel = "LoginPanel";
inline constexpr const char* LoginButton = "LoginPanel/LoginButton";

// Registers the scene with the scene manager of the current world.
void Register();
// Builds the scene's objects into the active scene (what loading the scene runs).
void Build();

}  // namespace game::LoginScene
