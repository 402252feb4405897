#pragma once
// Dormant copies of placed-item templates, for reading a template's fields (its Id, its kind)
// without putting a live unit into the scene. Each template is built once per world under an
// inactive, persistent holder, so its components never wake and it survives scene loads; the
// copy is built again when it is gone. Lookups hand out the copy's PlacedItemBase, and whoever
// wants a live unit instantiates PathOf(copy).

#include <string>

namespace game {

class PlacedItemBase;

namespace TemplatePrototypes {

// The PlacedItemBase of the template at path; nullptr for an empty path, an unregistered
// template or one whose root carries no placed item. Logs nothing.
PlacedItemBase* Find(const std::string& path);
// The template path a dormant copy was built from; empty for any other item.
std::string PathOf(const PlacedItemBase* prototype);

}  // namespace TemplatePrototypes

}  // namespace game
