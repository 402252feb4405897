/*
 * Paints the weapon page's pictures: an icon per listed hero, two slot frames, a crack overlay and
 * a check mark. WriteWeaponPageArt walks the HEROES table and then calls the other painters with
 * fixed values. Each painter fills its own texture from back to front and saves it, so the order
 * of fills within a painter matters while no painter depends on another. Y grows upwards.
 */
#include "tools/art-gen/ArtGen.h"

#include <cmath>
#include <string>
#include <vector>

namespace artgen {

namespace {

constexpr int ICON_SIZE = 128;
constexpr int SLOT_WIDTH = 240;
constexpr int SLOT_HEIGHT = 176;

// The pointers are not owned; the table fills them with string literals, which live as long as the
// program. A new row in HEROES is enough to get another icon.
struct MythHero {
    const char* file;     // Art/Heroes/Icons/<file>
    const char* robe;     // its colour
    const char* crown;    // headgear colour
};

// The twelve mythological heroes of the roster.
const std::vector<MythHero> HEROES = {
    {"AoBing", "#2F7FB8", "#BFE3F5"},       {"JiangZiYa", "#6B7F3A", "#E8E2C8"},
    {"LeiZhenZi", "#5A3C8C", "#F1C40F"},    {"NuWa", "#B84F7A", "#F6D5E0"},
    {"ShenGongBao", "#3C3C50", "#C0392B"},  {"TaiShangLaoJun", "#C9A227", "#FFFFFF"},
    {"WenZhong", "#7A2E2E", "#F5B041"},     {"MoLiQing", "#1F6F5C", "#A3E4D7"},
    {"MoLiShou", "#8C5A2E", "#F0B27A"},     {"NeZha", "#C0392B", "#F5CBA7"},
    {"TuoTaTianWang", "#A67C00", "#F9E79F"}, {"YangJian", "#34495E", "#D6EAF8"},
};

const engine::Color SKIN = Hex("#F2C9A0");
const engine::Color INK = Hex("#2A1E18");

void WriteHeroIcon(Output& out, const MythHero& hero) {
    engine::Texture2D t(ICON_SIZE, ICON_SIZE);
    const float size = static_cast<float>(ICON_SIZE);
    FillRoundedRect(t, 0, 0, size, size, 22, Hex("#F4E6C8"));
    FillRoundedRect(t, 5, 5, size - 5, size - 5, 18, Hex(hero.robe));
    // Black at a quarter opacity, so it darkens whatever robe colour lies beneath instead of
    // needing a shade per hero. The face drawn next covers its upper middle.
    FillRoundedRect(t, 24, 5, 104, 44, 16, Hex("#00000040"));   // shoulders
    FillCircle(t, 64, 62, 30, SKIN);
    // Has to follow the face, which reaches up to y 92: the headgear starts at 80 and hides the
    // top of the head.
    FillRoundedRect(t, 32, 80, 96, 104, 10, Hex(hero.crown));   // headgear
    FillCircle(t, 64, 106, 8, Hex(hero.crown));
    FillCircle(t, 53, 60, 3.5f, INK);
    FillCircle(t, 75, 60, 3.5f, INK);
    DrawLine(t, 56, 46, 72, 46, 3, Hex("#A0522D"));
    out.Save(t, std::string("Art/Heroes/Icons/") + hero.file);
}

// The slot's frame: a dark card with a light rim; the three-level frame has a gold rim and three
// pips along its top.
void WriteSlotFrame(Output& out, const char* name, const char* rim, bool pips) {
    engine::Texture2D t(SLOT_WIDTH, SLOT_HEIGHT);
    const float w = static_cast<float>(SLOT_WIDTH), h = static_cast<float>(SLOT_HEIGHT);
    FillRoundedRect(t, 0, 0, w, h, 24, Hex(rim));
    FillRoundedRect(t, 12, 12, w - 12, h - 12, 16, Hex("#263044"));
    if (pips) {
        // The pips sit at x 98, 120 and 142, centred on the inner edge of the 12 pixel rim. They
        // share the rim's colour, so only their lower halves stand out against the card.
        for (int i = 0; i < 3; ++i) FillCircle(t, w / 2 - 22 + 22.0f * static_cast<float>(i), h - 12, 6, Hex(rim));
    }
    out.Save(t, std::string("Art/UI/WeaponPage/") + name);
}

// The break across a fragment's icon: a jagged dark line with a light edge.
void WriteCrack(Output& out) {
    engine::Texture2D t(ICON_SIZE, ICON_SIZE);
    const float points[][2] = {{14, 112}, {46, 80}, {38, 62}, {70, 48}, {62, 30}, {112, 12}};
    // Six points give five strokes. The light line is 7 wide and the dark one over it 3, which
    // leaves 2 pixels of light on either side.
    for (size_t i = 0; i + 1 < std::size(points); ++i) {
        DrawLine(t, points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], 7, Hex("#F4F1EACC"));
        DrawLine(t, points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], 3, Hex("#1B1B1BE6"));
    }
    out.Save(t, "Art/UI/WeaponPage/Crack");
}

void WriteCheck(Output& out) {
    engine::Texture2D t(64, 64);
    FillCircle(t, 32, 32, 30, Hex("#2E8B57"));
    // Both strokes share (28, 20), the lowest point of the tick, so they meet without a gap.
    DrawLine(t, 16, 34, 28, 20, 7, Hex("#FFFFFF"));
    DrawLine(t, 28, 20, 50, 46, 7, Hex("#FFFFFF"));
    out.Save(t, "Art/UI/WeaponPage/Check");
}

}  // namespace

void WriteWeaponPageArt(Output& out) {
    for (const MythHero& hero : HEROES) WriteHeroIcon(out, hero);
    WriteSlotFrame(out, "SlotFrame", "#8A94A6", false);
    WriteSlotFrame(out, "SlotFrameLevel3", "#E0A526", true);
    WriteCrack(out);
    WriteCheck(out);
}

}  // namespace artgen
