#pragma once
// One entry of the barracks' codex: the hero's icon, and the name, skill and portrait it hands
// to the page's detail area when chosen (a click on the entry chooses it).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

namespace game {

class TuJianItem : public engine::Component {
public:
    void Init(const std::shared_ptr<engine::Sprite>& icon, const std::shared_ptr<engine::Sprite>& portrait,
              const std::string& heroName, const std::string& skillName, std::string_view skillDescription);
    // Fills the detail area of the page above it with what Init stored.
    void ChooseThis();

    engine::Ref<engine::Image> img1;     // the icon; optional
    engine::Ref<engine::Button> button;  // the entry's own button when unset

    std::string heroName;
    std::string skillName;
    std::string skillDescription;
    std::shared_ptr<engine::Sprite> heroSprite;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
