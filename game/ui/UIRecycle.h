#pragma once
// The weapon page's sell panel. Five grade buttons select every shown card of a grade; the panel
// shows what the selection is worth and "出售" sells it: the stacks leave the bag whole and the
// coins rise at once, then the inventory and the coin total go to the game service, and a refusal
// of either restores bag and coins. Every rebuild of the page's cards clears the selection, so
// what is shown is what a sale removes and pays.

#include "game/online/HasItemData.h"
#include "game/ui/PageBase.h"

#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class PlayerBag;
class RecycleGradeButtonView;
class UIWeapon;
class UIWeaponItem;

class UIRecycle : public PageBase {
public:
    static const std::array<const char*, 5> GradeLabels;

    void RegisterRecycleButton(engine::GameObject* button, int grade);
    void SelectWeapons(int grade, engine::GameObject* button);
    void SelectWeapons(int grade);
    static bool IsGradeMatched(const UIWeaponItem* card, int grade);
    // What the stacks sell for, each once; in 64 bits, saturating at the largest int.
    static int CalculateRecycleGold(const std::vector<const HasItemData*>& stacks);
    void RefreshGradeCounts();
    void RecycleWeapons();
    void ResetRecycleSelection();
    void RollbackRecycle(PlayerBag* bag, std::vector<HasItemDataPtr> copy, int coinsBefore, bool inventorySaved,
                         const std::string& errorText);
    static std::vector<HasItemDataPtr> CloneWeaponItems(const std::vector<HasItemDataPtr>& stacks);
    static void SetSelectedDisplay(engine::GameObject* button, bool shown);
    void Renew(int number);

    bool IsRecyclePending() const { return recycleRequestPending; }
    int RecycleGoldNum() const { return CurRecycleGoldNum; }
    bool IsGradeSelected(int grade) const;
    const std::vector<engine::Ref<UIWeaponItem>>& SelectedCards() const { return allrecycleweapons; }

    engine::Ref<engine::Text> GainCoinNum;
    engine::Ref<engine::Button> sellButton;
    engine::Ref<engine::GameObject> recyclebn1;
    engine::Ref<engine::GameObject> recyclebn2;
    engine::Ref<engine::GameObject> recyclebn3;
    engine::Ref<engine::GameObject> recyclebn4;
    engine::Ref<engine::GameObject> recyclebn5;

protected:
    void Awake() override;
    void Update() override;

private:
    // Every card under the weapon page, hidden ones included.
    std::vector<UIWeaponItem*> AllCards() const;

    engine::Ref<UIWeapon> uiweapoon;
    int CurRecycleGoldNum = 0;
    std::vector<engine::Ref<UIWeaponItem>> allrecycleweapons;
    bool recycleRequestPending = false;
    std::vector<engine::Ref<engine::GameObject>> recycleGradeButtons;
    std::map<const engine::GameObject*, bool> recyclebn;
    uint64_t countedSubtreeVersion_ = 0;
    bool countedOnce_ = false;
};

}  // namespace game
