#pragma once
// A one-line text field. A press on it starts editing; while editing it takes the typed text
// (the window's text-input events, or Input::InjectText in tests), Backspace removes the last
// character, and Enter or a press anywhere else ends the edit. The text shows through a Text
// child with a caret ("|") after it while editing, and a placeholder object while it is empty.

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"

#include <string>

namespace engine {

class Camera;
class GameObject;
class Text;
struct InputEvent;

class InputField : public Component, public IPointerDownHandler {
public:
    const std::string& text() const { return text_; }
    // Cut to the character limit; raises onValueChanged when the text changes.
    void SetText(const std::string& text);
    bool isFocused() const { return focused_; }
    // At most this many characters (UTF-8 code points); 0 for no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    // Starts and ends editing as a press would; ending raises onEndEdit with the text.
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerDown(PointerEventData& eventData) override;

    CallbackList<const std::string&> onValueChanged;
    CallbackList<const std::string&> onEndEdit;

    Ref<Text> textComponent;
    Ref<GameObject> placeholder;   // shown while the text is empty and not being edited

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnInput(const InputEvent& e);
    void Append(const std::string& typed);
    void RemoveLastCharacter();
    bool ContainsScreenPoint(const Vector2& screenPoint) const;
    void Redraw();
    void StopListening();

    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    int listenerId_ = -1;
    Ref<Camera> pressCamera_;
};

}  // namespace engine
