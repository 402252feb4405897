#pragma once
// The weapon page's detail panel: name, description, attack, icon and grade frame of one weapon,
// with a marker over the grade's slot in a row of five (white to orange) that follows a leading
// child. Opened and closed by the page with a scale tween.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace game {

class WeaponBase;

class UIWeaponShow : public PageBase {
public:
    void ShowWeaponInfo(const WeaponBase* weapon, const std::shared_ptr<engine::Sprite>& icon);

    engine::Ref<engine::Text> weaponname;
    engine::Ref<engine::Text> weapondesc;
    engine::Ref<engine::Text> weaponattack;
    engine::Ref<engine::Image> weaponIcon;
    engine::Ref<engine::Image> weaponGradeFrame;
    std::shared_ptr<engine::Sprite> whiteGradeFrame;
    std::shared_ptr<engine::Sprite> greenGradeFrame;
    std::shared_ptr<engine::Sprite> blueGradeFrame;
    std::shared_ptr<engine::Sprite> purpleGradeFrame;
    std::shared_ptr<engine::Sprite> orangeGradeFrame;
    engine::Ref<engine::Transform> weaponqualitysPa;
    engine::Ref<engine::RectTransform> weaponqualitySign;
    engine::Ref<engine::Button> closeButton;

    std::vector<engine::Ref<engine::RectTransform>> qualitys;   // the row's children after the first

protected:
    void Awake() override;
};

}  // namespace game
