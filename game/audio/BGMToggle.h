#pragma once
// The image toggle of the music switch (MusicController::IsOpenBG).

#include "game/audio/TouchCtrlOpen.h"

namespace game::MusicController_Quillet {

class BGMToggle : public TouchCtrlOpen {
protected:
    void OpenEvent() override;
    void CloseEvent() override;
    void StartInit() override;
};

}  // namespace game::MusicController_Quillet
