#pragma once
// One row of the leaderboard: the place (a badge for the first three, the plain number below
// them), the nickname as written, the rank name, the stars and the avatar; the first three places
// also take their own frame. Lives on the row template the leaderboard copies per entry.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class Image;
class Sprite;
}  // namespace engine

namespace game {

class UIRankItem : public engine::Component {
public:
    void SetData(int rank, const std::string& nickname, const std::string& rankName, int rankStars,
                 const std::shared_ptr<engine::Sprite>& avatar);

    // The first text label among the object's children (inactive ones included) shows the text,
    // rich text off; nothing without the object or a label.
    static void SetObjectText(engine::GameObject* object, const std::string& text);

    engine::Ref<engine::GameObject> normalRankDisplay;
    engine::Ref<engine::GameObject> firstRankDisplay;
    engine::Ref<engine::GameObject> secondRankDisplay;
    engine::Ref<engine::GameObject> thirdRankDisplay;
    engine::Ref<engine::GameObject> rankFrameObject;   // its image is the row's frame
    engine::Ref<engine::GameObject> nameObject;
    engine::Ref<engine::GameObject> rankNameObject;
    engine::Ref<engine::GameObject> rankStarsObject;
    engine::Ref<engine::Image> avatarImage;
    std::shared_ptr<engine::Sprite> firstPlaceFrame;
    std::shared_ptr<engine::Sprite> secondPlaceFrame;
    std::shared_ptr<engine::Sprite> thirdPlaceFrame;
};

}  // namespace game
