#pragma once
// The result page of a match, in two variants (UIGameVictory, UIGameFail) that differ only in
// `victory`. It opens when the match ends and lives in the battle scene.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class UIGameResult : public PageBase {
public:
    bool IsVictory() const { return victory; }

    void Open() override;
    void Open(int para) override;

    engine::Ref<engine::Text> titleText;   // "胜利" or "失败"

protected:
    bool victory = false;
};

}  // namespace game
