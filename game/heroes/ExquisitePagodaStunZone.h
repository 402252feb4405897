#pragma once
// The pagoda of 玲珑宝塔: a trigger area that holds every monster of its side inside it stunned
// (an untimed stun layer) until the monster leaves, dies or the pagoda goes after its duration. It
// damages nothing. Initialize counts what already overlaps it; the contact counting lives in
// StunZoneContacts.

#include "game/heroes/StunZoneContacts.h"
#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/time/Routine.h"

#include <vector>

namespace engine {
class Collider2D;
}

namespace game {

class ExquisitePagodaStunZone : public engine::Component, public engine::TriggerHandler2D {
public:
    // Duration at least 0.01 s, radius at least 0 (a circle collider takes it). Registers the
    // colliders that overlap a circle of that radius at once and starts the lifetime.
    void Initialize(GridFaction faction, float duration, float radius);
    // Counts a collider of a monster of the zone's side (see StunZoneContacts).
    void RegisterMonster(engine::Collider2D* other);

    GridFaction OwnerFaction() const { return ownerFaction_; }
    engine::Collider2D* StunCollider() const { return stunCollider_.get(); }
    const StunZoneContacts& Contacts() const { return contacts_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override { RegisterMonster(other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { RegisterMonster(other); }
    void OnTriggerExit2D(engine::Collider2D* other) override;

private:
    engine::Routine LifetimeRoutine(float duration);

    GridFaction ownerFaction_ = GridFaction::Player;
    engine::Ref<engine::Collider2D> stunCollider_;
    StunZoneContacts contacts_;
    std::vector<engine::Collider2D*> overlapScratch_;
};

}  // namespace game
