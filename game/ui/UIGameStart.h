#pragma once
// The start page after login. For now one button, "开始游戏", that loads the battle scene; the
// energy check, matching and the page's other buttons come with the full page.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace game {

class UIGameStart : public PageBase {
public:
    engine::Ref<engine::Button> startButton;   // "开始游戏"

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStartClicked();
};

}  // namespace game
