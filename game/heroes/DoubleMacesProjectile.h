#pragma once
// The thrown mace of 双锏: it spins, flies to its first target and bounces between the monsters of
// its hero's side within the ricochet radius, preferring those not hit yet, then flies back to the
// hero (following it) and goes. Each landing deals the hero's damage against that monster at that
// moment and is reported to the hero's weapon. A mace whose hero is gone is destroyed.

#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <vector>

namespace game {

class Monster;
class YingLing;

class DoubleMacesProjectile : public engine::Component {
public:
    float rotationSpeed = 1080.0f;   // degrees per second about z

    // Speed at least 0.01, hits at least 1, radius at least 0; the mace starts at the hero.
    void Launch(YingLing* attackOwner, Monster* firstTarget, int ricochetCount, float ricochetRadius, float speed);

    // The nearest live monster of that side within radius of origin (board plane); the first found
    // wins ties; nullptr without a match.
    static Monster* FindNearestTarget(const engine::Vector3& origin, float radius, GridFaction faction);
    // Among the owner's side within radius of origin, currentTarget excluded: the nearest not hit
    // yet, else the nearest hit one, else currentTarget itself when it exists and is within radius.
    Monster* FindNextTarget(const engine::Vector3& origin, float radius, const std::vector<engine::Ref<Monster>>& hitTargets,
                            const Monster* currentTarget) const;
    // One frame's move toward the destination's plane position (keeping its depth) and spin.
    void MoveAndRotateTowards(const engine::Vector3& destination);

    YingLing* Owner() const { return owner_.get(); }
    float MoveSpeed() const { return moveSpeed_; }

private:
    engine::Routine Ricochet(engine::Ref<Monster> firstTarget, int hitCount, float radius);
    engine::Routine FlyToTarget(engine::Ref<Monster> target);
    engine::Routine FlyToPosition(engine::Vector3 destination, bool followOwner);
    void HitTarget(Monster& target);

    engine::Ref<YingLing> owner_;
    float moveSpeed_ = 0.0f;
    std::vector<engine::Ref<Monster>> hitTargets_;
};

}  // namespace game
