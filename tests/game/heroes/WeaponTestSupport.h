#pragma once
// Weapon templates for tests: a plain weapon with an id and a grade, registered in the current
// world, and a library listing such templates.

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponLibrarySO.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

#include <memory>
#include <string>
#include <vector>

namespace weapontest {

// A weapon that counts how often it woke and was initialised, when given counters.
class ProbeWeapon : public game::WeaponBase {
public:
    int* awakes = nullptr;
    int inits = 0;

    void OnInit() override { ++inits; }

protected:
    void Awake() override {
        if (awakes != nullptr) ++*awakes;
    }
};

// Registers a template at `path` whose root carries a ProbeWeapon with this id and grade.
inline void RegisterWeapon(const std::string& path, const std::string& weaponId,
                           game::WeaponGrade grade = game::WeaponGrade::白色, int* awakes = nullptr) {
    engine::Templates::Register(path, [=](engine::GameObject& root) {
        auto* weapon = root.AddComponent<ProbeWeapon>();
        weapon->weaponId = weaponId;
        weapon->grade = grade;
        weapon->awakes = awakes;
    });
}

inline std::shared_ptr<game::WeaponLibrarySO> MakeLibrary(const std::vector<std::string>& templatePaths) {
    auto library = std::make_shared<game::WeaponLibrarySO>();
    library->weapons = templatePaths;
    return library;
}

}  // namespace weapontest
