/*
 * Gives the HUD tests a running battle scene and a way to swap the player's props. Setup loads the
 * scene and takes the manager and HUD from it; LoadProps then rewrites library and loadout
 * together and has the manager reload. The test props write what the HUD asks of them to one
 * shared call log, which is cleared around every test.
 */
#include "HudTestSupport.h"

#include "game/GameContent.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/match/GameManager.h"
#include "game/props/ItemLibrarySO.h"
#include "game/scenes/KORMScene.h"
#include "game/ui/GameInUI.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace hudtest {

// A function-local static, so all props in the process share one list and tests must not rely on
// entries from an earlier test.
std::vector<std::string>& PropCalls() {
    static std::vector<std::string> calls;
    return calls;
}

bool HudActiveProp::TryGetDragTargetCharacter(engine::Vector2 screenPosition, game::CommonAndHeChengBase*& unit) {
    unit = targetAt ? targetAt(screenPosition) : nullptr;
    return unit != nullptr;
}

// Uses the same lookup as the drag target, so guide and target agree. When no unit is found,
// worldPoint is left untouched.
bool HudActiveProp::TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint) {
    game::CommonAndHeChengBase* unit = nullptr;
    if (!TryGetDragTargetCharacter(screenPosition, unit)) return false;
    worldPoint = unit->transform()->position();
    return true;
}

// Coordinates are written without decimals, so a drop at (120, 340) ends in "120 340".
void HudActiveProp::OnItemDragEnd(engine::Vector2 position) {
    PropCalls().push_back(engine::Format("drop {0} {1:0} {2:0}", itemId, position.x, position.y));
}

void HudTest::SetUp() {
    EngineTest::SetUp();
    PropCalls().clear();
    game::RegisterGameContent();
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    // The frame after loading lets the scene's objects start before the manager and HUD are
    // fetched.
    StepFrames(1);
    manager = game::GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->GameInUI);
    hud = manager->GameInUI.get();
    library = std::make_shared<game::ItemLibrarySO>();
}

void HudTest::TearDown() {
    PropCalls().clear();
    EngineTest::TearDown();
}

// Ids must be unique across both lists, since the loadout names props by id only. The dictionary
// is refreshed before the manager reloads, because the reload looks the ids up in the library.
void HudTest::LoadProps(const std::vector<std::shared_ptr<game::ItemBase>>& active,
                        const std::vector<std::shared_ptr<game::ItemBase>>& passive) {
    game::PlayerGameInDataSO* loadout = game::PlayerGameInDataSO::Instance();
    loadout->activeItemIds.clear();
    loadout->passiveItemIds.clear();
    library->items.clear();
    for (const auto& item : active) {
        library->items.push_back(item);
        loadout->activeItemIds.push_back(item->itemId);
    }
    for (const auto& item : passive) {
        library->items.push_back(item);
        loadout->passiveItemIds.push_back(item->itemId);
    }
    library->RefreshDict();
    manager->itemLibrary = library;
    manager->LoadPlayerItems();
    StepFrames(1);   // the rows' layout places the buttons
}

// Averages two opposite corners, so the result does not depend on the pivot. The cast is
// unchecked: pass only transforms that are RectTransforms.
engine::Vector2 HudTest::ScreenCentre(const engine::Transform* transform) {
    engine::Vector3 corners[4];
    static_cast<const engine::RectTransform*>(transform)->GetWorldCorners(corners);
    const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    return {centre.x, centre.y};
}

void HudTest::Tap(engine::Vector2 screen) {
    Press(screen);
    Release(screen);
}

}  // namespace hudtest
