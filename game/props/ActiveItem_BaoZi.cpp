/*
 * Gates the gamble by two values set in OnInitialized: the uses left and the end of the initial
 * wait. The player's drop reaches Eat through OnItemDragEnd and IsPointerOnHero, the AI's use
 * through CanAIUseInternal and OnAIUse. Eat spends the use and rolls for both sides. Only the AI's
 * path ends in a cooldown, which ActiveItemBase::AIUse starts when OnAIUse returns true.
 */
#include "game/props/ActiveItem_BaoZi.h"

#include "game/match/ADouController.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/props/PropTargeting.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

// The AI eats only while its hero is below the hearts it starts with.
constexpr int AI_HEART_THRESHOLD = 3;

ADouController* PlayerHero() {
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->ADou() : nullptr;
}

ADouController* EnemyHero() {
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->EnemyADou() : nullptr;
}

}  // namespace

void ActiveItem_BaoZi::Read(const nlohmann::json& j) {
    ActiveItemBase::Read(j);
    engine::json::Read(j, "healChancePercent", healChancePercent);
    engine::json::Read(j, "maxUseCount", maxUseCount);
    engine::json::Read(j, "initialCooldownDuration", initialCooldownDuration);
}

// Turns the authored values into this copy's running state. Until it has run, remainingUseCount is
// 0 and IsReadyToEat refuses.
void ActiveItem_BaoZi::OnInitialized() {
    remainingUseCount = maxUseCount;
    initialCooldownEndTime = engine::Time::time() + initialCooldownDuration;
}

bool ActiveItem_BaoZi::IsInitialCoolingDown() const { return engine::Time::time() < initialCooldownEndTime; }

float ActiveItem_BaoZi::CooldownProgress() const {
    if (remainingUseCount <= 0) return 0.0f;
    if (!IsInitialCoolingDown() || initialCooldownDuration <= 0.0f) return 1.0f;
    // With a wait of 60 seconds and 15 left this gives 1 - 15 / 60 = 0.75. The cooldown that
    // follows an AI use is not part of the value.
    return std::clamp(1.0f - (initialCooldownEndTime - engine::Time::time()) / initialCooldownDuration, 0.0f, 1.0f);
}

// On the hero's own colliders, or on the board cell the hero stands on.
bool ActiveItem_BaoZi::IsPointerOnHero(engine::Vector2 screenPosition, const ADouController* hero) {
    engine::Vector3 world;
    if (hero == nullptr || hero->IsDead() || !PropTargeting::ScreenToWorld(screenPosition, world)) return false;
    // The buffer is a member shared by all pointer tests, so hits from the previous one are
    // dropped first.
    overlapResults.clear();
    engine::Physics2D::OverlapPointAll({world.x, world.y}, overlapResults);
    for (const engine::Collider2D* collider : overlapResults) {
        // The search climbs to the parents, so a collider on a child object of the hero counts.
        // Comparing with hero keeps the other side's hero from matching.
        if (collider->gameObject()->GetComponentInParent<ADouController>(true) == hero) return true;
    }
    // A hero without a grid coordinate can be hit only by its colliders, since there is no cell to
    // compare with.
    if (!hero->HasGridCoordinate()) return false;
    const GridMap* board = engine::FindObjectOfType<GridMap>();
    const GridCell* cell = board != nullptr ? board->GetCellAtWorldPosition(world) : nullptr;
    return cell != nullptr && GridPoint(cell->x(), cell->y()) == hero->CurrentGridCoordinate();
}

bool ActiveItem_BaoZi::TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint) {
    worldPoint = engine::Vector3::zero();
    ADouController* hero = PlayerHero();
    if (!IsReadyToEat() || !IsPointerOnHero(screenPosition, hero)) return false;
    worldPoint = hero->transform()->position();
    // The guide point lies at depth 0, whatever depth the hero is drawn at.
    worldPoint.z = 0.0f;
    return true;
}

bool ActiveItem_BaoZi::Eat(ADouController* hero) {
    if (hero == nullptr || hero->IsDead() || remainingUseCount <= 0) return false;
    // The use is spent before the roll, so a lost heart costs a use just as a gained one does.
    --remainingUseCount;
    // At 55 a roll of 54.9 heals and a roll of 55 hurts. At 0 the bun never heals, because no roll
    // lies below it.
    if (engine::Random::Range(0.0f, 100.0f) < healChancePercent) {
        hero->AddHealth(1);
        engine::Log::Info(engine::Format("[包子] 成功：阿斗恢复 1 点生命，剩余次数 {0}/{1}。", remainingUseCount, maxUseCount));
    } else {
        hero->TakeDamage(1);
        engine::Log::Info(engine::Format("[包子] 失败：阿斗失去 1 点生命，剩余次数 {0}/{1}。", remainingUseCount, maxUseCount));
    }
    return true;
}

// Between the player's uses only the initial cooldown and the use count hold the bun back.
void ActiveItem_BaoZi::OnItemDragEnd(engine::Vector2 screenPosition) {
    if (OwnerFaction() != GridFaction::Player || !IsReadyToEat()) return;
    ADouController* hero = PlayerHero();
    if (IsPointerOnHero(screenPosition, hero)) Eat(hero);
}

bool ActiveItem_BaoZi::CanAIUseInternal() {
    const ADouController* hero = EnemyHero();
    // A hero with 2 hearts qualifies and one with 3 does not.
    return IsReadyToEat() && hero != nullptr && !hero->IsDead() && hero->CurrentHealth() < AI_HEART_THRESHOLD;
}

// The test is repeated so that the hero's state at the moment of use decides. A false result makes
// AIUse skip both the cooldown and the tip.
bool ActiveItem_BaoZi::OnAIUse() { return CanAIUseInternal() && Eat(EnemyHero()); }

}  // namespace game
