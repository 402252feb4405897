/*
 * Three lists are kept in step: one entry per counted collider, one tally per monster with a
 * counted collider, and the monsters that are owed a layer removal in stun order. Register fills
 * them, Unregister takes back one collider, and ReleaseAll empties them. A monster enters the
 * tally and the affected list together and leaves them together, so each AddStunLayer that
 * succeeds is matched by one RemoveStunLayer, however many colliders the monster has.
 */
#include "game/heroes/StunZoneContacts.h"

#include "game/enemies/Monster.h"

#include "engine/physics/Collider2D.h"

#include <algorithm>

namespace game {

void StunZoneContacts::Register(engine::Collider2D* other, GridFaction zoneSide) {
    if (other == nullptr) return;
    const engine::Ref<engine::Collider2D> collider(other);
    // Stay events repeat for a collider that is already inside; without this check the tally would
    // grow with each one and a single exit could no longer bring it to zero.
    if (IsCounted(collider)) return;
    Monster* monster = other->GetComponentInParent<Monster>();
    if (monster == nullptr || monster->Faction != zoneSide) return;
    const engine::Ref<Monster> monsterRef(monster);
    // Two colliders of one monster take the tally from 1 to 2 while AddStunLayer runs once, for
    // the first.
    if (MonsterCount* held = FindCount(monsterRef)) {
        contacts_.push_back({collider, monsterRef});
        ++held->count;
        return;
    }
    // The stun is requested before any list changes, so a refusal leaves nothing to undo.
    if (!monster->AddStunLayer()) return;
    contacts_.push_back({collider, monsterRef});
    contactCounts_.push_back({monsterRef, 1});
    affectedMonsters_.push_back(monsterRef);
}

void StunZoneContacts::Unregister(engine::Collider2D* other) {
    if (other == nullptr) return;
    const engine::Ref<engine::Collider2D> collider(other);
    const auto contact = std::find_if(contacts_.begin(), contacts_.end(),
                                      [&collider](const Contact& entry) { return entry.collider == collider; });
    if (contact == contacts_.end()) return;
    // Copied before the erase, which invalidates the iterator. The stored monster is used rather
    // than a new parent lookup, so the exit matches its entry even if the hierarchy or the faction
    // has changed since.
    const engine::Ref<Monster> monster = contact->monster;
    contacts_.erase(contact);

    MonsterCount* held = FindCount(monster);
    // With two colliders counted, the first exit takes 2 to 1 and keeps the stun; the second falls
    // through and releases the monster.
    if (held != nullptr && held->count > 1) {
        --held->count;
        return;
    }
    std::erase_if(contactCounts_, [&monster](const MonsterCount& entry) { return entry.monster == monster; });
    const auto affected = std::find(affectedMonsters_.begin(), affectedMonsters_.end(), monster);
    if (affected == affectedMonsters_.end()) return;
    affectedMonsters_.erase(affected);
    // Comes after the lists are updated, so code run by the release already sees the monster as
    // not held. A monster that no longer exists only loses its entries.
    if (Monster* released = monster.get()) released->RemoveStunLayer();
}

void StunZoneContacts::ReleaseAll() {
    // Taken first: a released monster's handlers must not find the lists half cleared.
    const std::vector<engine::Ref<Monster>> held = std::move(affectedMonsters_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    affectedMonsters_.clear();
    contacts_.clear();
    contactCounts_.clear();
    for (const engine::Ref<Monster>& entry : held) {
        if (Monster* monster = entry.get()) monster->RemoveStunLayer();
    }
}

int StunZoneContacts::ContactCount(const Monster* monster) const {
    const auto it = std::find_if(contactCounts_.begin(), contactCounts_.end(),
                                 [monster](const MonsterCount& entry) { return entry.monster == monster; });
    return it != contactCounts_.end() ? it->count : 0;
}

bool StunZoneContacts::IsHolding(const Monster* monster) const {
    return std::any_of(affectedMonsters_.begin(), affectedMonsters_.end(),
                       [monster](const engine::Ref<Monster>& entry) { return entry == monster; });
}

// The result points into contactCounts_, so adding or erasing a tally can invalidate it; use it
// before either.
StunZoneContacts::MonsterCount* StunZoneContacts::FindCount(const engine::Ref<Monster>& monster) {
    const auto it = std::find_if(contactCounts_.begin(), contactCounts_.end(),
                                 [&monster](const MonsterCount& entry) { return entry.monster == monster; });
    return it != contactCounts_.end() ? &*it : nullptr;
}

bool StunZoneContacts::IsCounted(const engine::Ref<engine::Collider2D>& collider) const {
    return std::any_of(contacts_.begin(), contacts_.end(),
                       [&collider](const Contact& entry) { return entry.collider == collider; });
}

}  // namespace game
