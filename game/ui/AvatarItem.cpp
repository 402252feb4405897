/*
 * Shows one catalogue row and passes its button's click on as Clicked with itself as the argument.
 * Awake caches the rect that measuring and hit tests use; without a rect no point counts as inside
 * and the centre falls back to the position.
 */
#include "game/ui/AvatarItem.h"

#include "game/ui/ProfileInfoConfig.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

void AvatarItem::Awake() {
    itemRect_ = engine::ComponentCast<engine::RectTransform>(transform());
    if (!button) button = GetComponent<engine::Button>();
    if (button) button->onClick.Add(this, &AvatarItem::RaiseClicked);
}

void AvatarItem::RaiseClicked() { Clicked.Invoke(this); }

void AvatarItem::Setup(const ProfileInfo* row, int index) {
    data_ = row;
    index_ = index;
    // Without a row the entry counts as locked, so the padlock shows.
    isUnlocked_ = row != nullptr && row->unlocked;
    if (iconImage) {
        std::shared_ptr<engine::Sprite> picture = row != nullptr && !row->se.empty() ? row->LoadSprite() : nullptr;
        // Tested before the move below, which leaves picture empty. The image is switched off
        // without a picture, so no blank square is drawn.
        iconImage->SetEnabled(picture != nullptr);
        iconImage->SetSprite(std::move(picture));
    }
    if (lockObject) lockObject->SetActive(!isUnlocked_);
    isSelected_ = false;
}

void AvatarItem::SetUnlocked(bool unlocked) {
    isUnlocked_ = unlocked;
    if (lockObject) lockObject->SetActive(!unlocked);
}

engine::RectTransform* AvatarItem::ItemRect() const { return itemRect_.get(); }

engine::Vector3 AvatarItem::WorldCenter() const {
    const engine::RectTransform* rect = itemRect_.get();
    if (rect == nullptr) return transform()->position();
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

bool AvatarItem::ContainsScreenPoint(engine::Vector2 screenPoint, const engine::Camera* camera) const {
    const engine::RectTransform* rect = itemRect_.get();
    return rect != nullptr && engine::RectTransform::RectangleContainsScreenPoint(rect, screenPoint, camera);
}

}  // namespace game
