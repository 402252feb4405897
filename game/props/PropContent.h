#pragma once
// Registers the props' item classes under their "type" names (the library files name them so)
// and the templates they make: their one-shot effects, the slow zone and the drag visuals.

namespace game::PropContent {

// Registers the item types and templates in the current world.
void Register();

}  // namespace game::PropContent
