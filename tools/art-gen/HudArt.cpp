#include "tools/art-gen/ArtGen.h"

#include <string>
#include <vector>

namespace artgen {

namespace {

constexpr int FRAME_SIZE = 128;
constexpr float FRAME_RADIUS = 22.0f;
constexpr float FRAME_WIDTH = 12.0f;

struct LootFrame {
    const char* name;     // file name under Art/UI/Loot
    const char* colour;   // the grade's colour
};

// The loot icon's frames by weapon grade: white, green, blue, purple, orange.
const std::vector<LootFrame> LOOT_FRAMES = {
    {"WhiteFrame", "#E6E6E6"},  {"GreenFrame", "#3FBF4F"},  {"BlueFrame", "#2F6FF0"},
    {"PurpleFrame", "#A63AE6"}, {"OrangeFrame", "#FF9A1A"},
};

// A dark socket inside a thick ring of the grade's colour, with a light line along its top.
void WriteLootFrame(Output& out, const LootFrame& frame) {
    engine::Texture2D t(FRAME_SIZE, FRAME_SIZE);
    const float size = static_cast<float>(FRAME_SIZE);
    FillRoundedRect(t, 0, 0, size, size, FRAME_RADIUS, Hex(frame.colour));
    FillRoundedRect(t, FRAME_WIDTH, FRAME_WIDTH, size - FRAME_WIDTH, size - FRAME_WIDTH, FRAME_RADIUS - FRAME_WIDTH / 2,
                    Hex("#1C2230"));
    FillRoundedRect(t, FRAME_WIDTH + 6, size - FRAME_WIDTH - 10, size - FRAME_WIDTH - 6, size - FRAME_WIDTH - 6, 2,
                    Hex("#FFFFFF30"));
    out.Save(t, std::string("Art/UI/Loot/") + frame.name);
}

constexpr int PORTRAIT_WIDTH = 256;
constexpr int PORTRAIT_HEIGHT = 384;

enum class Headgear { Crown, Topknot, Helmet, Hood };

struct HeroPortrait {
    const char* file;      // under Art/Heroes/Portraits
    const char* robe;      // main colour
    const char* trim;      // second colour: sash, headgear
    Headgear headgear;
};

// The shipped heroes' portraits: the mythological heroes, then the heroes spelled from name pieces.
const std::vector<HeroPortrait> HERO_PORTRAITS = {
    {"AoBing", "#2F7FC8", "#CFE8FF", Headgear::Crown},      {"JiangZiYa", "#6B5A3A", "#E8DCC0", Headgear::Topknot},
    {"LeiZhenZi", "#3A4FA8", "#F2D24A", Headgear::Helmet},  {"MoLiQing", "#2E7A4E", "#B8E0C0", Headgear::Helmet},
    {"MoLiShou", "#7A3A8A", "#E0B8F0", Headgear::Helmet},   {"NeZha", "#C83A32", "#F2C94A", Headgear::Topknot},
    {"NuWa", "#C8A03A", "#FFF0C0", Headgear::Crown},        {"ShenGongBao", "#3A3A4A", "#C84A4A", Headgear::Hood},
    {"TaiShangLaoJun", "#E8E0D0", "#8A6A3A", Headgear::Topknot}, {"TuoTaTianWang", "#B8862E", "#F4E0A0", Headgear::Crown},
    {"WenZhong", "#4A3A7A", "#F2D24A", Headgear::Crown},    {"YangJian", "#D0D8E0", "#3A4A6A", Headgear::Helmet},
    {"GuanPing", "#2E6A3A", "#C8A03A", Headgear::Helmet},   {"GuanXing", "#3A7A4A", "#E0C060", Headgear::Helmet},
    {"GuanYu", "#1E6A3A", "#C83A32", Headgear::Hood},       {"HuangGai", "#8A6A2E", "#3A3A3A", Headgear::Helmet},
    {"HuangZhong", "#A8842E", "#F0E0B0", Headgear::Helmet}, {"HuangZu", "#6A5A3A", "#2E4A6A", Headgear::Hood},
    {"LiuBei", "#C8A03A", "#2E4A8A", Headgear::Crown},      {"MaChao", "#D8D8E0", "#5A6A8A", Headgear::Helmet},
    {"ZhangBao", "#3A3A4A", "#C86A2E", Headgear::Helmet},   {"ZhangFei", "#2A2A2A", "#8A2E2E", Headgear::Hood},
    {"ZhangYi", "#5A4A3A", "#A8C0D8", Headgear::Topknot},   {"ZhaoYun", "#E8E8F0", "#2E6AB8", Headgear::Helmet},
};

const engine::Color SKIN = Hex("#F2C9A0");
const engine::Color INK = Hex("#2A1E18");
const engine::Color CARD_FRAME = Hex("#F4E6C8");

void DrawHeadgear(engine::Texture2D& t, Headgear headgear, float cx, float cy, float r, const engine::Color& c) {
    switch (headgear) {
    case Headgear::Crown:
        FillRoundedRect(t, cx - r * 0.8f, cy + r * 0.6f, cx + r * 0.8f, cy + r * 1.15f, r * 0.15f, c);
        for (int i = -1; i <= 1; ++i) FillCircle(t, cx + r * 0.55f * static_cast<float>(i), cy + r * 1.25f, r * 0.16f, c);
        break;
    case Headgear::Topknot:
        FillCircle(t, cx, cy + r * 1.15f, r * 0.35f, INK);
        DrawLine(t, cx - r * 0.5f, cy + r * 1.1f, cx + r * 0.5f, cy + r * 1.2f, r * 0.12f, c);
        break;
    case Headgear::Helmet:
        FillRoundedRect(t, cx - r * 1.05f, cy + r * 0.25f, cx + r * 1.05f, cy + r * 1.1f, r * 0.4f, c);
        DrawLine(t, cx, cy + r * 1.05f, cx, cy + r * 1.5f, r * 0.14f, c);
        break;
    case Headgear::Hood:
        FillRoundedRect(t, cx - r * 1.1f, cy - r * 0.2f, cx + r * 1.1f, cy + r * 1.2f, r * 0.6f, c);
        FillCircle(t, cx, cy, r * 0.85f, SKIN);
        break;
    }
}

// A standing figure on a card: the robe, a sash, the head with the hero's headgear.
void WriteHeroPortrait(Output& out, const HeroPortrait& hero) {
    engine::Texture2D t(PORTRAIT_WIDTH, PORTRAIT_HEIGHT);
    const float w = static_cast<float>(PORTRAIT_WIDTH), h = static_cast<float>(PORTRAIT_HEIGHT);
    const engine::Color robe = Hex(hero.robe);
    const engine::Color trim = Hex(hero.trim);
    FillRoundedRect(t, 0, 0, w, h, 28, CARD_FRAME);
    FillRoundedRect(t, 8, 8, w - 8, h - 8, 22, Hex("#2A3040"));
    FillRoundedRect(t, 8, 8, w - 8, 90, 22, Hex("#00000040"));
    FillRoundedRect(t, 48, 30, 208, 220, 50, robe);
    DrawLine(t, 70, 200, 186, 80, 16, trim);
    // A hood is drawn around the face; every other headgear sits on it.
    if (hero.headgear != Headgear::Hood) FillCircle(t, 128, 262, 48, SKIN);
    DrawHeadgear(t, hero.headgear, 128, 262, 48, trim);
    FillCircle(t, 111, 258, 5.5f, INK);
    FillCircle(t, 145, 258, 5.5f, INK);
    out.Save(t, std::string("Art/Heroes/Portraits/") + hero.file);
}

}  // namespace

// The pause page's loot frames under Art/UI/Loot and the detail panel's hero portraits.
void WriteHudArt(Output& out) {
    for (const LootFrame& frame : LOOT_FRAMES) WriteLootFrame(out, frame);
    for (const HeroPortrait& hero : HERO_PORTRAITS) WriteHeroPortrait(out, hero);
}

}  // namespace artgen
