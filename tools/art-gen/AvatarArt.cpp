#include "tools/art-gen/ArtGen.h"

namespace artgen {

// Player avatars: filled in with the avatar catalogue.
void WriteAvatarArt(Output& out) { (void)out; }

}  // namespace artgen
