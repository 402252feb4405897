#pragma once
// What both scenes place for sound: the holder of the game's effect clips with its clips set.
// The first one placed stays for the process; a later scene's copy destroys itself.

namespace game::SceneAudio {

void CreateAudioManager();

}  // namespace game::SceneAudio
