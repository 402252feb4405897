#pragma once
// Copies of effect and projectile templates (the fire wheel, the arrow's objects, the props' unit
// effects) kept inactive at the end of their flight for the next use of the same template,
// instead of being destroyed and made anew. One per world; a kept copy goes with its scene like any object, and the
// pool then skips it.

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class HeroEffectPool : public engine::WorldService {
public:
    // The current world's pool; nullptr without a world.
    static HeroEffectPool* Current();

    // A kept copy of the template, still inactive, where it was put away; nullptr when none waits.
    engine::GameObject* Take(std::string_view templatePath);
    // Makes the copy inactive and keeps it for the template's next Take.
    void Keep(std::string_view templatePath, engine::GameObject& object);
    // Copies of the template waiting, not counting those gone with their scene.
    int IdleCount(std::string_view templatePath) const;

    // For the battle scene as it is built: loads the figures of the effects the heroes and their
    // weapons release in play, and makes a fire wheel ahead, so the first of each costs nothing.
    static void PrewarmForBattle();

    // The pool's own copy of the template path, there as long as the pool: kept copies name their
    // template through it without a string of their own.
    const std::string& TemplateKey(std::string_view templatePath);

private:
    struct Kind {
        std::string templatePath;
        std::vector<engine::Ref<engine::GameObject>> idle;
    };

    Kind* FindKind(std::string_view templatePath);
    Kind& KindOf(std::string_view templatePath);

    std::vector<std::unique_ptr<Kind>> kinds_;
};

}  // namespace game
