/*
 * A click goes through TriggerActivate and so respects the cooldown, while an AI use logs the
 * activation line and then its own.
 */
#include "game/props/ActiveItemTest.h"

#include "engine/core/Log.h"

namespace game {

void ActiveItemTest::OnActivate() { engine::Log::Info("主动道具测试：玩家释放"); }

bool ActiveItemTest::OnAIUse() {
    OnActivate();
    engine::Log::Info("主动道具测试：AI释放");
    return true;
}

void ActiveItemTest::OnItemClick(engine::Vector2 screenPosition) { TriggerActivate(); }

}  // namespace game
