#pragma once
// 淤泥's mud on a road cell: each monster of its side whose collider enters or stays in the
// trigger area is slowed by slowPercent % for the rest of its life, once per monster and zone;
// nothing is ever restored. Made from the mud template, which carries the trigger and the body.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/TriggerHandler2D.h"

#include "game/match/GridFaction.h"

#include <vector>

namespace engine {
class Collider2D;
}

namespace game {

class Monster;

class MudZone : public engine::Component, public engine::TriggerHandler2D {
public:
    // The side whose monsters it slows and the percent, clamped to 0..100.
    void Init(GridFaction side, float percent);

    // The monsters this zone has slowed that still exist. A destroyed monster's entry reads as
    // empty and is dropped when the next one is added.
    const std::vector<engine::Ref<Monster>>& AffectedMonsters() const { return affectedMonsters; }

    float slowPercent = 10.0f;
    GridFaction targetFaction = GridFaction::Player;

protected:
    void OnTriggerEnter2D(engine::Collider2D* other) override { TrySlow(other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { TrySlow(other); }

private:
    void TrySlow(engine::Collider2D* other);
    bool HasAffected(const Monster* monster) const;

    std::vector<engine::Ref<Monster>> affectedMonsters;
};

}  // namespace game
