#pragma once
// 陨石: once per match, as soon as a monster of the owner's road comes near its end (its nearest
// road point among the last triggerDistanceCells + 1), a rainstorm strikes the road backwards
// over strikeCellCount points for strikeDamage each. It is then locked for good, so its button
// shows it as used up; a reloaded copy is armed again.

#include "game/props/PassiveItemBase.h"

#include <string>

namespace game {

class PassiveItem_YunShi : public engine::ConfigAssetBase<PassiveItem_YunShi, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_YunShi";
    // The lock after the strike: about one year of match time.
    static constexpr float UsedUpCooldownSeconds = 3.156e7f;

    void Read(const nlohmann::json& j) override;

    bool HasTriggered() const { return hasTriggered; }

    std::string rainEffectSkeleton;   // resource path of the strike effect's skeletal data
    std::string effectAnimationName = "animation";
    float triggerDistanceCells = 2.0f;
    int strikeCellCount = 8;
    float strikeInterval = 0.1f;
    int strikeDamage = 99999;

protected:
    void OnInitialized() override { hasTriggered = false; }
    void OnPassiveUpdate() override;

private:
    bool IsMonsterNearRoadEnd() const;
    void StartRainstorm() const;

    bool hasTriggered = false;
};

}  // namespace game
