#pragma once
// Shared by the HUD tests: the battle scene as the game builds it, with a test loadout of props
// that record what the HUD asks of them, and screen points of HUD elements.

#include "game/props/ActiveItemBase.h"
#include "game/props/PassiveItemBase.h"

#include "tests/support/EngineFixture.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Transform;
}

namespace game {
class CommonAndHeChengBase;
class GameInUI;
class GameManager;
class ItemLibrarySO;
}  // namespace game

namespace hudtest {

// Every call the HUD makes on a test prop, as "click", "drag", "drop".
std::vector<std::string>& PropCalls();

class HudActiveProp : public engine::ConfigAssetBase<HudActiveProp, game::ActiveItemBase> {
public:
    std::string DragVisualTemplate() const override { return visualTemplate; }
    bool TryGetDragTargetCharacter(engine::Vector2 screenPosition, game::CommonAndHeChengBase*& unit) override;
    bool TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint) override;
    std::vector<std::pair<int, int>> GetDragPreviewPositions() override { return previewCells; }

    std::string visualTemplate;
    std::vector<std::pair<int, int>> previewCells;
    // The unit the prop accepts at a screen point; none when unset.
    std::function<game::CommonAndHeChengBase*(engine::Vector2)> targetAt;

protected:
    void OnActivate() override {}
    void OnItemClick(engine::Vector2) override { PropCalls().push_back("click " + itemId); }
    void OnItemDrag(engine::Vector2) override { PropCalls().push_back("drag " + itemId); }
    void OnItemDragEnd(engine::Vector2 position) override;
};

class HudPassiveProp : public engine::ConfigAssetBase<HudPassiveProp, game::PassiveItemBase> {};

template <class T>
std::shared_ptr<T> Prop(const std::string& id, game::ItemQuality quality, float cooldown, const std::string& icon = {}) {
    auto prop = std::make_shared<T>();
    prop->itemId = id;
    prop->itemName = id;
    prop->itemDescription = id + "的说明";
    prop->quality = quality;
    prop->cooldownDuration = cooldown;
    prop->icon = icon;
    return prop;
}

class HudTest : public testsupport::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the props in the library and the loadout, reloads the player's props and steps a frame.
    void LoadProps(const std::vector<std::shared_ptr<game::ItemBase>>& active,
                   const std::vector<std::shared_ptr<game::ItemBase>>& passive);
    // The centre of a UI element in screen pixels.
    static engine::Vector2 ScreenCentre(const engine::Transform* transform);
    void Tap(engine::Vector2 screen);

    game::GameManager* manager = nullptr;
    game::GameInUI* hud = nullptr;
    std::shared_ptr<game::ItemLibrarySO> library;
};

}  // namespace hudtest
