#pragma once
// The login button of the login scene, beside a UI button. A click makes the button
// non-interactable and logs in through the platform's login SDK ("public_profile"); the account
// goes to NetManager's service login. A failed platform or service login makes it usable again.
// The login flow hides every login button once the player is in.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Button;
struct LoginResult;
}  // namespace engine

namespace game {

class TapTapLoginButton : public engine::Component {
public:
    // What a click does.
    void Login();

    engine::Ref<engine::Button> button;   // the button on the same object, taken at creation

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnPlatformLogin(const engine::LoginResult& result);
    void OnServiceLoginFailed(std::string reason);
    void ListenToServiceLogin();
    void StopListening();

    bool listening_ = false;
};

}  // namespace game
