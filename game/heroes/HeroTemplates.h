#pragma once
// The mythological heroes' templates, the heroes' projectile and the fragment pickup. A hero kind
// registers its template with RegisterHero: it is built from "Config/Heroes/<kind>" (what the file
// leaves out keeps the class's defaults), wears the skeleton "Anim/Heroes/<kind>" as its body and
// carries the soldiers' hit box and level badge, a fire point, a weapon mount and the glowing-orb
// projectile. No hero kind is registered here.

#include "game/heroes/HeroConfig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

#include <functional>
#include <string>

namespace game {
class YingLing;
}

namespace game::HeroTemplates {

inline constexpr const char* GenericProjectile = "Projectiles/YingLingWeaponProjectile";
inline constexpr const char* FragmentPickup = "Pickups/WeaponFragment";

// "Characters/Heroes/<kind>", "Config/Heroes/<kind>", "Anim/Heroes/<kind>".
std::string TemplatePath(const std::string& kind);
std::string ConfigPath(const std::string& kind);
std::string BodyPath(const std::string& kind);

// Reads a kind's own tunables from its config onto the hero.
using KindTunables = std::function<void(YingLing& hero, const HeroConfig& config)>;

// A kind's config and body paths, worked out once when its template is registered.
struct KindPaths {
    explicit KindPaths(const std::string& kind) : config(ConfigPath(kind)), body(BodyPath(kind)) {}
    std::string config;
    std::string body;
};

// Builds a hero on root from its kind's config and body; readKind (may be empty) reads the kind's
// own tunables. A missing config is reported and leaves the class's defaults; a missing body
// leaves a plain sprite.
void BuildHero(engine::GameObject& root, YingLing& hero, const KindPaths& paths, const KindTunables& readKind);

// Registers the template of a hero kind in the current world.
template <class THero>
void RegisterHero(const std::string& kind, std::function<void(THero&, const HeroConfig&)> readKind = {}) {
    KindTunables read;
    if (readKind) {
        read = [readKind](YingLing& hero, const HeroConfig& config) { readKind(static_cast<THero&>(hero), config); };
    }
    engine::Templates::Register(TemplatePath(kind), [paths = KindPaths(kind), read](engine::GameObject& root) {
        BuildHero(root, *root.AddComponent<THero>(), paths, read);
    });
}

// Registers the projectile and the pickup templates in the current world.
void Register();

}  // namespace game::HeroTemplates
