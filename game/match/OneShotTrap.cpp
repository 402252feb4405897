/*
 * Tracks the monsters touching a trap and runs one delayed blast. The enter and exit handlers keep
 * monstersInRange_ current, and the first matching enter starts ExplosionRoutine, which reads the
 * list only after its delay. hasTriggered_ is never cleared, so a trap fires once.
 */
#include "game/match/OneShotTrap.h"

#include "game/enemies/Monster.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>

namespace game {

int OneShotTrap::ContactCount(const Monster* monster) const {
    for (const auto& [listed, count] : monstersInRange_) {
        // The null test matters because the entry of a destroyed monster also reads null and would
        // match.
        if (listed.get() == monster && monster != nullptr) return count;
    }
    return 0;
}

std::vector<std::pair<engine::Ref<Monster>, int>>::iterator OneShotTrap::Find(const Monster* monster) {
    return std::find_if(monstersInRange_.begin(), monstersInRange_.end(),
                        [monster](const auto& entry) { return entry.first.get() == monster; });
}

void OneShotTrap::OnTriggerEnter2D(engine::Collider2D* other) {
    Monster* monster = other != nullptr ? other->GetComponentInParent<Monster>() : nullptr;
    if (monster == nullptr || monster->Faction != ownerFaction_) return;
    // Entries of monsters gone meanwhile are dropped here, so the list stays short.
    std::erase_if(monstersInRange_, [](const auto& entry) { return !entry.first; });
    if (auto listed = Find(monster); listed != monstersInRange_.end()) {
        // A monster with two colliders counts 1, then 2; the first exit leaves 1 and the second
        // removes it.
        ++listed->second;
    } else {
        monstersInRange_.emplace_back(monster, 1);
    }
    // Tested after the contact is recorded, so monsters arriving during the delay are listed too.
    if (hasTriggered_) return;
    hasTriggered_ = true;
    StartRoutine(ExplosionRoutine());
}

void OneShotTrap::OnTriggerExit2D(engine::Collider2D* other) {
    const Monster* monster = other != nullptr ? other->GetComponentInParent<Monster>() : nullptr;
    // The side is not tested here, so a listed monster is still counted out if its side changed
    // while it was inside.
    if (monster == nullptr) return;
    auto listed = Find(monster);
    if (listed == monstersInRange_.end()) return;
    if (--listed->second <= 0) monstersInRange_.erase(listed);
}

engine::Routine OneShotTrap::ExplosionRoutine() {
    co_await engine::WaitSeconds(damageDelay);
    const float showSeconds = PlayHitShow();
    // A monster that dies of the hit may take others' entries with it (exits); hit a snapshot.
    std::vector<engine::Ref<Monster>> targets;
    targets.reserve(monstersInRange_.size());
    for (const auto& entry : monstersInRange_) targets.push_back(entry.first);
    for (const engine::Ref<Monster>& target : targets) {
        Monster* monster = target.get();
        // Both can change after the contact: an earlier hit in this loop may have destroyed the
        // monster, or its side may differ now.
        if (monster == nullptr || monster->Faction != ownerFaction_) continue;
        monster->TakeDamage(damage);
    }
    // A show of 0.8 s with a destroyDelay of 0.5 waits 0.8 s; without a show the wait is 0.5 s.
    co_await engine::WaitSeconds(std::max(showSeconds, destroyDelay));
    engine::Object::Destroy(gameObject());
}

}  // namespace game
