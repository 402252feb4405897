#pragma once
// The image toggle of the effect switch (MusicController::isOpenEF).

#include "game/audio/TouchCtrlOpen.h"

namespace game::MusicController_Quillet {

class EFMToggle : public TouchCtrlOpen {
protected:
    void OpenEvent() override;
    void CloseEvent() override;
    void StartInit() override;
};

}  // namespace game::MusicController_Quillet
