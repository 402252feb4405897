/*
 * Keeps one line of text and edits it from input events. Activation registers a listener with the
 * world's input state, and its events reach OnInput. Typed text and Backspace then go through
 * SetText, which applies the limit, redraws and raises onValueChanged. Ending the edit stops the
 * listening before onEndEdit is raised. The focus flag and the listener id carry the editing state
 * between these calls.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/EventData.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* CARET = "|";

// In UTF-8 each byte after the first of a character has 10 as its top bits, so counting the other
// bytes counts code points.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int CodePointCount(const std::string& text) {
    int count = 0;
    for (char c : text) {
        if (!IsContinuationByte(c)) ++count;
    }
    return count;
}

// The first `limit` code points of the text.
std::string CutToCodePoints(const std::string& text, int limit) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        // Cuts only where a new code point begins. "aéb" with a limit of 2 is cut at byte 3, after
        // both bytes of "é".
        if (count == limit) return text.substr(0, i);
        ++count;
    }
    return text;
}

}  // namespace

void InputField::SetText(const std::string& text) {
    const std::string cut = characterLimit_ > 0 ? CutToCodePoints(text, characterLimit_) : text;
    // Compared after the cut, so text that differs only beyond the limit raises no event.
    if (cut == text_) {
        Redraw();
        return;
    }
    text_ = cut;
    Redraw();
    onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit > 0 ? limit : 0;
    if (characterLimit_ > 0 && CodePointCount(text_) > characterLimit_) SetText(text_);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    // Kept for later presses, which ContainsScreenPoint tests through the same camera.
    pressCamera_ = eventData.pressEventCamera();
    ActivateInputField();
}

void InputField::ActivateInputField() {
    // A repeated activation stops here, so the listener and the editing count are added once per
    // edit.
    if (focused_ || !isActiveAndEnabled()) return;
    World* world = World::Current();
    if (world == nullptr) return;
    focused_ = true;
    InputState& input = world->Service<InputState>();
    ++input.textFieldsEditing;
    const Ref<InputField> self = this;
    listenerId_ = input.AddListener([self](const InputEvent& e) {
        if (self) self->OnInput(e);
    });
    Redraw();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the callback, so a handler that calls this method again returns at once.
    focused_ = false;
    StopListening();
    Redraw();
    onEndEdit.Invoke(text_);
}

void InputField::StopListening() {
    if (listenerId_ < 0) return;
    if (World* world = World::Current()) {
        InputState& input = world->Service<InputState>();
        input.RemoveListener(listenerId_);
        input.textFieldsEditing = std::max(0, input.textFieldsEditing - 1);
    }
    listenerId_ = -1;
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::OnDestroy() {
    // Ends the edit without a redraw or onEndEdit. If the edit has already ended, StopListening
    // finds no listener and does nothing.
    focused_ = false;
    StopListening();
}

void InputField::OnInput(const InputEvent& e) {
    if (!focused_) return;
    switch (e.kind) {
        case InputEvent::Kind::Text:
            Append(e.text);
            break;
        case InputEvent::Kind::KeyDown:
            if (e.key == KeyCode::Backspace) RemoveLastCharacter();
            if (e.key == KeyCode::Return) DeactivateInputField();
            break;
        case InputEvent::Kind::PointerDown:
            // A press on the field itself keeps editing; anywhere else ends it.
            if (!ContainsScreenPoint(e.position)) DeactivateInputField();
            break;
        default:
            break;
    }
}

void InputField::Append(const std::string& typed) {
    std::string line;
    line.reserve(typed.size());
    for (char c : typed) {
        if (c == '\n' || c == '\r' || c == '\t') continue;   // one line only
        line += c;
    }
    if (line.empty()) return;
    if (characterLimit_ > 0) {
        // With a limit of 5 and "abc" present, typing "xyz" leaves room for 2, so the text becomes
        // "abcxy".
        const int room = characterLimit_ - CodePointCount(text_);
        if (room <= 0) return;
        line = CutToCodePoints(line, room);
    }
    SetText(text_ + line);
}

void InputField::RemoveLastCharacter() {
    if (text_.empty()) return;
    // Walks back to the first byte of the last code point, so a multi-byte character goes as a
    // whole.
    size_t end = text_.size() - 1;
    while (end > 0 && IsContinuationByte(text_[end])) --end;
    SetText(text_.substr(0, end));
}

bool InputField::ContainsScreenPoint(const Vector2& screenPoint) const {
    const auto* rect = ComponentCast<RectTransform>(transform());
    return rect != nullptr && RectTransform::RectangleContainsScreenPoint(rect, screenPoint, pressCamera_.get());
}

void InputField::Redraw() {
    // The caret is added to the label alone and never becomes part of text_.
    if (Text* label = textComponent.get()) label->SetText(focused_ ? text_ + CARET : text_);
    if (GameObject* hint = placeholder.get()) hint->SetActive(text_.empty() && !focused_);
}

}  // namespace engine
