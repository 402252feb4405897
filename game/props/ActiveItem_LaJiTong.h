#pragma once
// 垃圾桶: dropped on a unit of the player's in the bag, sells it for 1 in-match coin; besides,
// every unit of the owner's side that a bag refresh throws away pays coinPerLevel × its level to
// that side. The player's coin comes out of a storage box; the AI's is paid silently. The AI
// never drops it, but its copy earns the refresh reward.

#include "game/props/ActiveItemBase.h"
#include "game/match/GridFaction.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventData.h"

#include <string>
#include <vector>

namespace game {

class CommonAndHeChengBase;
class GameManager;

class ActiveItem_LaJiTong : public engine::ConfigAssetBase<ActiveItem_LaJiTong, ActiveItemBase> {
public:
    static constexpr const char* TypeName = "ActiveItem_LaJiTong";

    ActiveItem_LaJiTong() = default;
    ActiveItem_LaJiTong(const ActiveItem_LaJiTong&) = default;
    ~ActiveItem_LaJiTong() override;

    void Read(const nlohmann::json& j) override;

    // A unit of the player's in a bag slot under the pointer; the board is never searched.
    bool TryGetDragTargetCharacter(engine::Vector2 screenPosition, CommonAndHeChengBase*& unit) override;

    std::string storageBoxEffectTemplate;
    std::string recycleAnimationName = "attack";
    int coinPerLevel = 1;

protected:
    void OnInitialized() override;
    void OnDestroy() override;
    void OnActivate() override {}
    bool CanAIUseInternal() override { return false; }
    void OnItemDragEnd(engine::Vector2 screenPosition) override;

private:
    void OnCharacterRemovedByRefresh(CommonAndHeChengBase* unit, GridFaction side, engine::Vector3 position);
    void Unsubscribe();
    void PayRecycleReward(GridFaction side, int amount, const CommonAndHeChengBase* unit,
                          const engine::Vector3& position) const;
    // The box over the recycled unit; the popup waits until it has played.
    void PlayStorageBox(const CommonAndHeChengBase* unit, const engine::Vector3& position, int amount) const;

    engine::Ref<GameManager> subscribedManager_;
    std::vector<engine::RaycastResult> uiRaycastResults;   // reused by every bag search
};

}  // namespace game
