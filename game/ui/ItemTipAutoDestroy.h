#pragma once
// Closes a shown prop tip at the first press outside it, never in the frame that made it (the
// click that opened it may share that frame with a press).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

class ItemTipAutoDestroy : public engine::Component {
public:
    // Remembers the canvas, the tip's rectangle and the current frame.
    void Initialize(engine::Canvas* ownerCanvas);

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> rectTransform;
    int createdFrame = -1;

protected:
    void Update() override;
};

}  // namespace game
