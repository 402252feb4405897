#pragma once
// Base of the HUD's four prop buttons: a click pops up a tip with the prop's name in its quality
// colour and its description, placed above the button (or below, or wherever there is more room)
// and kept inside the canvas. The buttons also share the icon and cooldown-fill rules.

#include "game/props/ItemBase.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"

#include <string>

namespace engine {
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class ActiveItemBase;
class PassiveItemBase;

class ItemPropBtnUIBase : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr float TipMargin = 8.0f;       // gap between the button and its tip, canvas units
    static constexpr float ScreenPadding = 8.0f;   // least distance between a tip and the canvas edges

    // Shows the tip.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    // The prop the tip describes; nullptr for none.
    virtual const ItemBase* TipItem() const = 0;

    // The colour of a prop's name by quality; white for a value outside the table.
    static engine::Color QualityColor(ItemQuality quality);
    // The box around the rectangle and every rectangle below it (hidden ones too), in the canvas's
    // local space.
    static engine::Rect GetBoundsInCanvasSpace(const engine::RectTransform& canvasRect, const engine::RectTransform& rect);
    // Places a tip in the canvas next to the button (see the rules in the .cpp).
    static void PositionTip(const engine::RectTransform& canvasRect, engine::RectTransform& tip,
                            const engine::RectTransform& button);

    std::string tipTemplate;   // template path of a tip carrying an ItemTipView; none: no tip

protected:
    void ShowTip();
    // The icon and fill rules shared by the buttons. An absent image is skipped.
    static void SetIcon(engine::Image* iconImage, const ItemBase* item);
    static void SetFill(engine::Image* fill, float amount);
    static void RefreshActiveFill(engine::Image* coolDownSP, const ActiveItemBase* item);
    static void RefreshPassiveFill(engine::Image* coolDownSP, const PassiveItemBase* item);
};

}  // namespace game
