#pragma once
// The login notice page: shows the notice the service sent with the login, as plain text, above
// the start page. Its close runs the one-shot close callbacks once and empties them (the login
// flow shows a pending season result that way).

#include "game/ui/PageBase.h"

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class UINotice : public PageBase {
public:
    // Called once, in the order added, by the next close; then emptied. Process-wide (one per world).
    static engine::CallbackList<>& OnCloseEvent();

    // Fills `content` with the login notice when there is one, moves the page under the start
    // page's canvas (drawn last) when it is not directly there, then shows it.
    void Open() override;
    // Hides the page, then runs and empties OnCloseEvent; callbacks added meanwhile are dropped.
    void Close() override;

    engine::Ref<engine::Text> content;   // optional
};

}  // namespace game
