#pragma once
// The desktop ad stand-in's full-screen overlay drawn with the UI: a dark shade that swallows
// every click, a title and the countdown. It lives on its own persistent screen canvas above
// everything else and is created the first time an ad plays in a windowed run (or when the
// setting "platform.ads.overlayView" is true).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Text;
struct AdOverlayState;

class AdOverlayView : public Component {
public:
    // Builds the overlay's objects (hidden).
    static AdOverlayView* Create();
    // Whether the stand-in should draw its overlay in this run.
    static bool Wanted();

    void Apply(const AdOverlayState& state);
    // The countdown line for `secondsLeft`, e.g. "3 秒后获得奖励".
    static std::string CountdownText(float secondsLeft);

    const Text* countdown() const { return countdown_.get(); }
    bool shown() const;

private:
    Ref<GameObject> panel_;
    Ref<Text> countdown_;
};

}  // namespace engine
