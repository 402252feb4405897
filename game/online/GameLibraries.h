#pragma once
// The libraries that the profile and the pages need outside the battle scene too: the battle
// manager's own when one exists, else the shipped assets, loaded once per world (a missing one
// is reported once and then stays missing).

namespace game {

class CharacterLibrarySO;
class ItemLibrarySO;
class WeaponLibrarySO;

class GameLibraries {
public:
    // The weapon and fragment items: GameManager::weaponitemLibrary, else "Config/WeaponItemLibrarySO".
    static const ItemLibrarySO* WeaponItemLibrary();
    // The weapon templates: GameManager::weaponLibrary, else "Config/WeaponLibrarySO".
    static const WeaponLibrarySO* WeaponLibrary();
    // The hero roster: GameManager::characterLibrary, else "Config/CharacterLibrarySO".
    static const CharacterLibrarySO* CharacterLibrary();
};

}  // namespace game
