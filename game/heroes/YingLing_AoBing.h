#pragma once
// AoBing: every 10th normal attack releases a dragon that dashes back and forth along the stretch
// of its side's road inside the hero's attack circle. The count never resets, so a 10th attack
// that finds a dragon pending or dashing waits for the next multiple of 10.

#include "game/heroes/YingLing.h"

#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "engine/core/RecycledBlocks.h"

#include <string>
#include <vector>

namespace game {

class YingLing_AoBing : public YingLing {
public:
    // Normal attacks per release.
    static constexpr int AttacksPerDragon = 10;

    // -- template values --
    engine::RecycledString dragonPrefab;   // AoBingDragon template path; an invisible dragon without one
    int dashCount = 4;                    // dashes per release
    float dragonDashDuration = 4.0f;      // seconds for all dashes together
    float dragonHeadHitRadius = 0.25f;    // hit radius around the dragon's path

    bool IsDashing() const { return isDashing_; }
    bool IsDragonSkillPending() const { return isDragonSkillPending_; }
    int AttackCount() const { return attackCount_; }

    // The side's road points from the first to the last one within the attack circle (in the
    // plane), the points between them included; empty when none or only one point lies inside,
    // or without a match manager.
    std::vector<engine::Vector3> BuildDashPath() const;

protected:
    void OnDisable() override;
    // The base normal attack, then the count; the dragon on every multiple of 10.
    void AttackOnce() override;

private:
    void TryReleaseDragon();
    engine::Routine ReleaseAfterPreDelay(std::vector<engine::Vector3> dashPath);
    void SpawnDragon(const std::vector<engine::Vector3>& dashPath);

    bool isDashing_ = false;
    bool isDragonSkillPending_ = false;
    int attackCount_ = 0;
};

}  // namespace game
