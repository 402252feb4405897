#pragma once
// The ink's slow zone: for zoneDuration seconds its trigger area slows each monster of its side
// that enters it, once per monster, by slowPercent % for slowDuration seconds. The restore is
// timed on the monster itself, so it comes also after the zone is gone, and undoes exactly the
// slow that took effect. Made by 砚台 from its template, which carries the trigger and the body.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/time/Routine.h"

#include "game/match/GridFaction.h"

#include <vector>

namespace engine {
class Collider2D;
}

namespace game {

class Monster;

class SlowZone : public engine::Component, public engine::TriggerHandler2D {
public:
    // Arms a zone just made: percent clamped to 0..100, durations floored at 0; the zone goes
    // after zoneDuration seconds of match time.
    void Init(GridFaction side, float percent, float zoneSeconds, float slowSeconds);

    GridFaction OwnerFaction() const { return ownerFaction; }
    float SlowPercent() const { return slowPercent; }
    float ZoneDuration() const { return zoneDuration; }
    float SlowDuration() const { return slowDuration; }
    // The monsters this zone has slowed, destroyed ones included; never emptied.
    const std::vector<engine::Ref<Monster>>& AffectedMonsters() const { return affectedMonsters; }

protected:
    void OnTriggerEnter2D(engine::Collider2D* other) override { TrySlow(other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { TrySlow(other); }

private:
    void TrySlow(engine::Collider2D* other);
    bool HasAffected(const Monster* monster) const;
    // Runs on the monster: waits, then multiplies its speed back by restoreFactor.
    static engine::Routine RestoreAfter(engine::Ref<Monster> monster, float seconds, float restoreFactor);

    float slowPercent = 10.0f;
    float zoneDuration = 5.0f;
    float slowDuration = 3.0f;
    GridFaction ownerFaction = GridFaction::Player;
    std::vector<engine::Ref<Monster>> affectedMonsters;
};

}  // namespace game
