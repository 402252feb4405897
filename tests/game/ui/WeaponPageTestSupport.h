#pragma once
// The weapon page on the login scene with a small weapon table of its own. Heroes come from the
// shipped roster: 哪吒 takes spears, 雷震子 and 魔礼青 swords, 姜子牙 whips.
//
//   spear  white spear, complete only, sells for 10
//   halberd  gold spear, complete only
//   bow    green throwing weapon, complete only, sells for 30
//   sword  gold sword with fragments "sword_frag" (5 make one; fragment 2, complete 30)
//   blade  blue sword, complete only; its item id "blade_item" differs from the weapon id
//   whip_frag  purple whip fragments (5 make one, 2 each) without a complete item
//   ghost  an item whose weapon has no template; orphan: a sword template without any item

#include "PageTestSupport.h"

#include "game/heroes/WeaponType.h"
#include "game/online/HasItemData.h"

#include "engine/input/KeyCode.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Texture2D;
class RectTransform;
}  // namespace engine

namespace game {
class NeedWeaponType;
class PlayerBag;
class UIRecycle;
class UISoliderItem;
class UIWeapon;
class UIWeaponItem;
}  // namespace game

namespace weaponpage {

using Stack = std::pair<std::string, int>;

inline constexpr const char* NEZHA = "哪吒";
inline constexpr const char* LEIZHENZI = "雷震子";
inline constexpr const char* MOLIQING = "魔礼青";

// Whether the picture is gold a little inside the left edge of the image (at that part of its
// width), halfway up.
bool IsGoldAtLeftRim(const engine::Texture2D& picture, const engine::Image& image, float inset = 0.045f);

class WeaponPageTest : public pagetest::PageTest {
protected:
    void SetUp() override;

    // Logs in as a player with a match behind them, so no starter weapons are dealt.
    void LogInPlayer(bool withKey = true);
    // Later profile refreshes never answer, so the scripted service's empty profile does not
    // overwrite bag and coins.
    void HoldProfileRefreshes();
    game::PlayerBag& Bag();
    void SetBag(const std::vector<Stack>& stacks);
    std::vector<Stack> BagContents();
    // Logs in (unless told not to), opens the page and steps a frame.
    game::UIWeapon* OpenPage(bool logIn = true);
    // Logs in, fills the bag and opens the page.
    game::UIWeapon* OpenWith(const std::vector<Stack>& stacks);
    game::UIWeapon* Page() const;
    // The live cards on screen in sibling order, and the one of an item id.
    std::vector<game::UIWeaponItem*> Cards() const;
    game::UIWeaponItem* Card(const std::string& itemId) const;
    game::UISoliderItem* Slot(const std::string& heroId) const;
    game::UIRecycle* Recycle() const;
    static engine::Vector2 ScreenOf(const engine::GameObject& go);
    // Press on `from`, pass the drag threshold, move to `to` (each a frame); Release then drops.
    void DragFromTo(engine::Vector2 from, engine::Vector2 to);
    void Drop(engine::Vector2 at) { Release(at); }
    std::string Loadout(const std::string& heroId);
    void SetLoadout(const std::string& heroId, const std::string& weaponId);
    void AnswerWritesWithSuccess();
    void PressKey(engine::KeyCode key);
};

}  // namespace weaponpage
