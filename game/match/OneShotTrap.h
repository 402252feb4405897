#pragma once
// What the land mine and the meteor share: a 2D trigger that waits for the first monster of its
// owner's side, then hits every such monster still touching it once, after damageDelay seconds,
// and destroys itself. Contacts are counted per collider: a monster touching with two colliders
// stays listed until both have left. Monsters that leave before the hit are spared, those that
// join meanwhile are hit. All delays run in scaled time.

#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/time/Routine.h"

#include <utility>
#include <vector>

namespace game {

class Monster;

class OneShotTrap : public engine::Component, public engine::TriggerHandler2D {
public:
    int damage = 5;              // dealt to each monster in range, with no killer
    float damageDelay = 0.3f;    // seconds from the first contact to the hit
    float destroyDelay = 0.5f;   // seconds from the hit to the trap's end, at least

    GridFaction OwnerFaction() const { return ownerFaction_; }
    bool HasTriggered() const { return hasTriggered_; }
    // The listed monsters with their contact counts, first contact first; gone ones read empty.
    const std::vector<std::pair<engine::Ref<Monster>, int>>& MonstersInRange() const { return monstersInRange_; }
    // The monster's contact count; 0 when it is not listed.
    int ContactCount(const Monster* monster) const;

protected:
    void SetOwnerFaction(GridFaction faction) { ownerFaction_ = faction; }
    // The hit's show, played as the damage lands; returns how long it lasts (0 for none).
    virtual float PlayHitShow() { return 0.0f; }

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

private:
    engine::Routine ExplosionRoutine();
    std::vector<std::pair<engine::Ref<Monster>, int>>::iterator Find(const Monster* monster);

    std::vector<std::pair<engine::Ref<Monster>, int>> monstersInRange_;
    GridFaction ownerFaction_ = GridFaction::Player;
    bool hasTriggered_ = false;
};

}  // namespace game
