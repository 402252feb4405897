/*
 * Writes the toggle's state straight into isOpenEF; no setter is needed, since effects read it
 * when they start and LateUpdate carries it to a running loop.
 */
#include "game/audio/EFMToggle.h"

#include "game/audio/MusicController.h"

namespace game::MusicController_Quillet {

void EFMToggle::OpenEvent() {
    if (MusicController* music = MusicController::Instance()) music->isOpenEF = true;
}

void EFMToggle::CloseEvent() {
    if (MusicController* music = MusicController::Instance()) music->isOpenEF = false;
}

void EFMToggle::StartInit() {
    if (const MusicController* music = MusicController::Instance()) isOpen = music->isOpenEF;
}

}  // namespace game::MusicController_Quillet
