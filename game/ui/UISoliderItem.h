#pragma once
// A hero slot of the weapon page (UISoliderItem) and its frame, which holds the weapon the hero
// carries (NeedWeaponType). A hero takes only weapons of its default attack type and carries at
// most one; the weapon lives in the match loadout, never in the inventory. A left-button drag
// from a slot moves its weapon to another hero of the same type (the two exchange) or, dropped on
// the bag area, back into the bag; a click opens the hero's detail popup.

#include "game/heroes/WeaponType.h"
#include "game/online/HasItemData.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"

#include <memory>

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class UIWeapon;
class WeaponBase;
class WeaponItemBase;
class YingLing;

class NeedWeaponType : public engine::Component {
public:
    // The frame for the hero's maximum level: the three-level frame for heroes that stop at 3.
    void ApplyCharacterFrame(const YingLing* hero);

    WeaponType needWeaponType = WeaponType::剑;
    const WeaponBase* hasweapon = nullptr;   // a library template, alive for the world
    HasItemDataPtr itemData;                 // a record of one complete weapon, never a bag stack
    engine::Ref<engine::Image> selfImage;
    std::shared_ptr<engine::Sprite> defaultFrameSprite;
    std::shared_ptr<engine::Sprite> maxLevelThreeFrameSprite;

protected:
    void Awake() override;

private:
    void FindFrame();
};

class UISoliderItem : public engine::Component,
                      public engine::IPointerClickHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    void SetSoliderData(const YingLing* hero, const std::shared_ptr<engine::Sprite>& avatar);
    void LoadEquippedWeapon();
    void RefreshWeaponDisplay(bool force);
    // The record to drag or return, rebuilt from the bag when it no longer matches the weapon.
    HasItemDataPtr GetEquippedItemData();
    // Writes this hero's loadout entry (memory only).
    void SyncWeaponEquipData();

    static HasItemDataPtr CreateEquippedItemData(const HasItemData* stack);
    static bool IsEquippableItemData(const HasItemData* stack);
    static const WeaponItemBase* GetWeaponItemInfo(const HasItemData* stack);

    UISoliderItem* FindSoliderTarget(const engine::PointerEventData& eventData) const;
    bool IsInsideWeaponDistrict(const engine::PointerEventData& eventData) const;
    void MoveDragWeapon(const engine::PointerEventData& eventData);

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    const YingLing* Hero() const { return soliderData.get(); }
    bool IsDragging() const { return isDragging; }

    engine::Ref<const YingLing> soliderData;
    engine::Ref<NeedWeaponType> needWeaponType;
    engine::Ref<UIWeapon> uiweapon;
    engine::Ref<engine::Image> sliderImg;
    engine::Ref<engine::Image> weaponImg;   // its parent's image is the grade frame
    engine::Ref<engine::Text> nameText;     // optional: the hero's name
    std::shared_ptr<engine::Sprite> whiteGradeFrame;
    std::shared_ptr<engine::Sprite> greenGradeFrame;
    std::shared_ptr<engine::Sprite> blueGradeFrame;
    std::shared_ptr<engine::Sprite> purpleGradeFrame;
    std::shared_ptr<engine::Sprite> orangeGradeFrame;
    float dragScaleDuration = 0.2f;   // seconds, unscaled

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Ends the slot's drag: visual destroyed, drag completed, bag re-sorted.
    void EndDragVisual(engine::GameObject* visual);

    const WeaponBase* lastDisplayedWeapon = nullptr;
    bool displayedOnce_ = false;
    bool isDragging = false;
};

}  // namespace game
