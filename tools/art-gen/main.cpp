// Writes the game's generated pictures (frames, icons, avatars) as PNG files under the asset
// folder. Everything is drawn from fixed values, so a rerun gives the same files.
//
//     art-gen [asset folder]      (default: the source tree's assets)

#include "tools/art-gen/ArtGen.h"

#include <cstdio>

int main(int argc, char** argv) {
    artgen::Output out;
    out.assetRoot = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(KORM_SOURCE_DIR) / "assets";
    // One line per family of pictures.
    artgen::WriteAvatarArt(out);
    artgen::WriteAudioWidgetArt(out);
    artgen::WriteWeaponArt(out);
    artgen::WriteHeroArt(out);
    artgen::WritePropArt(out);
    artgen::WriteBoardPropArt(out);
    artgen::WritePageArt(out);
    artgen::WritePassivePropArt(out);
    artgen::WriteWeaponPageArt(out);
    artgen::WriteHudArt(out);
    artgen::WriteLobbyPageArt(out);
    artgen::WriteShopArt(out);
    artgen::WriteAvatarPageArt(out);
    std::printf("art-gen: %d pictures written under %s\n", out.written, out.assetRoot.string().c_str());
    return 0;
}
