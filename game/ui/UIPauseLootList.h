#pragma once
// One side's loot on the pause page: a title, the icons under itemParent, and an empty display
// shown instead of the icons while the side has none.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class WeaponItemBase;

class UIPauseLootList : public engine::Component {
public:
    // Rebuilds the icons from the list (absent entries skipped) with the icon template.
    void Refresh(const std::vector<const WeaponItemBase*>& weapons, const std::string& iconTemplate);
    int IconCount() const { return iconCount_; }

    engine::Ref<engine::Text> titleText;
    std::string title;
    engine::Ref<engine::GameObject> emptyDisplay;
    engine::Ref<engine::Transform> itemParent;

private:
    int iconCount_ = 0;
};

}  // namespace game
