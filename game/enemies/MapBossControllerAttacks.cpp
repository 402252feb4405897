// The boss skills that strike the basic soldiers of the boss's side: the stun around the boss
// (高继能), the dart that costs the strongest soldier a level (陈桐), and the seal needle and the
// sword qi that seal the strongest and the nearest soldier (余化).

#include "game/enemies/MapBossController.h"

#include "game/enemies/BossDartProjectile.h"
#include "game/enemies/BossSealNeedleProjectile.h"
#include "game/enemies/MapBossConfig.h"
#include "game/enemies/Monster.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/Dao.h"
#include "game/heroes/Gong.h"
#include "game/heroes/Qi.h"
#include "game/heroes/Qiang.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Routine.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The z difference is left out: (0, 0, 5) and (3, 4, 0) are 5 apart.
float PlanarDistance(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A null unit fails all four casts and gives false; a class derived from one of the four counts as
// that soldier.
bool IsBasicSoldier(const CommonCharacter* unit) {
    return dynamic_cast<const Gong*>(unit) != nullptr || dynamic_cast<const Qi*>(unit) != nullptr ||
           dynamic_cast<const Dao*>(unit) != nullptr || dynamic_cast<const Qiang*>(unit) != nullptr;
}

// One of the units at random; nullptr for none.
CommonCharacter* PickAtRandom(const MapBossController::List<CommonCharacter*>& units) {
    // This has to come before the clamp: with no units its upper bound would be -1, below the
    // lower bound of 0, which std::clamp does not allow.
    if (units.empty()) return nullptr;
    const int index = engine::Random::Range(0, static_cast<int>(units.size()));
    // The clamp keeps the index on the list whatever the draw gives: with three units it stays
    // within 0 to 2.
    return units[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(units.size()) - 1))];
}

}  // namespace

// Read from the monster at each call rather than stored; once the monster is gone the answer falls
// back to Player.
GridFaction MapBossController::Side() const {
    const Monster* monster = monster_.get();
    return monster != nullptr ? monster->Faction : GridFaction::Player;
}

// -- targets --

const MapBossController::List<CommonCharacter*>& MapBossController::SoldiersWithin(float radius) {
    // The result is a reference to this member list, which the next call and StunNearbySoldiers
    // both refill, so a caller must be done with it before either runs. The finders gather their
    // own picks in candidateScratch_ for that reason.
    ReserveOnFirstUse(soldierScratch_);
    soldierScratch_.clear();
    const GridFaction side = Side();
    const engine::Vector3 bossPosition = transform()->position();
    engine::World* world = engine::World::Current();
    // Without a world the list is empty, and the finders then return nullptr.
    if (world == nullptr) return soldierScratch_;
    // FindObjectsOfType's walk (active units in creation order) without its list.
    for (engine::Component* component : world->AllComponents()) {
        if (component == nullptr || !component->IsAlive() || !component->gameObject()->activeInHierarchy()) continue;
        // A plain cast: the engine's remembered casts would learn every class of the world here.
        auto* unit = dynamic_cast<CommonCharacter*>(component);
        if (unit == nullptr) continue;
        if (unit->Faction != side || !IsBasicSoldier(unit) || !unit->IsPlacedOnMap()) continue;
        // A soldier exactly at the radius counts. The distance is taken from the unit's own
        // transform, whereas the stun measures from the cell's anchor.
        if (PlanarDistance(unit->transform()->position(), bossPosition) <= radius) soldierScratch_.push_back(unit);
    }
    return soldierScratch_;
}

// Finds the top level and its ties in one pass: levels 2, 3, 1, 3 first keep the 2, drop it for
// the first 3, skip the 1 and add the second 3, so the draw is between the two 3s.
CommonCharacter* MapBossController::FindHighestLevelSoldier(float radius) {
    ReserveOnFirstUse(candidateScratch_);
    candidateScratch_.clear();
    int highest = 0;
    // SoldiersWithin runs once for the whole loop and fills the other scratch list, so clearing
    // the candidates does not disturb the walk.
    for (CommonCharacter* unit : SoldiersWithin(radius)) {
        if (unit->level > highest) {
            highest = unit->level;
            candidateScratch_.clear();
        }
        if (unit->level == highest) candidateScratch_.push_back(unit);
    }
    return PickAtRandom(candidateScratch_);
}

CommonCharacter* MapBossController::FindHighestLevelSoldierInDartRange() {
    if (!definition_) return nullptr;
    ReserveOnFirstUse(candidateScratch_);
    candidateScratch_.clear();
    // Starting at 1 matches the skip below: the first soldier of level 2 or more always raises it.
    // If all are level 1, the list stays empty and the result is nullptr.
    int highest = 1;
    for (CommonCharacter* unit : SoldiersWithin(definition_->dartRadius)) {
        // A level-1 soldier has no level to lose.
        if (unit->level <= 1) continue;
        if (unit->level > highest) {
            highest = unit->level;
            candidateScratch_.clear();
        }
        if (unit->level == highest) candidateScratch_.push_back(unit);
    }
    return PickAtRandom(candidateScratch_);
}

CommonCharacter* MapBossController::FindNearestSoldier(float radius) {
    const engine::Vector3 bossPosition = transform()->position();
    CommonCharacter* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (CommonCharacter* unit : SoldiersWithin(radius)) {
        const float distance = PlanarDistance(unit->transform()->position(), bossPosition);
        // The null test lets the first soldier in although nearestDistance starts at 0; the strict
        // comparison then keeps the earlier one on a tie.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = unit;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// -- stun --

bool MapBossController::StunNearbySoldiers() {
    if (!definition_) return false;
    const GridMap* board = engine::FindObjectOfType<GridMap>();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr) {
        engine::Log::Warning("[高继能] 未找到地图，无法判定眩晕目标。", this);
        return false;
    }
    const GridFaction side = Side();
    const engine::Vector3 bossPosition = transform()->position();
    ReserveOnFirstUse(soldierScratch_);
    soldierScratch_.clear();
    // The stun walks the board's cells instead of using SoldiersWithin, because that list holds
    // just the four soldier classes.
    for (int x = 0; x < map->Width(); ++x) {
        for (int y = 0; y < map->Height(); ++y) {
            const GridCell* cell = board->GetCellView(x, y);
            if (cell == nullptr || cell->CellData().Faction != side) continue;
            // Coin producers are CommonCharacters too, and are stunned like soldiers.
            auto* unit = dynamic_cast<CommonCharacter*>(cell->CurrentItem());
            // An empty cell gives a null item, which the cast passes on as null. The anchor is
            // checked here because the distance below reads it.
            if (unit == nullptr || !unit->IsPlacedOnMap() || cell->Anchor() == nullptr) continue;
            if (PlanarDistance(cell->Anchor()->position(), bossPosition) <= definition_->stunRadius) {
                soldierScratch_.push_back(unit);
            }
        }
    }
    // A cast that hits nobody returns before the feedback, so the boss neither plays its attack
    // nor makes a sound.
    if (soldierScratch_.empty()) {
        if (engine::Log::InfoEnabled()) {
            engine::Log::Info(engine::Format("[高继能] 眩晕检查完成，范围 {0} 格内没有 {1} 方小兵。",
                                             definition_->stunRadius, GridFactionName(side)),
                              this);
        }
        return false;
    }
    // The stuns start after the scan has ended, so the whole target list is settled before the
    // first unit is affected.
    for (CommonCharacter* unit : soldierScratch_) unit->StunAttack(definition_->stunDuration);
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(engine::Format("[高继能] 已眩晕 {0} 方 {1} 个小兵，持续 {2} 秒。", GridFactionName(side),
                                         static_cast<int>(soldierScratch_.size()), definition_->stunDuration),
                          this);
    }
    PlaySkillCastFeedback();
    return true;
}

// The co_return makes this a coroutine, the form the skill table needs; the stun itself finishes
// without waiting.
engine::Routine MapBossController::StunCast() {
    StunNearbySoldiers();
    co_return;
}

// -- dart --

engine::Routine MapBossController::DartCast() {
    // The finder also returns nullptr without a definition, so the reads of definition_ that
    // follow depend on this early exit.
    CommonCharacter* found = FindHighestLevelSoldierInDartRange();
    if (found == nullptr) co_return;
    // Held weakly from the cast to the launch: the soldier may be sold or merged meanwhile.
    const engine::Ref<CommonCharacter> target(found);
    // The feedback comes before the delay, so the attack shows even if the dart is then not
    // launched.
    PlaySkillCastFeedback();
    if (definition_->dartLaunchDelay > 0.0f) co_await engine::WaitSeconds(definition_->dartLaunchDelay);
    CommonCharacter* soldier = target.get();
    // Conditions are checked again after the wait: a soldier that fell from level 2 to 1 meanwhile
    // gets no dart. No other target is chosen, and the radius is not measured again.
    if (soldier == nullptr || soldier->IsPendingDestroy() || soldier->level <= 1) co_return;
    // The boss's position is read after the delay, so the dart starts from where the boss has
    // walked to by then.
    if (BossDartProjectile* dart =
            BossDartProjectile::Launch(transform()->position(), soldier, definition_->dartProjectileSpeed, nullptr)) {
        dart->downgradeOnHit = target;
    }
}

// -- seal needle and sword qi --

engine::Routine MapBossController::SealNeedleCast() {
    // Unlike the dart, the needle may pick a level-1 soldier.
    CommonCharacter* target = FindHighestLevelSoldier(definition_->sealNeedleRadius);
    if (target == nullptr) co_return;
    PlaySkillCastFeedback();
    // The projectile outlives the boss: its hit keeps its own copy of what it needs.
    BossSealNeedleProjectile::Launch(transform()->position(), target, definition_->sealNeedleProjectileSpeed,
                                     sealNeedlePrefab,
                                     [soldier = engine::Ref<CommonCharacter>(target), seal = sealEffectPrefab] {
                                         // The weak reference is empty if the soldier vanished
                                         // during the flight, and the hit then seals nobody.
                                         if (CommonCharacter* hit = soldier.get()) hit->SealAttack(seal);
                                     });
}

// Uses the needle's projectile with the nearest soldier as target, and takes both the projectile
// and seal visuals from the definition instead of the controller's own fields.
engine::Routine MapBossController::SwordQiCast() {
    CommonCharacter* target = FindNearestSoldier(definition_->swordQiRadius);
    if (target == nullptr) co_return;
    PlaySkillCastFeedback();
    BossSealNeedleProjectile::Launch(transform()->position(), target, definition_->swordQiProjectileSpeed,
                                     definition_->swordQiPrefab,
                                     [soldier = engine::Ref<CommonCharacter>(target),
                                      seal = definition_->swordQiSealEffectPrefab] {
                                         if (CommonCharacter* hit = soldier.get()) hit->SealAttack(seal);
                                     });
}

}  // namespace game
