#pragma once
// The bookkeeping of a stun zone (TuoTaTianWang's zone, the pagoda's): which monster colliders are
// inside, how many of each monster, and which monsters hold the zone's untimed stun layer.
//
// A collider that enters or stays is counted once while it is inside. Its monster (found on the
// collider or its parents, of the zone's side) is stunned when its first collider is counted; a
// monster that refuses the stun (dead, or stunned by something else) is not counted and is asked
// again at its next stay, so it is stunned as soon as it can be while it stays inside. When its
// last counted collider leaves, the monster loses one stun layer; ReleaseAll, when the zone goes,
// takes one layer from every monster the zone still holds.

#include "game/match/GridFaction.h"

#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Collider2D;
}

namespace game {

class Monster;

class StunZoneContacts {
public:
    // Enter and stay: counts the collider (see above); nothing for a collider already counted.
    void Register(engine::Collider2D* other, GridFaction zoneSide);
    // Exit: nothing for a collider not counted.
    void Unregister(engine::Collider2D* other);
    // Removes one stun layer from each held monster that still exists and forgets everything.
    void ReleaseAll();

    // The monsters holding the zone's stun, in the order they were stunned.
    const std::vector<engine::Ref<Monster>>& AffectedMonsters() const { return affectedMonsters_; }
    // How many colliders of the monster are counted inside; 0 when none.
    int ContactCount(const Monster* monster) const;
    bool IsHolding(const Monster* monster) const;

private:
    struct Contact {
        engine::Ref<engine::Collider2D> collider;
        engine::Ref<Monster> monster;
    };
    struct MonsterCount {
        engine::Ref<Monster> monster;
        int count = 0;
    };

    MonsterCount* FindCount(const engine::Ref<Monster>& monster);
    bool IsCounted(const engine::Ref<engine::Collider2D>& collider) const;

    std::vector<Contact> contacts_;                    // the counted colliders
    std::vector<MonsterCount> contactCounts_;
    std::vector<engine::Ref<Monster>> affectedMonsters_;
};

}  // namespace game
