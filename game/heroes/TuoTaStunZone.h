#pragma once
// TuoTaTianWang's stun zone: a trigger area that holds every monster of its side inside it stunned
// (an untimed stun layer) until the monster leaves or the zone goes, stunDuration seconds after it
// became active. Init arms it: its collider (a trigger circle is added when it has none) is enabled
// at once, or after stunDelay seconds. The contact counting lives in StunZoneContacts.

#include "game/heroes/StunZoneContacts.h"
#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/time/Routine.h"

namespace engine {
class Collider2D;
}

namespace game {

class TuoTaStunZone : public engine::Component, public engine::TriggerHandler2D {
public:
    GridFaction ownerFaction = GridFaction::Player;   // the side whose monsters it stuns
    float stunDuration = 0.0f;                        // seconds active, so the longest stun
    float stunDelay = 0.0f;                           // seconds before it becomes active
    engine::Ref<engine::Collider2D> zoneCollider;

    // Durations below 0 count as 0; a circle collider takes the radius (at least 0).
    void Init(GridFaction side, float duration, float delay, float radius);

    const StunZoneContacts& Contacts() const { return contacts_; }

protected:
    void OnDestroy() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

private:
    engine::Routine Lifetime();

    StunZoneContacts contacts_;
};

}  // namespace game
