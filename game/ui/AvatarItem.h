#pragma once
// One entry of the avatar carousel: the avatar's picture, a padlock overlay while locked and a
// button. It points at its catalogue row (read-only) and keeps its own lock state: the catalogue
// is shared by every account and every page, so the entry never writes into it.

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class ProfileInfo;

class AvatarItem : public engine::Component {
public:
    // Stores the row (nullptr for none) and the index; the picture and the padlock follow the
    // row's configured state until SetUnlocked is called. Clears the selection flag.
    void Setup(const ProfileInfo* row, int index);
    void SetSelected(bool selected) { isSelected_ = selected; }
    // The state for this account; the padlock is shown exactly when locked.
    void SetUnlocked(bool unlocked);
    bool ContainsScreenPoint(engine::Vector2 screenPoint, const engine::Camera* camera) const;

    const ProfileInfo* Data() const { return data_; }
    int Index() const { return index_; }
    bool IsSelected() const { return isSelected_; }
    bool IsUnlocked() const { return isUnlocked_; }
    engine::RectTransform* ItemRect() const;
    // The midpoint of the rect's bottom-left and top-right world corners; the position without one.
    engine::Vector3 WorldCenter() const;

    engine::CallbackList<AvatarItem*> Clicked;

    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::GameObject> lockObject;
    engine::Ref<engine::Button> button;   // the entry's own button when unset

protected:
    void Awake() override;

private:
    void RaiseClicked();

    const ProfileInfo* data_ = nullptr;
    int index_ = -1;
    bool isSelected_ = false;
    bool isUnlocked_ = false;
    engine::Ref<engine::RectTransform> itemRect_;
};

}  // namespace game
