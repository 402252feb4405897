#include "tools/art-gen/ArtGen.h"

namespace artgen {

namespace {

// Pictures of 100 px at 100 px per unit: one cell at scale 1.
constexpr int SIZE = 100;

void GoldenShovel(Output& out) {
    engine::Texture2D t(SIZE, SIZE);
    // The handle runs from the lower left blade to the upper right grip, like the plain shovel's.
    DrawLine(t, 38, 38, 80, 80, 9, Hex("#8B5A2B"));
    FillRoundedRect(t, 74, 74, 92, 92, 4, Hex("#5D3A1A"));
    FillRoundedRect(t, 10, 10, 48, 48, 10, Hex("#B7950B"));
    FillRoundedRect(t, 14, 14, 44, 44, 8, Hex("#F4D03F"));
    DrawLine(t, 20, 38, 38, 20, 3, Hex("#FCF3CF"));
    FillCircle(t, 84, 20, 7, Hex("#F7DC6F"));
    FillCircle(t, 84, 20, 3, Hex("#FFFFFF"));
    out.Save(t, "Art/Items/JinChanChan");
}

void CoinChest(Output& out) {
    engine::Texture2D t(SIZE, SIZE);
    FillRoundedRect(t, 12, 14, 88, 62, 6, Hex("#7E5109"));
    FillRoundedRect(t, 16, 18, 84, 58, 4, Hex("#A04000"));
    FillRoundedRect(t, 10, 56, 90, 82, 12, Hex("#7E5109"));
    FillRoundedRect(t, 14, 60, 86, 78, 10, Hex("#BA4A00"));
    FillRect(t, 12, 54, 88, 62, Hex("#F1C40F"));
    FillRect(t, 20, 14, 28, 82, Hex("#D4AC0D"));
    FillRect(t, 72, 14, 80, 82, Hex("#D4AC0D"));
    FillRoundedRect(t, 42, 44, 58, 64, 3, Hex("#F7DC6F"));
    FillCircle(t, 50, 52, 3, Hex("#5D3A1A"));
    out.Save(t, "Art/Items/CoinChest");
}

void MeteorRock(Output& out) {
    engine::Texture2D t(SIZE, SIZE);
    FillCircle(t, 50, 50, 40, Hex("#E67E22AA"));
    FillCircle(t, 50, 48, 32, Hex("#5D4037"));
    FillCircle(t, 40, 58, 9, Hex("#795548"));
    FillCircle(t, 60, 40, 7, Hex("#795548"));
    FillCircle(t, 62, 60, 5, Hex("#3E2723"));
    FillCircle(t, 38, 36, 4, Hex("#3E2723"));
    out.Save(t, "Art/Items/Meteor");
}

// The shield seen from the side it pushes toward: its face (front), its back, and edge-on (side),
// the side view drawn facing left.
void Shield(Output& out) {
    {
        engine::Texture2D t(SIZE, SIZE);
        FillRoundedRect(t, 10, 8, 90, 92, 18, Hex("#1F618D"));
        FillRoundedRect(t, 16, 14, 84, 86, 14, Hex("#5DADE2"));
        FillRoundedRect(t, 44, 20, 56, 80, 4, Hex("#F4D03F"));
        FillRoundedRect(t, 24, 44, 76, 56, 4, Hex("#F4D03F"));
        FillCircle(t, 50, 50, 10, Hex("#F7DC6F"));
        out.Save(t, "Art/Items/ShieldFront");
    }
    {
        engine::Texture2D t(SIZE, SIZE);
        FillRoundedRect(t, 10, 8, 90, 92, 18, Hex("#1F618D"));
        FillRoundedRect(t, 16, 14, 84, 86, 14, Hex("#2E4053"));
        FillRoundedRect(t, 22, 44, 78, 56, 4, Hex("#8B5A2B"));
        FillRoundedRect(t, 44, 22, 56, 78, 4, Hex("#8B5A2B"));
        out.Save(t, "Art/Items/ShieldBack");
    }
    {
        engine::Texture2D t(SIZE, SIZE);
        FillRoundedRect(t, 30, 8, 58, 92, 12, Hex("#1F618D"));
        FillRoundedRect(t, 30, 14, 46, 86, 8, Hex("#5DADE2"));
        FillCircle(t, 30, 50, 8, Hex("#F4D03F"));
        FillRoundedRect(t, 56, 42, 72, 58, 4, Hex("#8B5A2B"));
        out.Save(t, "Art/Items/ShieldSide");
    }
}

}  // namespace

// The board props: the golden shovel, the coin chest, the meteor and the shield barrier.
void WriteBoardPropArt(Output& out) {
    GoldenShovel(out);
    CoinChest(out);
    MeteorRock(out);
    Shield(out);
}

}  // namespace artgen
