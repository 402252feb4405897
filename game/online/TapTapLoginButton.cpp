/*
 * Keeps the login button in step with the TapTap manager's account. The manager's LoggedOut event
 * is followed from Awake to OnDestroy, because it must reach the button while it is hidden; the
 * login results are followed only between OnEnable and OnDisable. Each subscription remembers its
 * manager in a Ref, so removal goes to the object that was subscribed to.
 */
#include "game/online/TapTapLoginButton.h"

#include "game/online/TapTapSdkManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace game {

using engine::Log;

void TapTapLoginButton::Awake() {
    button = gameObject()->GetComponent<engine::Button>();
    if (button) button->onClick.Add(this, &TapTapLoginButton::Login);
    if (TapTapSdkManager* manager = TapTapSdkManager::Instance()) {
        manager->LoggedOut.Add(this, &TapTapLoginButton::OnLoggedOut);
        logoutSource_ = manager;
    }
}

void TapTapLoginButton::OnEnable() {
    TapTapSdkManager* manager = TapTapSdkManager::Instance();
    if (manager == nullptr) return;
    // With an account already present there is nothing to click, so the button hides before it
    // subscribes to anything.
    if (manager->CurrentAccount()) {
        gameObject()->SetActive(false);
        return;
    }
    // Guards against a second subscription, which would run each handler twice.
    if (listeningTo_) return;
    manager->LoginSucceeded.Add(this, &TapTapLoginButton::OnLoginSucceeded);
    manager->LoginFailed.Add(this, &TapTapLoginButton::OnLoginFailed);
    listeningTo_ = manager;
}

void TapTapLoginButton::OnDisable() { StopListening(); }

void TapTapLoginButton::OnDestroy() {
    StopListening();
    if (button) button->onClick.Remove(this, &TapTapLoginButton::Login);
    if (TapTapSdkManager* manager = logoutSource_.get()) manager->LoggedOut.Remove(this, &TapTapLoginButton::OnLoggedOut);
    logoutSource_ = nullptr;
}

void TapTapLoginButton::StopListening() {
    if (TapTapSdkManager* manager = listeningTo_.get()) {
        manager->LoginSucceeded.Remove(this, &TapTapLoginButton::OnLoginSucceeded);
        manager->LoginFailed.Remove(this, &TapTapLoginButton::OnLoginFailed);
    }
    listeningTo_ = nullptr;
}

void TapTapLoginButton::Login() {
    TapTapSdkManager* manager = TapTapSdkManager::Instance();
    if (manager == nullptr) {
        Log::Warning("[TapTap] SDK 管理器尚未创建。");
        return;
    }
    // Disabled before the call: a failure reported while Login is still running enables the button
    // again, and that must have the last word.
    if (button) button->SetInteractable(false);
    manager->Login();
}

void TapTapLoginButton::OnLoginSucceeded(const engine::LoginAccount&) { gameObject()->SetActive(false); }

void TapTapLoginButton::OnLoginFailed(const std::string&) {
    if (button) button->SetInteractable(true);
}

void TapTapLoginButton::OnLoggedOut() {
    if (button) button->SetInteractable(true);
    // The manager clears its account before it raises LoggedOut, so an OnEnable that follows finds
    // none and does not hide the button again.
    gameObject()->SetActive(true);
}

}  // namespace game
