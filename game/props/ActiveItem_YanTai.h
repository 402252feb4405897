#pragma once
// 砚台: pours ink on a point of the owner's road; once the pouring has played, a slow zone stays
// there for zoneDuration seconds and slows each monster of that side entering it by slowPercent %
// for slowDuration seconds. The player drops it on a road cell of their own (not the escorted
// hero's); the AI pours it where the monster furthest along its road stands.

#include "game/props/ActiveItemBase.h"
#include "game/match/GridFaction.h"

#include "engine/core/Math.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

class ActiveItem_YanTai : public engine::ConfigAssetBase<ActiveItem_YanTai, ActiveItemBase> {
public:
    static constexpr const char* TypeName = "ActiveItem_YanTai";

    void Read(const nlohmann::json& j) override;

    std::string DragVisualTemplate() const override { return brushDragVisualTemplate; }
    // The pointer's own point (not the cell's centre) over a usable road cell of the player.
    bool TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint) override;
    std::vector<std::pair<int, int>> GetDragPreviewPositions() override;

    // How far along a road of world points the point lies, 0 at its start and 1 at its end,
    // measured on the nearest segment (the earliest of equally near ones); 0 for a road of no
    // length. A segment of no length counts its start.
    static float RoadProgress(const std::vector<engine::Vector3>& road, const engine::Vector3& point);

    std::string brushDragVisualTemplate;
    std::string inkSpawnEffectTemplate;
    std::string inkSpawnAnimationName = "animation";
    std::string slowZoneTemplate;
    std::string inkZoneAnimationName = "animation2";
    float slowPercent = 10.0f;
    float zoneDuration = 5.0f;
    float slowDuration = 3.0f;

protected:
    void OnActivate() override {}
    bool CanAIUseInternal() override;
    bool OnAIUse() override;
    void OnItemDragEnd(engine::Vector2 screenPosition) override;

private:
    // The pouring at a point; false (nothing done) without a zone template.
    bool PourInk(const engine::Vector3& point, GridFaction side) const;

    engine::Vector3 aiMonsterPosition;
};

}  // namespace game
