// The leaderboard's pictures: gold, silver and bronze medals for the first three places, and the
// row frames (a plain one and one per medal colour).
#include "tools/art-gen/ArtGen.h"

#include <string>

namespace artgen {

namespace {

constexpr int MEDAL = 128;
constexpr int FRAME_WIDTH = 256;
constexpr int FRAME_HEIGHT = 96;
constexpr float FRAME_RADIUS = 28.0f;

struct MedalColours {
    const char* name;
    const char* ribbon;
    const char* rim;
    const char* face;
    const char* shine;
};

// A ribbon in two tails behind a rimmed disc with a lighter crescent; the place number is a label
// of the page above it.
void WriteMedal(Output& out, const MedalColours& colours) {
    engine::Texture2D t(MEDAL, MEDAL);
    DrawLine(t, 40, 120, 56, 60, 22, Hex(colours.ribbon));
    DrawLine(t, 88, 120, 72, 60, 22, Hex(colours.ribbon));
    FillCircle(t, 64, 52, 48, Hex(colours.rim));
    FillCircle(t, 64, 52, 40, Hex(colours.face));
    StrokeCircle(t, 64, 52, 34, 3, Hex(colours.shine));
    out.Save(t, std::string("Art/UI/Medal") + colours.name);
}

// A dark rounded row with a border of the place's colour.
void WriteFrame(Output& out, const std::string& name, const char* fill, const char* border) {
    engine::Texture2D t(FRAME_WIDTH, FRAME_HEIGHT);
    FillRoundedRect(t, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, FRAME_RADIUS, Hex(fill));
    StrokeFrame(t, 6, FRAME_RADIUS, Hex(border));
    out.Save(t, "Art/UI/" + name);
}

}  // namespace

void WriteLobbyPageArt(Output& out) {
    const MedalColours medals[] = {
        {"Gold", "#C0392B", "#B8860B", "#FFD24A", "#FFF1B0"},
        {"Silver", "#2E6DA4", "#7F8C8D", "#D5DBE0", "#FFFFFF"},
        {"Bronze", "#27AE60", "#8E5A2B", "#D08A4E", "#F3C9A0"},
    };
    for (const MedalColours& medal : medals) WriteMedal(out, medal);
    WriteFrame(out, "RankFrame", "#232E42", "#46546B");
    WriteFrame(out, "RankFrameGold", "#3A3020", "#FFD24A");
    WriteFrame(out, "RankFrameSilver", "#2C323A", "#D5DBE0");
    WriteFrame(out, "RankFrameBronze", "#35281E", "#D08A4E");
}

}  // namespace artgen
