#pragma once
// The battle scene's HUD: the wave counter and the unit-detail panel that the match manager opens
// for a clicked unit. One per battle scene; the match manager holds it in its field GameInUI.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class CharactorDataUI;

class GameInUI : public engine::Component {
public:
    engine::Ref<engine::Text> waveText;
    engine::Ref<CharactorDataUI> charactorDataUI;   // the unit-detail panel, or none

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // "第{0}波" with the match's wave; the text is left alone before the first wave change.
    void OnWaveChanged();
};

}  // namespace game
