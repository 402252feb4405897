#pragma once
// The player's active-prop button: icon and cooldown fill, a click shows the tip and clicks the
// prop, and a drag from it is the prop's use. While the drag lasts the board shows where the prop
// may land, a circle at the pointer and a guide line from the button, and the square and range
// circle on a unit the prop would accept; the prop's drag visual ("<name>_拖拽签条") follows the
// pointer on the root canvas without taking the drop. The drop hands the pointer to the prop,
// which decides by itself. Nothing of the drag outlives the button being disabled.

#include "game/ui/ItemPropBtnUIBase.h"

#include "engine/core/Math.h"

#include <memory>

namespace engine {
class GameObject;
}

namespace game {

class ActiveItemBase;
class GameManager;

class Player_ActivePropBtnUI : public ItemPropBtnUIBase,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
public:
    // Binds the button to the prop (none allowed) and shows it at once.
    void Init(std::shared_ptr<ActiveItemBase> item);
    const ItemBase* TipItem() const override;

    // The tip, then the prop's own click.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    bool IsShowingDragTargetRange() const { return isShowingDragTargetRange; }
    engine::GameObject* DragVisual() const { return dragVisualInstance.get(); }

    std::shared_ptr<ActiveItemBase> activeItem;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> coolDownSP;   // a filled image

protected:
    void Update() override;
    void OnDisable() override;

private:
    void CreateDragVisual(const engine::PointerEventData& eventData);
    void MoveDragVisual(const engine::PointerEventData& eventData);
    void DestroyDragVisual();
    void ShowPlacementRange();
    void HidePlacementRange();
    void RefreshGuide(const engine::PointerEventData& eventData);
    void HideGuide();
    void ShowValidTargetPreview(engine::Vector2 screenPosition);
    void HideValidTargetPreview();

    bool isShowingDragTargetRange = false;
    engine::Ref<engine::GameObject> dragVisualInstance;
    engine::Ref<engine::RectTransform> dragVisualRect;
    engine::Ref<engine::RectTransform> dragCanvasRect;
    engine::Ref<engine::Canvas> dragCanvas;
};

}  // namespace game
