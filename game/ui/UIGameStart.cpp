#include "game/ui/UIGameStart.h"

#include "game/scenes/KORMScene.h"

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"

namespace game {

void UIGameStart::OnEnable() {
    if (startButton) startButton->onClick.Add(this, &UIGameStart::OnStartClicked);
}

void UIGameStart::OnDisable() {
    if (startButton) startButton->onClick.Remove(this, &UIGameStart::OnStartClicked);
}

// One click loads the scene once; the page goes with the scene it lies on.
void UIGameStart::OnStartClicked() {
    if (startButton) startButton->SetInteractable(false);
    if (!engine::SceneManager::LoadScene(KORMScene::Name) && startButton) startButton->SetInteractable(true);
}

}  // namespace game
