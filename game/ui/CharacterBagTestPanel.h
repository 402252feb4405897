#pragma once
// A developer's panel beside the barracks: puts a unit of a typed id and level into the player's
// in-match bag. It is built only with developer keys on (it can hand out any unit at any level).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace game {

class CharacterLibrarySO;
class PlayerItemGridParent;

class CharacterBagTestPanel : public engine::Component {
public:
    // The add button: checks the inputs and tries the bag; the result text says what happened.
    void AddCharacterToBag();
    // Colour and message into the result text; a warning without one.
    void ShowResult(const std::string& message, const engine::Color& color);
    void ShowSuccess(const std::string& message) { ShowResult(message, successColor); }
    void ShowFailure(const std::string& message) { ShowResult(message, failureColor); }

    engine::Ref<engine::InputField> characterIdInput;
    engine::Ref<engine::InputField> levelInput;
    engine::Ref<engine::Button> addButton;
    engine::Ref<engine::Text> resultText;                        // optional
    std::shared_ptr<const CharacterLibrarySO> characterLibrary;   // the match manager's when unset
    engine::Ref<PlayerItemGridParent> playerBag;                 // the match manager's when unset
    engine::Color successColor{0.12f, 0.45f, 0.16f, 1.0f};
    engine::Color failureColor{0.65f, 0.12f, 0.08f, 1.0f};

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
