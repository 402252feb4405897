/*
 * Fills one owned-prop slot from a prop, or empties it when given null. ShowItem first resolves
 * references that were left unset, then switches the icon, the frame and the delete button
 * together. The frame sprites should be configured before the first ShowItem, since a frame
 * without a sprite stays disabled.
 */
#include "game/ui/MysteriousShopOwnedItemSlot.h"

#include "game/props/ItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

// Runs on each ShowItem but searches just for what is still unset, so references assigned by hand
// win.
void MysteriousShopOwnedItemSlot::ResolveReferences() {
    if (!qualityBackground && itemImage) {
        if (engine::GameObject* parent = itemImage->gameObject()->parent()) qualityBackground = parent->GetComponent<engine::Image>();
    }
    if (!deleteButton) {
        for (size_t i = 0; i < gameObject()->ChildCount() && !deleteButton; ++i) {
            // The true includes inactive objects, which matters because an empty slot has its
            // delete button switched off.
            deleteButton = gameObject()->ChildAt(i)->GetComponentInChildren<engine::Button>(true);
        }
    }
}

void MysteriousShopOwnedItemSlot::ShowItem(const ItemBase* item) {
    ResolveReferences();
    const bool shown = item != nullptr;
    if (itemImage) {
        std::shared_ptr<engine::Sprite> icon = shown && !item->icon.empty() ? engine::Sprites::Load(item->icon) : nullptr;
        // Must come before the move below, which leaves icon null. A prop without an icon gets a
        // disabled image instead of a blank box.
        itemImage->SetEnabled(icon != nullptr);
        itemImage->SetSprite(std::move(icon));
        itemImage->gameObject()->SetActive(shown);
    }
    if (qualityBackground) {
        // The rare frame doubles as the fallback for every quality the switch does not name.
        std::shared_ptr<engine::Sprite> frame = rareQualitySprite;
        if (shown) {
            switch (item->quality) {
                case ItemQuality::卓越: frame = excellentQualitySprite; break;
                case ItemQuality::传说: frame = legendaryQualitySprite; break;
                case ItemQuality::史诗: frame = epicQualitySprite; break;
                default: break;
            }
        }
        qualityBackground->SetSprite(frame);
        qualityBackground->SetColor(engine::Color::white());
        qualityBackground->SetEnabled(shown && frame != nullptr);
        qualityBackground->gameObject()->SetActive(shown);
    }
    if (deleteButton) deleteButton->gameObject()->SetActive(shown);
}

// Fills gaps only, so a second call with other sprites changes nothing that is already set.
void MysteriousShopOwnedItemSlot::ConfigureQualitySprites(const std::shared_ptr<engine::Sprite>& rare,
                                                          const std::shared_ptr<engine::Sprite>& epic,
                                                          const std::shared_ptr<engine::Sprite>& legendary,
                                                          const std::shared_ptr<engine::Sprite>& excellent) {
    if (!rareQualitySprite) rareQualitySprite = rare;
    if (!epicQualitySprite) epicQualitySprite = epic;
    if (!legendaryQualitySprite) legendaryQualitySprite = legendary;
    if (!excellentQualitySprite) excellentQualitySprite = excellent;
}

}  // namespace game
