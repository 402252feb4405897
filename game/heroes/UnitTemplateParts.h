#pragma once
// The parts every unit template of the board shares: the press area over its cell and the level
// badge in the cell's lower right corner. The unit's origin is its cell's centre.

namespace engine {
class GameObject;
}

namespace game::UnitTemplateParts {

// Bodies draw above the board and weapon sprites above their bodies.
inline constexpr int BodySortingOrder = 10;
inline constexpr int WeaponSortingOrder = 12;

// A box collider covering the cell, on the root, which takes the unit's presses and drags.
void AddHitBox(engine::GameObject& root);
// A world canvas "LevelBadge" with a round badge and the level label "LevelText", showing "1".
void AddLevelBadge(engine::GameObject& root);

}  // namespace game::UnitTemplateParts
