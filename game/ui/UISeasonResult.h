#pragma once
// The season result page, opened on the start page once per login after a season ended. It
// shows the season's name in its title and animates the rank from the old season's to the new
// one in real time: a pause, the list scrolls to the new rank's name, then the stars pop in one
// after another (or the counter of the top level, whose stars have no limit). Closing it lets the
// login flow look for a further pending result. The number it opens with is accepted and not
// used: what it shows comes from the profile.

#include "game/ui/PageBase.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

class UISeasonResult : public PageBase {
public:
    static constexpr const char* SeasonNamePlaceholder = "{sn}";

    // The same as Open(0).
    void Open() override;
    void Open(int para) override;
    // Stops the animation, resets the list, hides the page, then asks for the next pending result.
    void Close() override;

    bool IsAnimating() const { return sequence.IsActive(); }

    engine::Ref<engine::RectTransform> levelContent;   // holds the two rank texts
    engine::Ref<engine::Text> oldRankText;
    engine::Ref<engine::Text> newRankText;
    engine::Ref<engine::Transform> starParent;         // its children are the star icons
    engine::Ref<engine::GameObject> normalRankStarPanel;      // starParent's object when unset
    engine::Ref<engine::GameObject> emperorRankStarPanel;     // built at creation when missing
    engine::Ref<engine::Text> emperorRankStarCountText;       // built at creation when missing
    engine::Ref<engine::Button> closeButton;           // optional
    engine::Ref<engine::Text> titleText;
    float rankHoldDuration = 0.6f;
    float rankDuration = 0.5f;
    float starInterval = 0.12f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildEmperorStarCounter();
    void ResetLevelContent(bool updateLayout);
    void BuildSequence(bool top, int stars);

    engine::Sequence sequence;
    std::string titleTemplate;
    engine::Vector2 levelContentStartPosition;
};

}  // namespace game
