/*
 * Forwards the toggle's on and off events to SetIsOpenBG, which changes the music channel's volume
 * at once, and reads the switch back into isOpen at initialisation.
 */
#include "game/audio/BGMToggle.h"

#include "game/audio/MusicController.h"

namespace game::MusicController_Quillet {

void BGMToggle::OpenEvent() {
    if (MusicController* music = MusicController::Instance()) music->SetIsOpenBG(true);
}

void BGMToggle::CloseEvent() {
    if (MusicController* music = MusicController::Instance()) music->SetIsOpenBG(false);
}

void BGMToggle::StartInit() {
    if (const MusicController* music = MusicController::Instance()) isOpen = music->IsOpenBG();
}

}  // namespace game::MusicController_Quillet
