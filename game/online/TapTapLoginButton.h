#pragma once
// The login button of the login scene, beside a UI button. A click makes the button
// non-interactable and starts TapTapSdkManager's login; a failed login makes it usable again, and
// an account hides it. When the platform account is dropped (a failed service login, a refused
// age check) it shows and works again. The login flow hides every login button once the player
// is in.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Button;
struct LoginAccount;
}  // namespace engine

namespace game {

class TapTapSdkManager;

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
    void OnLoginSucceeded(const engine::LoginAccount& account);
    void OnLoginFailed(const std::string& message);
    void OnLoggedOut();
    void StopListening();

    // The manager whose events this button follows while enabled.
    engine::Ref<TapTapSdkManager> listeningTo_;
    // The manager whose logout brings the button back; followed while hidden too.
    engine::Ref<TapTapSdkManager> logoutSource_;
};

}  // namespace game
