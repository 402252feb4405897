#pragma once
// One grade button of the sell panel: the button, its label and the marker shown while selected.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class RecycleGradeButtonView : public engine::Component {
public:
    engine::Button* Button() const { return button.get(); }
    engine::Text* GradeText() const { return gradeText.get(); }
    engine::GameObject* SelectedDisplay() const { return selectedDisplay.get(); }

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> gradeText;
    engine::Ref<engine::GameObject> selectedDisplay;
};

}  // namespace game
