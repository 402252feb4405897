#pragma once
// Shared drawing helpers of the art generator. Every picture is drawn from code with fixed values,
// so a rerun writes the same files. Coordinates are pixels with (0, 0) at the bottom left.

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

#include <filesystem>
#include <string>

namespace engine {
class TextService;
}

namespace artgen {

// Where the pictures go: the asset root given on the command line.
struct Output {
    std::filesystem::path assetRoot;
    int written = 0;
    // Writes assets/<resourcePath>.png, making the folders; false with a message on stderr.
    bool Save(const engine::Texture2D& picture, const std::string& resourcePath);
};

engine::Color Hex(const char* rgb);   // "#RRGGBB" or "#RRGGBBAA"
void FillRect(engine::Texture2D& t, int x0, int y0, int x1, int y1, const engine::Color& c);
// A filled rounded rectangle, edges anti-aliased over one pixel.
void FillRoundedRect(engine::Texture2D& t, float x0, float y0, float x1, float y1, float radius,
                     const engine::Color& c);
void FillCircle(engine::Texture2D& t, float cx, float cy, float radius, const engine::Color& c);
void StrokeCircle(engine::Texture2D& t, float cx, float cy, float radius, float width, const engine::Color& c);
// A frame `width` pixels wide just inside the picture's border, with rounded corners.
void StrokeFrame(engine::Texture2D& t, float width, float radius, const engine::Color& c);
void DrawLine(engine::Texture2D& t, float x0, float y0, float x1, float y1, float width, const engine::Color& c);
// Blends c over the pixel by coverage (0..1).
void Blend(engine::Texture2D& t, int x, int y, const engine::Color& c, float coverage);

// One family of pictures; each lives in its own .cpp beside main.cpp and is listed in main.cpp.
void WriteAvatarArt(Output& out);
void WriteAudioWidgetArt(Output& out);
// Fragment-pickup frames and weapon icons under Art/Weapons.
void WriteWeaponArt(Output& out);
// Head icons and portraits of the soldiers under Art/Heroes.
void WriteHeroArt(Output& out);
// Prop icons and the drag visuals' pictures under Art/Props.
void WritePropArt(Output& out);
// The board props' pictures under Art/Items.
void WriteBoardPropArt(Output& out);
// Stars, coin, energy bolt, padlock, banner, glow and ad mark of the pages under Art/UI.
void WritePageArt(Output& out);
// One prop icon "Art/Props/<suffix>": the quality's colours (ItemQuality 0..4) and a character.
void WritePropIcon(Output& out, engine::TextService& text, const char* suffix, const char* character, int quality);
// The passive props' icons and the mud's picture under Art/Props.
void WritePassivePropArt(Output& out);
// The weapon page's slot frames, fragment crack and check mark, and the heroes' head icons.
void WriteWeaponPageArt(Output& out);
// The loot frames of the pause page under Art/UI/Loot and the shipped heroes' portraits.
void WriteHudArt(Output& out);
// The leaderboard's medals and row frames under Art/UI.
void WriteLobbyPageArt(Output& out);
// The shop's prop and weapon frames and its tab icons under Art/Shop.
void WriteShopArt(Output& out);
// The avatar page's confirm button, plain and locked, under Art/UI.
void WriteAvatarPageArt(Output& out);

}  // namespace artgen
