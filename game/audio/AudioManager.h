#pragma once
// The holder of the game's effect clips, read by field by the pages and the match. A scene that
// places one with its clips set provides them for the rest of the process (it survives scene
// loads); a second holder destroys its own object. Every clip may be unset: callers then play
// nothing.

#include "engine/core/Component.h"

#include <memory>

namespace engine {
class AudioClip;
}

namespace game {

class AudioManager : public engine::Component {
public:
    static constexpr const char* AutoCreatedName = "AudioManager";

    // The live holder; when none exists, an empty one named "AudioManager" is made (kept across
    // scene loads, all clips unset). nullptr only without a world.
    static AudioManager* Instance();

    using Clip = std::shared_ptr<engine::AudioClip>;
    Clip UIButtonClick1;
    Clip UIButtonClick2;
    Clip MatchSuccess;
    Clip EquipmentPopup1;
    Clip PreparationItemPopup2;
    Clip CoinEnergyGain;
    Clip InGameCurrencyFull;
    Clip BossEntrance;
    Clip JiFaEntrance;
    Clip CharacterPlacement;
    Clip BossSkillCast;
    Clip VictorySound;
    Clip DefeatSound;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool isDuplicate_ = false;
};

}  // namespace game
