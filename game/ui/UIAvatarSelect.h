#pragma once
// The avatar page, opened from the start page: every avatar of the catalogue in a snapping
// carousel, the chosen one's unlock condition and progress under it, and a confirm button that
// makes an unlocked avatar the player's current one on the game service and on the start page.
// Every open re-reads the unlocked list and the current avatar two frames later.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <memory>

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class AvatarCarouselSelector;
class AvatarItem;
class ProfileInfo;

class UIAvatarSelect : public PageBase {
public:
    // Both show the page and refresh it; `para` is ignored.
    void Open() override;
    void Open(int para) override;

    // The confirm button: an unlocked selection becomes the current avatar; a locked one stays.
    void Confirm();
    // Through the page manager when there is one.
    void ClosePage();
    // The lock text and the confirm button's picture for the entry.
    void RefreshLockState(const AvatarItem* item);
    bool IsBound() const { return bound_; }

    engine::Ref<AvatarCarouselSelector> carousel;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> closeButton;
    std::shared_ptr<engine::Sprite> lockedConfirmIcon;
    engine::Ref<engine::Text> lockStateText;
    engine::Ref<engine::Image> hostAvatarImage;
    std::shared_ptr<engine::Sprite> confirmNormalIcon;   // taken from the confirm button once

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OpenAndRefresh();
    void Bind();
    void OnSelectionChanged(AvatarItem* item);
    void Refresh();
    void ShowOnHost(const ProfileInfo* row);
    void PassPictureOn(const std::shared_ptr<engine::Sprite>& picture);
    engine::Image* ConfirmImage() const;
    engine::Routine RefreshRoutine();

    bool bound_ = false;
};

}  // namespace game
