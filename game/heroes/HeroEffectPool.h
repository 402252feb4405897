#pragma once
// Copies of the heroes' effect and projectile templates (the fire wheel, the arrow's objects) kept
// inactive at the end of their flight for the next use of the same template, instead of being
// destroyed and made anew. One per world; a kept copy goes with its scene like any object, and the
// pool then skips it.

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <memory>
#include <string>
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
    engine::GameObject* Take(const std::string& templatePath);
    // Makes the copy inactive and keeps it for the template's next Take.
    void Keep(const std::string& templatePath, engine::GameObject& object);
    // Copies of the template waiting, not counting those gone with their scene.
    int IdleCount(const std::string& templatePath) const;

    // For the battle scene as it is built: loads the figures of the effects the heroes and their
    // weapons release in play, and makes a fire wheel ahead, so the first of each costs nothing.
    static void PrewarmForBattle();

    // The pool's own copy of the template path, there as long as the pool: kept copies name their
    // template through it without a string of their own.
    const std::string& TemplateKey(const std::string& templatePath);

private:
    struct Kind {
        std::string templatePath;
        std::vector<engine::Ref<engine::GameObject>> idle;
    };

    Kind* FindKind(const std::string& templatePath);
    Kind& KindOf(const std::string& templatePath);

    std::vector<std::unique_ptr<Kind>> kinds_;
};

}  // namespace game
