/*
 * Opens a chest once and pays one side after a delay. A tap and both claims lead to Open, which
 * locks the chest and starts OpenRoutine; the routine waits, pays and destroys the chest.
 */
#include "game/match/CoinChest.h"

#include "game/ai/GameAIController.h"
#include "game/match/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {

// The lid's shake while the chest opens.
constexpr float OPENING_PUNCH = 0.15f;

}  // namespace

void CoinChest::OnPointerClick(engine::PointerEventData& eventData) { ClaimForPlayer(); }

void CoinChest::ClaimForPlayer() { Open(false); }

void CoinChest::ClaimForAI() { Open(true); }

void CoinChest::Open(bool forAI) {
    if (isOpening) return;
    // Set before the delay starts, so a second claim during the wait, from either side, returns
    // above and pays nothing.
    isOpening = true;
    // No second tap reaches it.
    for (engine::Collider2D* collider : GetComponentsInChildren<engine::Collider2D>(true)) collider->SetEnabled(false);
    engine::Tween::PunchScale(transform(), engine::Vector3(OPENING_PUNCH, OPENING_PUNCH, 0.0f), openDelay)
        .SetLink(gameObject());
    StartRoutine(OpenRoutine(forAI));
}

engine::Routine CoinChest::OpenRoutine(bool forAI) {
    co_await engine::WaitSeconds(openDelay);
    if (forAI) {
        if (GameAIController* ai = engine::FindObjectOfType<GameAIController>()) ai->AddAICoin(coinReward);
    } else if (GameManager* manager = GameManager::Instance()) {
        // The text takes its place from the chest, so it has to come before the chest is
        // destroyed.
        manager->ShowCoinPopup(transform()->position(), coinReward);
        manager->AddCoin(coinReward);
    }
    // Reached even when there was nobody to pay.
    engine::Object::Destroy(gameObject());
}

}  // namespace game
