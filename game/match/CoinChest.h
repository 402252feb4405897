#pragma once
// The coin chest a golden shovel leaves on the cell it dug: a tap opens it for the player, the AI's
// opens by itself. Opening switches its colliders off, pays coinReward after openDelay seconds of
// scaled time and destroys the chest; a chest opens once.

#include "engine/core/Component.h"
#include "engine/input/EventInterfaces.h"
#include "engine/time/Routine.h"

namespace game {

class CoinChest : public engine::Component, public engine::IPointerClickHandler {
public:
    int coinReward = 10;
    float openDelay = 1.0f;   // seconds from the start of opening to the payment

    int CoinReward() const { return coinReward; }
    bool IsOpening() const { return isOpening; }

    // A tap opens it for the player.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    // Pays the match manager's coin, with a coin text; nothing is paid without a match manager.
    void ClaimForPlayer();
    // Pays the scene's AI opponent; nothing is paid without one.
    void ClaimForAI();

private:
    // Ignored once opening.
    void Open(bool forAI);
    engine::Routine OpenRoutine(bool forAI);

    bool isOpening = false;
};

}  // namespace game
