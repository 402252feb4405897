#pragma once
// The player's own row under the leaderboard, full form: place, nickname as written, rank name,
// stars and avatar.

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

class UIMyRankItem : public engine::Component {
public:
    void SetData(int rank, const std::string& nickname, const std::string& rankName, int rankStars,
                 const std::shared_ptr<engine::Sprite>& avatar);

    engine::Ref<engine::Image> rankDisplayImage;   // its object carries the place text
    engine::Ref<engine::GameObject> nameObject;
    engine::Ref<engine::GameObject> rankNameObject;
    engine::Ref<engine::GameObject> rankStarsObject;
    engine::Ref<engine::Image> avatarImage;
};

}  // namespace game
