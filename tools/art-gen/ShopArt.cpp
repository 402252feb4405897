/*
 * Paints the shop's prop and weapon frames and the normal and selected pictures of its two tabs,
 * saving each under Art/Shop. WriteShopArt hands a path and colours to one of four helpers, and
 * each helper paints a fresh texture of its own from back to front, since later fills cover
 * earlier ones. Only the Output is shared between the calls, so no picture builds on another. Y
 * grows upwards, so a high y is the top of a picture.
 */
#include "tools/art-gen/ArtGen.h"

#include <cmath>

namespace artgen {

namespace {

constexpr float PI = 3.14159265f;
constexpr int FRAME = 128;
constexpr int TAB_ICON = 96;

// A prop frame: a dark tile inside a rounded border of the quality's colour, lit along its top.
void WritePropFrame(Output& out, const char* path, const char* border, const char* light) {
    engine::Texture2D t(FRAME, FRAME);
    FillRoundedRect(t, 2, 2, FRAME - 2, FRAME - 2, 18, Hex(border));
    FillRoundedRect(t, 10, 10, FRAME - 10, FRAME - 10, 12, Hex("#1C2230"));
    // This light tile spans y 94 to 118 and the dark fill after it reaches up to 98, so only the
    // top 20 pixels stay lit. With the two fills swapped, the whole band would show.
    FillRoundedRect(t, 10, FRAME - 34, FRAME - 10, FRAME - 10, 12, Hex(light));
    FillRoundedRect(t, 10, 10, FRAME - 10, FRAME - 30, 10, Hex("#1C2230"));
    out.Save(t, path);
}

// A weapon frame: square corners and a double border, so weapons read apart from props.
void WriteWeaponFrame(Output& out, const char* path, const char* border) {
    engine::Texture2D t(FRAME, FRAME);
    FillRect(t, 0, 0, FRAME, FRAME, Hex(border));
    FillRect(t, 6, 6, FRAME - 6, FRAME - 6, Hex("#141820"));
    FillRect(t, 11, 11, FRAME - 11, FRAME - 11, Hex(border));
    FillRect(t, 14, 14, FRAME - 14, FRAME - 14, Hex("#222836"));
    // Solid 20 pixel blocks at 0 and 108 on each axis. They hide the corners of both border rings,
    // which end 14 pixels in.
    for (const float x : {0.0f, static_cast<float>(FRAME - 20)}) {
        for (const float y : {0.0f, static_cast<float>(FRAME - 20)}) FillRect(t, static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 20, static_cast<int>(y) + 20, Hex(border));
    }
    out.Save(t, path);
}

// The shop tab: a shop awning over a counter.
void WriteShopTab(Output& out, const char* path, const char* colour) {
    engine::Texture2D t(TAB_ICON, TAB_ICON);
    FillRoundedRect(t, 14, 10, 82, 56, 6, Hex(colour));
    FillRect(t, 38, 10, 58, 36, Hex("#1C2230"));
    for (int i = 0; i < 4; ++i) {
        const float x0 = 8.0f + static_cast<float>(i) * 20.0f;
        FillRoundedRect(t, x0, 58, x0 + 20, 84, 8, Hex(colour));
    }
    // Fills the notches that the 8 pixel corner radius leaves along the lower edge, so the four
    // lobes join into one awning, scalloped only on top.
    FillRect(t, 8, 58, 88, 66, Hex(colour));
    out.Save(t, path);
}

// The lottery tab: a wheel of eight spokes with a pointer on top.
void WriteLotteryTab(Output& out, const char* path, const char* colour) {
    engine::Texture2D t(TAB_ICON, TAB_ICON);
    StrokeCircle(t, 48, 44, 34, 8, Hex(colour));
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * PI / 4.0f;
        // Spokes stop at radius 30 to stay within the rim at 34. For i = 2 the line runs from (48,
        // 44) up to (48, 74).
        DrawLine(t, 48, 44, 48 + 30 * std::cos(a), 44 + 30 * std::sin(a), 4, Hex(colour));
    }
    FillCircle(t, 48, 44, 9, Hex(colour));
    DrawLine(t, 48, 78, 48, 92, 8, Hex(colour));
    out.Save(t, path);
}

}  // namespace

void WriteShopArt(Output& out) {
    WritePropFrame(out, "Art/Shop/PropFrameRare", "#3FBF4F", "#2D5A36");
    WritePropFrame(out, "Art/Shop/PropFrameEpic", "#A033D1", "#4A2A5E");
    WritePropFrame(out, "Art/Shop/PropFrameLegendary", "#F0B020", "#5E4A1E");
    WritePropFrame(out, "Art/Shop/PropFrameExcellent", "#2F6FE0", "#23395E");
    WriteWeaponFrame(out, "Art/Shop/WeaponFrameWhite", "#E8E8E8");
    WriteWeaponFrame(out, "Art/Shop/WeaponFrameGreen", "#3FBF4F");
    WriteWeaponFrame(out, "Art/Shop/WeaponFrameBlue", "#2F6FE0");
    WriteWeaponFrame(out, "Art/Shop/WeaponFramePurple", "#A033D1");
    WriteWeaponFrame(out, "Art/Shop/WeaponFrameGold", "#F0A020");
    WriteShopTab(out, "Art/Shop/ShopTabNormal", "#8A93A3");
    WriteShopTab(out, "Art/Shop/ShopTabSelected", "#FFD24A");
    WriteLotteryTab(out, "Art/Shop/LotteryTabNormal", "#8A93A3");
    WriteLotteryTab(out, "Art/Shop/LotteryTabSelected", "#FFD24A");
}

}  // namespace artgen
