// The passive props' pictures: one icon each under Art/Props (drawn as the other prop icons are)
// and the mud puddle 淤泥 leaves on the road.

#include "tools/art-gen/ArtGen.h"

#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artgen {

namespace {

struct PassiveProp {
    const char* suffix;      // the class suffix, also the picture's name
    const char* character;   // the first character of its name
    int quality;             // ItemQuality: 普通 0, 稀有 1, 史诗 2, 传说 3, 卓越 4
};

const std::vector<PassiveProp> PASSIVE_PROPS = {
    {"AlchemyFurnace", "炼", 2}, {"Farmer", "农", 1},          {"LuoYangChan", "洛", 1},
    {"YuNi", "淤", 1},           {"YunShi", "陨", 4},          {"DaBuWan", "补", 2},
    {"XuMingDan", "续", 1},      {"GongSuFuQuanTi", "速", 1},  {"QiTouBingJin", "齐", 2},
    {"ShengZhiLing", "升", 1},   {"ShengZhiLingGaiLv", "升", 0}, {"JiaJinChanChan", "金", 2},
    {"ZhaoXianBang", "招", 3},
};

// Mud sized to one road cell: an uneven brown puddle with darker pools and a few pale glints,
// its edge soft so the road shows around it.
void WriteMud(Output& out) {
    constexpr int SIZE = 128;
    engine::Texture2D t(SIZE, SIZE);
    const engine::Color rim = Hex("#6E4B2AD0");
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - SIZE / 2.0f) / (SIZE * 0.46f);
            const float dy = (static_cast<float>(y) + 0.5f - SIZE / 2.0f) / (SIZE * 0.40f);
            const float angle = std::atan2(dy, dx);
            // A wavy outline: the radius swells and shrinks around the puddle.
            const float edge = 1.0f + 0.08f * std::sin(3.0f * angle) + 0.05f * std::cos(5.0f * angle + 1.0f);
            const float distance = std::sqrt(dx * dx + dy * dy);
            const float coverage = std::clamp((edge - distance) * 12.0f, 0.0f, 1.0f);
            if (coverage > 0.0f) Blend(t, x, y, rim, coverage);
        }
    }
    FillCircle(t, 54, 60, 30, Hex("#5A3C2490"));
    FillCircle(t, 80, 70, 20, Hex("#5A3C2490"));
    FillCircle(t, 70, 46, 16, Hex("#4A311E90"));
    FillCircle(t, 44, 76, 6, Hex("#C8B59A90"));
    FillCircle(t, 84, 80, 4, Hex("#C8B59A90"));
    FillCircle(t, 66, 40, 3, Hex("#C8B59A80"));
    out.Save(t, "Art/Props/Mud");
}

}  // namespace

void WritePassivePropArt(Output& out) {
    engine::TextService text;
    for (const PassiveProp& prop : PASSIVE_PROPS) WritePropIcon(out, text, prop.suffix, prop.character, prop.quality);
    WriteMud(out);
}

}  // namespace artgen
