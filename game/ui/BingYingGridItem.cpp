/*
 * Draws one deck cell; SetItem and SetNull each set the visibility of all three parts, so a reused
 * cell shows nothing of its former content, and a part that is not wired is skipped.
 */
#include "game/ui/BingYingGridItem.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

void BingYingGridItem::SetItem(const std::shared_ptr<engine::Sprite>& icon, int count) {
    if (iconImg) {
        iconImg->gameObject()->SetActive(icon != nullptr);
        // Without an icon the old sprite stays on the hidden image.
        if (icon) {
            iconImg->SetSprite(icon);
            iconImg->SetEnabled(true);
        }
    }
    const bool usedUp = count <= 0;
    if (countText) {
        countText->SetText(engine::Format("x{0}", std::max(0, count)));
        countText->gameObject()->SetActive(!usedUp);
    }
    if (useEndShow) useEndShow->SetActive(usedUp);
}

void BingYingGridItem::SetNull() {
    if (iconImg) iconImg->gameObject()->SetActive(false);
    if (countText) countText->gameObject()->SetActive(false);
    if (useEndShow) useEndShow->SetActive(false);
}

}  // namespace game
