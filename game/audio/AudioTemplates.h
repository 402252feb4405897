#pragma once
// The audio module's templates: the music layer "UpBG" (a looping source that waits to be played)
// and the four settings widgets, each a control with a short label, for the settings page to place.

namespace game::AudioTemplates {

inline constexpr const char* UpBG = "UpBG";
inline constexpr const char* BGMSlider = "UI/BGMSlider";
inline constexpr const char* EFMSlider = "UI/EFMSlider";
inline constexpr const char* BGMToggle = "UI/BGMToggle";
inline constexpr const char* EFMToggle = "UI/EFMToggle";

// The toggles' pictures: a lit note for on, a dimmed struck-through one for off (made by art-gen).
inline constexpr const char* NoteOnSprite = "UI/Audio/NoteOn";
inline constexpr const char* NoteOffSprite = "UI/Audio/NoteOff";

// Registers the templates in the current world.
void Register();

}  // namespace game::AudioTemplates
