#pragma once
// A card of the weapon page: one inventory stack (or, as a drag visual, a record of one weapon)
// with its icon, name, count and grade frame. A click opens the detail panel; a left-button drag
// lifts one whole weapon and drops it on a hero slot to equip or replace, or anywhere else to
// return it to its place.

#include "game/online/HasItemData.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"

#include <memory>

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class NeedWeaponType;
class UIWeapon;
class WeaponBase;
class WeaponItemBase;

// The frame sprite of a weapon grade: 1 green, 2 blue, 3 purple, 4 orange, anything else white.
const std::shared_ptr<engine::Sprite>& PickGradeFrame(int grade, const std::shared_ptr<engine::Sprite>& white,
                                                      const std::shared_ptr<engine::Sprite>& green,
                                                      const std::shared_ptr<engine::Sprite>& blue,
                                                      const std::shared_ptr<engine::Sprite>& purple,
                                                      const std::shared_ptr<engine::Sprite>& orange);

class UIWeaponItem : public engine::Component,
                     public engine::IPointerClickHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    const HasItemDataPtr& ItemData() const { return itemData; }
    const WeaponItemBase* ItemInfo() const;
    const WeaponBase* Weapon() const;

    // Stores the stack; shows the card with it, hides it without one.
    void SetItemData(const HasItemDataPtr& stack);
    // Icon, frame, name and the count text for `count` (negative: the stack's own count).
    void RefreshWeaponName(int count = -1);
    // "3/5" for fragments short of whole weapons, the whole weapons for an exact multiple, else
    // the count.
    static std::string CountText(int count, const WeaponItemBase* info);

    bool CanDrag() const;
    bool IsDragging() const { return isDragging; }
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void MoveDragWeapon(const engine::PointerEventData& eventData);

    static NeedWeaponType* FindNeedWeaponTarget(const engine::PointerEventData& eventData);
    bool SwitchWeapon(NeedWeaponType* target, engine::GameObject* visual);
    void ReturnToSource(engine::GameObject* visual);
    static void RefreshTargetWeaponDisplay(NeedWeaponType* target);
    // Alpha 1, hit by rays again, the stack's own count.
    void RestoreSource();
    // The page ended the drag from outside (hide, a new drag).
    void CancelDragFromPage();

    static HasItemDataPtr CreateEquippedItemData(const HasItemData* stack);
    static bool IsEquippableItemData(const HasItemData* stack);
    static HasItemDataPtr FindItemData(const WeaponBase* weapon);

    HasItemDataPtr itemData;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> weaponNameText;   // optional
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Image> gradeFrameImage;
    std::shared_ptr<engine::Sprite> whiteGradeFrame;
    std::shared_ptr<engine::Sprite> greenGradeFrame;
    std::shared_ptr<engine::Sprite> blueGradeFrame;
    std::shared_ptr<engine::Sprite> purpleGradeFrame;
    std::shared_ptr<engine::Sprite> orangeGradeFrame;
    engine::Ref<UIWeapon> uiweapon;
    float dragScaleDuration = 0.2f;   // seconds, unscaled
    float returnDuration = 0.35f;     // seconds, unscaled
    engine::Ref<engine::CanvasGroup> sourceCanvasGroup;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Ends a drag whose visual flew back: visual gone, source restored, drag completed, re-sorted.
    void FinishReturn(engine::GameObject* visual);

    bool isDragging = false;
};

}  // namespace game
