#include "game/ui/GameInUI.h"

#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"

#include "engine/core/Format.h"
#include "engine/ui/Text.h"

namespace game {

void GameInUI::Awake() { EventCenter::Instance()->AddEventListener(GameEvent::波次变化, this, &GameInUI::OnWaveChanged); }

// The hub outlives the scene.
void GameInUI::OnDestroy() {
    if (EventCenter* hub = EventCenter::Instance()) hub->RemoveEventListener(GameEvent::波次变化, this, &GameInUI::OnWaveChanged);
}

void GameInUI::OnWaveChanged() {
    const GameManager* manager = GameManager::Instance();
    if (!waveText || manager == nullptr) return;
    waveText->SetText(engine::Format("第{0}波", manager->currentWave));
}

}  // namespace game
