/*
 * Writes the tip's two texts independently, so a template may leave either label out. The
 * description's colour is reset to white on each call.
 */
#include "game/ui/ItemTipView.h"

#include "engine/ui/Text.h"

namespace game {

void ItemTipView::SetContent(const std::string& itemName, const std::string& description, const engine::Color& nameColor) {
    if (itemNameText) {
        itemNameText->SetText(itemName);
        itemNameText->SetColor(nameColor);
    }
    if (itemDescriptionText) {
        itemDescriptionText->SetText(description);
        itemDescriptionText->SetColor(engine::Color::white());
    }
}

}  // namespace game
