#pragma once
// The pause page of the match: opened by the HUD's pause button with time stopped, it lists the
// weapon loot each side has collected and offers surrender or going on. A press outside its panel
// (`weapon`) goes on as well. It keeps an age gate's hold: time starts again only while the
// platform allows play.

#include "game/match/GridFaction.h"
#include "game/ui/PageBase.h"

#include "engine/core/Object.h"
#include "engine/input/EventData.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace game {

class UIPauseLootList;
class WeaponItemBase;

class UIPause : public PageBase {
public:
    // Time runs again (unless the age gate holds it), then the page hides.
    void Close() override;
    using PageBase::Close;
    // Rebuilds both loot lists from the match's loot.
    void Refresh();
    // Adds the item to the side's loot (nothing at the cap) and shows the lists again.
    void GainWeapon(GridFaction faction, const WeaponItemBase* weapon);

    engine::Ref<engine::Transform> weapon;   // the panel; presses inside it keep the page
    std::string lootItemTemplate;            // template path of a UIPauseWeaponItem
    engine::Ref<UIPauseLootList> enemyLootList;
    engine::Ref<UIPauseLootList> playerLootList;
    engine::Ref<engine::Button> endgame_bn;       // surrender
    engine::Ref<engine::Button> continuegame_bn;  // go on

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSurrender();
    void OnContinue();
    void ClosePageOnOutsidePress();
    bool PressHitsPanel(engine::Vector2 screenPoint);
    // The development key Q: one random weapon item as loot of a random side.
    void ReadTestKey();

    bool developerKeys_ = false;
    std::vector<engine::RaycastResult> raycastResults_;   // reused by the press check
};

}  // namespace game
