#pragma once
// The lottery of the mysterious shop: a cell of its pool (the component on each cell), the draw
// weight of a prop quality, and the record the shop keeps per cell.

#include "game/props/ItemBase.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

struct LotteryQualityWeight {
    LotteryQualityWeight() = default;
    LotteryQualityWeight(ItemQuality q, float w) : quality(q), weight(w) {}

    ItemQuality quality = ItemQuality::普通;
    float weight = 1.0f;
};

class MysteriousShopLotteryItemView : public engine::Component {
public:
    engine::Text* ItemNameText() const { return itemNameText.get(); }
    engine::Image* IconImage() const { return iconImage.get(); }
    engine::Image* QualityBackground() const { return qualityBackground.get(); }
    // The cell's own rectangle; nullptr when its transform is not one.
    engine::RectTransform* CellRect() const;

    engine::Ref<engine::Text> itemNameText;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> qualityBackground;
};

// One cell of the pool as the shop filled it at set-up. The prop is a library entry; the shop
// holds the library for its life.
class LotteryItemView {
public:
    LotteryItemView(engine::RectTransform* cell, engine::Image* background, const ItemBase* item,
                    const engine::Vector3& originalScale);

    engine::RectTransform* CellRect() const { return cellRect_.get(); }
    engine::Image* Background() const { return background_.get(); }
    const ItemBase* Item() const { return item_; }
    const engine::Color& QualityColor() const { return qualityColor_; }
    const engine::Vector3& OriginalScale() const { return originalScale_; }

private:
    engine::Ref<engine::RectTransform> cellRect_;
    engine::Ref<engine::Image> background_;
    const ItemBase* item_ = nullptr;
    engine::Color qualityColor_ = engine::Color::white();
    engine::Vector3 originalScale_ = engine::Vector3::one();
};

}  // namespace game
