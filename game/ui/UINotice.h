#pragma once
// The login notice page: shows the notice the service sent with the login. Its close runs the
// one-shot close callbacks once and empties them (the login flow shows a pending season result
// that way).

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

    // Fills `content` with the login notice when there is one, then shows the page.
    void Open() override;
    // Hides the page, then runs and empties OnCloseEvent; callbacks added meanwhile are dropped.
    void Close() override;

    engine::Ref<engine::Text> content;   // optional
};

}  // namespace game
