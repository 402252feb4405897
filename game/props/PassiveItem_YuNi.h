#pragma once
// 淤泥: lays one mud zone on the second point of the owner's road, which slows each monster of
// that side passing it by slowPercent % for good. Without a road yet it waits for the match's
// road-ready event. The mud lives as long as the copy that laid it.

#include "game/props/PassiveItemBase.h"

#include "engine/core/Object.h"

#include <string>

namespace engine {
class GameObject;
}

namespace game {

class GameManager;

class PassiveItem_YuNi : public engine::ConfigAssetBase<PassiveItem_YuNi, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_YuNi";

    void Read(const nlohmann::json& j) override;

    // The mud's object; nullptr until it is laid.
    engine::GameObject* MudInstance() const { return mudInstance.get(); }
    bool IsWaitingForPath() const { return waitingForPath; }

    std::string mudTemplate;
    float slowPercent = 10.0f;

protected:
    void OnInitialized() override { TryLayMud(); }
    void OnDestroy() override;

private:
    void TryLayMud();
    void OnRoadPathReady();
    void StopWaitingForPath();

    engine::Ref<engine::GameObject> mudInstance;
    bool waitingForPath = false;
    // The manager whose road-ready event this copy listens to.
    engine::Ref<GameManager> waitingOn_;
};

}  // namespace game
