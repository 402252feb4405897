#pragma once
// One cell of the barracks' deck view: a hero's icon, "x" with the cards left, and a used-up
// marker when none is left.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class BingYingGridItem : public engine::Component {
public:
    // The icon shows only when given; a count of 0 or less shows the marker instead of the count.
    void SetItem(const std::shared_ptr<engine::Sprite>& icon, int count);
    // A blank cell: icon, count and marker hidden.
    void SetNull();

    engine::Ref<engine::Image> iconImg;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::GameObject> useEndShow;
};

}  // namespace game
