#pragma once
// Copies of the heroes' effect templates (the fire wheel) kept inactive at the end of their flight
// for the next use of the same template, instead of being destroyed and made anew. One per world;
// a kept copy goes with its scene like any object, and the pool then skips it.

#include "engine/core/Object.h"
#include "engine/core/World.h"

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
    // Copies of the template waiting (some may have gone with their scene).
    int IdleCount(const std::string& templatePath) const;

    // For the battle scene as it is built: loads the figures of the effects the heroes and their
    // weapons release in play, and makes a fire wheel ahead, so the first of each costs nothing.
    static void PrewarmForBattle();

private:
    struct Kind {
        std::string templatePath;
        std::vector<engine::Ref<engine::GameObject>> idle;
    };

    Kind* FindKind(const std::string& templatePath);

    std::vector<Kind> kinds_;
};

}  // namespace game
