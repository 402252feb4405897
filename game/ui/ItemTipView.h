#pragma once
// The texts of a prop tip: the name in its quality colour and the description in white.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

class ItemTipView : public engine::Component {
public:
    void SetContent(const std::string& itemName, const std::string& description, const engine::Color& nameColor);

    engine::Ref<engine::Text> itemNameText;
    engine::Ref<engine::Text> itemDescriptionText;
};

}  // namespace game
