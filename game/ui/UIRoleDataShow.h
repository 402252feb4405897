#pragma once
// One info card of the matching page: a head icon, a rank and a win rate.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class UIRoleDataShow : public engine::Component {
public:
    // Sets the icon only for a sprite, each text only when it is not empty; each only when its
    // widget exists.
    void SetMatchData(const std::shared_ptr<engine::Sprite>& headIconSP, const std::string& duanwei,
                      const std::string& shenglv);

    engine::Ref<engine::Image> headIcon;
    engine::Ref<engine::Text> duanweiText;    // the rank
    engine::Ref<engine::Text> shenglvText;    // the win rate
};

}  // namespace game
