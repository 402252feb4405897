#pragma once
// One entry of the start page's avatar panel: the avatar's picture, its unlock condition and the
// overlay shown while it is locked. Set on the entry template; the panel fills it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ProfileItemView : public engine::Component {
public:
    engine::Image* AvatarImage() const { return avatarImage.get(); }
    engine::Text* NameText() const { return nameText.get(); }
    engine::GameObject* LockedDisplay() const { return lockedDisplay.get(); }

    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::Text> nameText;             // the unlock condition
    engine::Ref<engine::GameObject> lockedDisplay;  // the padlock overlay
};

}  // namespace game
