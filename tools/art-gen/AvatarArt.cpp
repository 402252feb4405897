/*
 * Paints one 256-pixel round portrait for each row of a fixed table and hands it to the output
 * under the row's id. Each picture is layered from back to front on a fresh texture: the rim disc,
 * the background disc, a face that is the same for all, then the headwear picked by the row's
 * style. Coordinates grow upwards from the lower left corner, so larger y values lie nearer the
 * top of the head.
 */
#include "tools/art-gen/ArtGen.h"

#include <vector>

namespace artgen {

namespace {

constexpr int SIZE = 256;
constexpr float CENTRE = SIZE / 2.0f;
constexpr float RIM = 6.0f;

enum class Headwear { Topknot, Headband, StrawHat, Plume, Crown, Bandage, HornedHelmet, Gourd };

struct Avatar {
    // Ends the path the picture is saved under, so two rows with the same id would share one path.
    const char* id;
    const char* background;
    const char* headwear;   // colour of the headwear
    Headwear style;
};

// The catalogue's avatars, each told apart by its colour and what it wears.
const std::vector<Avatar> AVATARS = {
    {"avatar_001", "#3B6EA5", "#2B2B2B", Headwear::Topknot},
    {"avatar_002", "#3E8E5A", "#D94C3D", Headwear::Headband},
    {"avatar_003", "#2F8C8C", "#D8B45A", Headwear::StrawHat},
    {"avatar_004", "#B03A3A", "#E8E0D0", Headwear::Plume},
    {"avatar_005", "#C9972E", "#F5D76E", Headwear::Crown},
    {"avatar_006", "#6B5B8C", "#F0F0F0", Headwear::Bandage},
    {"avatar_007", "#7A2630", "#9AA3AD", Headwear::HornedHelmet},
    {"avatar_008", "#5A3C8C", "#E39B3A", Headwear::Gourd},
};

const engine::Color SKIN = Hex("#F2C9A0");
const engine::Color INK = Hex("#2A1E18");
// The last two hex digits are alpha: 80 is 128 of 255, about half, so the skin shows through and
// has to be painted first.
const engine::Color CHEEK = Hex("#E8907A80");

void DrawFace(engine::Texture2D& t) {
    FillCircle(t, CENTRE, CENTRE - 16, 72, SKIN);
    FillCircle(t, CENTRE - 26, CENTRE - 8, 8, INK);
    FillCircle(t, CENTRE + 26, CENTRE - 8, 8, INK);
    FillCircle(t, CENTRE - 44, CENTRE - 32, 11, CHEEK);
    FillCircle(t, CENTRE + 44, CENTRE - 32, 11, CHEEK);
    // The mouth: y is 128 - 48 = 80, below the eyes at 120 and inside the face, which spans 40 to
    // 184.
    DrawLine(t, CENTRE - 16, CENTRE - 48, CENTRE + 16, CENTRE - 48, 6, INK);
}

void DrawHeadwear(engine::Texture2D& t, Headwear style, const engine::Color& c) {
    // This is y 172, while the face reaches up to 184, so headwear starting here covers the top of
    // the head.
    const float top = CENTRE + 44;   // just above the brow
    // There is no default case: a style added to the enum without a case here leaves the head
    // bare.
    switch (style) {
    case Headwear::Topknot:
        FillRoundedRect(t, CENTRE - 70, top - 6, CENTRE + 70, top + 22, 14, c);
        FillCircle(t, CENTRE, top + 38, 22, c);
        break;
    case Headwear::Headband:
        FillRoundedRect(t, CENTRE - 74, top - 14, CENTRE + 74, top + 8, 8, c);
        DrawLine(t, CENTRE + 66, top - 4, CENTRE + 96, top - 40, 10, c);
        break;
    case Headwear::StrawHat:
        DrawLine(t, CENTRE - 104, top - 4, CENTRE + 104, top - 4, 14, c);
        // Six rows narrow towards the top: half widths run 80, 67, 54, 41, 28, 15. They rise 8
        // pixels at a time but are 10 thick, so they overlap without gaps.
        for (int i = 0; i < 6; ++i) {
            const float w = 80.0f - 13.0f * static_cast<float>(i);
            DrawLine(t, CENTRE - w, top + 8.0f * static_cast<float>(i), CENTRE + w, top + 8.0f * static_cast<float>(i),
                     10, c);
        }
        break;
    case Headwear::Plume:
        // The helmet has its own fixed grey; only the plume takes the avatar's headwear colour.
        FillRoundedRect(t, CENTRE - 76, top - 10, CENTRE + 76, top + 26, 18, Hex("#4A4F57"));
        DrawLine(t, CENTRE, top + 26, CENTRE + 20, top + 78, 16, c);
        break;
    case Headwear::Crown:
        FillRect(t, static_cast<int>(CENTRE - 64), static_cast<int>(top - 4), static_cast<int>(CENTRE + 64),
                 static_cast<int>(top + 20), c);
        for (int i = -2; i <= 2; ++i) {
            const float x = CENTRE + 30.0f * static_cast<float>(i);
            // Each prong starts 2 pixels below the band's upper edge at top + 20, which joins the
            // two.
            DrawLine(t, x, top + 18, x, top + 44, 12, c);
            FillCircle(t, x, top + 48, 8, c);
        }
        break;
    case Headwear::Bandage:
        DrawLine(t, CENTRE - 70, top + 2, CENTRE + 70, top - 22, 16, c);
        DrawLine(t, CENTRE - 60, top - 30, CENTRE + 64, top + 4, 12, c);
        break;
    case Headwear::HornedHelmet:
        FillRoundedRect(t, CENTRE - 78, top - 12, CENTRE + 78, top + 30, 20, c);
        DrawLine(t, CENTRE - 60, top + 20, CENTRE - 92, top + 70, 12, c);
        DrawLine(t, CENTRE + 60, top + 20, CENTRE + 92, top + 70, 12, c);
        break;
    case Headwear::Gourd:
        FillRoundedRect(t, CENTRE - 70, top - 6, CENTRE + 70, top + 18, 12, Hex("#2B2B2B"));
        // The gourd hangs at the lower right: its two discs are 32 pixels apart with radii 20 and
        // 14, so they just overlap. The cap above keeps a fixed dark colour.
        FillCircle(t, CENTRE + 78, CENTRE - 70, 20, c);
        FillCircle(t, CENTRE + 78, CENTRE - 38, 14, c);
        break;
    }
}

}  // namespace

// Player avatars: a round portrait per avatar of the catalogue ("Art/Avatars/<id>").
void WriteAvatarArt(Output& out) {
    for (const Avatar& avatar : AVATARS) {
        engine::Texture2D t(SIZE, SIZE);
        FillCircle(t, CENTRE, CENTRE, CENTRE - 1, Hex("#F4E6C8"));
        // Radius 121 over the disc of 127 leaves a ring of RIM, 6 pixels, in the paler colour.
        FillCircle(t, CENTRE, CENTRE, CENTRE - 1 - RIM, Hex(avatar.background));
        DrawFace(t);
        DrawHeadwear(t, avatar.style, Hex(avatar.headwear));
        out.Save(t, std::string("Art/Avatars/") + avatar.id);
    }
}

}  // namespace artgen
