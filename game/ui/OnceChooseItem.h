#pragma once
// A tab: choosing it shows its page and its chosen look, and hides the pages of the other
// active tabs under the same parent.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class OnceChooseItem : public engine::Component {
public:
    // This tab gets Choose, every other active tab under the same parent UnChoose.
    void ChooseThis();
    void Choose();
    void UnChoose();

    engine::Ref<engine::Button> chooseBtn;
    engine::Ref<engine::GameObject> chooseShow;   // shown while chosen
    engine::Ref<engine::GameObject> chooseHide;   // shown while not chosen
    engine::Ref<engine::GameObject> showPage;     // the tab's content

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
