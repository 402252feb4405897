#pragma once
// The test prop: a click activates it (with its cooldown) and the AI may always use it; it only
// writes log lines. Registered as an item type for tools and tests, never shipped in the library.

#include "game/props/ActiveItemBase.h"

namespace game {

class ActiveItemTest : public engine::ConfigAssetBase<ActiveItemTest, ActiveItemBase> {
public:
    static constexpr const char* TypeName = "ActiveItemTest";

protected:
    void OnActivate() override;
    bool OnAIUse() override;
    void OnItemClick(engine::Vector2 screenPosition) override;
};

}  // namespace game
