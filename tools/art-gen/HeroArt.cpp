/*
 * Paints a square icon and a tall portrait for each soldier in a fixed table. Both pictures share
 * the same weapon and helmeted head drawings, which scale with the size or radius they are given,
 * while the panel behind them takes the soldier's own colour. Later shapes cover earlier ones, so
 * the order of calls decides what lies in front: the head in the icon, the weapon in the portrait.
 */
#include "tools/art-gen/ArtGen.h"

#include <cmath>
#include <vector>

namespace artgen {

namespace {

constexpr int ICON_SIZE = 128;
constexpr int PORTRAIT_WIDTH = 256;
constexpr int PORTRAIT_HEIGHT = 384;

enum class Weapon { Blade, Bow, Horse, Spear };

struct Hero {
    // Names both saved files. HudArt.cpp writes to the same portrait folder, so an id must not
    // match one of its file names.
    const char* id;        // the unit's Id
    const char* colour;    // its side colour on the pages
    Weapon weapon;
};

// The four soldiers: blade, bow, cavalry and spear, each its own colour.
const std::vector<Hero> HEROES = {
    {"Dao", "#B8452F", Weapon::Blade},
    {"Gong", "#3F8A4A", Weapon::Bow},
    {"Qi", "#8A5A2E", Weapon::Horse},
    {"Qiang", "#4A5DA8", Weapon::Spear},
};

const engine::Color SKIN = Hex("#F2C9A0");
const engine::Color INK = Hex("#2A1E18");
const engine::Color STEEL = Hex("#D9DEE4");
const engine::Color WOOD = Hex("#8B5A2B");
const engine::Color FRAME = Hex("#F4E6C8");

// The bow's limb: the right half of a ring.
void StrokeRightHalfCircle(engine::Texture2D& t, float cx, float cy, float radius, float width, const engine::Color& c) {
    for (int y = 0; y < t.height(); ++y) {
        // Starting at the centre's column is what leaves out the left half. There is no lower
        // clamp, so cx must not be negative; the bow passes 65.2 in the icon and 159 in the
        // portrait.
        for (int x = static_cast<int>(cx); x < t.width(); ++x) {
            // Signed distance from the pixel's centre to the edge of the stroke, negative inside
            // it. With width 8, a pixel 4 away from the ring's middle line gives 0 and is blended
            // at one half, which smooths the edge.
            const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius) - width * 0.5f;
            if (d < 0.5f) Blend(t, x, y, c, 0.5f - d);
        }
    }
}

// The weapon in a box of `size` pixels whose lower left corner is (x, y).
void DrawWeapon(engine::Texture2D& t, Weapon weapon, float x, float y, float size) {
    // The shapes below are laid out on a 100 by 100 grid; a size of 130 gives s = 1.3, so grid
    // position 80 lands 104 pixels from the corner.
    const float s = size / 100.0f;
    switch (weapon) {
    case Weapon::Blade:
        DrawLine(t, x + 20 * s, y + 10 * s, x + 34 * s, y + 28 * s, 8 * s, WOOD);
        DrawLine(t, x + 34 * s, y + 28 * s, x + 80 * s, y + 90 * s, 14 * s, STEEL);
        break;
    case Weapon::Bow:
        StrokeRightHalfCircle(t, x + 30 * s, y + 50 * s, 42 * s, 7 * s, WOOD);
        // The string runs from 8 to 92, which is the limb's centre 50 minus and plus its radius
        // 42, so it meets both ends. Change them together.
        DrawLine(t, x + 30 * s, y + 8 * s, x + 30 * s, y + 92 * s, 3 * s, INK);
        DrawLine(t, x + 20 * s, y + 50 * s, x + 86 * s, y + 50 * s, 4 * s, STEEL);
        break;
    case Weapon::Horse:
        FillCircle(t, x + 50 * s, y + 40 * s, 26 * s, Hex("#5A3A22"));
        FillCircle(t, x + 70 * s, y + 68 * s, 16 * s, Hex("#5A3A22"));
        DrawLine(t, x + 64 * s, y + 84 * s, x + 60 * s, y + 96 * s, 6 * s, Hex("#5A3A22"));
        FillCircle(t, x + 74 * s, y + 72 * s, 3 * s, INK);
        break;
    case Weapon::Spear:
        DrawLine(t, x + 14 * s, y + 6 * s, x + 78 * s, y + 82 * s, 6 * s, WOOD);
        DrawLine(t, x + 76 * s, y + 80 * s, x + 92 * s, y + 98 * s, 12 * s, STEEL);
        DrawLine(t, x + 66 * s, y + 68 * s, x + 74 * s, y + 72 * s, 8 * s, Hex("#C83A32"));
        break;
    }
}

void DrawHelmetedHead(engine::Texture2D& t, float cx, float cy, float r, const engine::Color& helmet) {
    FillCircle(t, cx, cy, r, SKIN);
    // The helmet's lower edge at 0.25 r stays clear of the eyes, whose tops reach 0.06 r. For r =
    // 50 and cy = 250 that is 262.5 against 253.
    FillRoundedRect(t, cx - r * 1.05f, cy + r * 0.25f, cx + r * 1.05f, cy + r * 1.1f, r * 0.4f, helmet);
    FillCircle(t, cx - r * 0.35f, cy - r * 0.05f, r * 0.11f, INK);
    FillCircle(t, cx + r * 0.35f, cy - r * 0.05f, r * 0.11f, INK);
}

void WriteIcon(Output& out, const Hero& hero) {
    engine::Texture2D t(ICON_SIZE, ICON_SIZE);
    const float size = static_cast<float>(ICON_SIZE);
    FillRoundedRect(t, 0, 0, size, size, 22, FRAME);
    FillRoundedRect(t, 5, 5, size - 5, size - 5, 18, Hex(hero.colour));
    DrawWeapon(t, hero.weapon, 40, 8, 84);
    // Drawn after the weapon, so the head hides the part of it that crosses the face.
    DrawHelmetedHead(t, 48, 58, 30, Hex("#3A3F47"));
    out.Save(t, std::string("Art/Heroes/Icons/") + hero.id);
}

void WritePortrait(Output& out, const Hero& hero) {
    engine::Texture2D t(PORTRAIT_WIDTH, PORTRAIT_HEIGHT);
    const float w = static_cast<float>(PORTRAIT_WIDTH), h = static_cast<float>(PORTRAIT_HEIGHT);
    FillRoundedRect(t, 0, 0, w, h, 28, FRAME);
    FillRoundedRect(t, 8, 8, w - 8, h - 8, 22, Hex(hero.colour));
    // Black at alpha 40 hex, about a quarter, darkens the foot of the panel. It comes before the
    // body so that the armour keeps its full colour.
    FillRoundedRect(t, 8, 8, w - 8, 90, 22, Hex("#00000040"));
    // Body in armour, then the head and the weapon held beside it.
    FillRoundedRect(t, 58, 40, 198, 210, 40, Hex("#3A3F47"));
    FillRoundedRect(t, 78, 60, 178, 190, 26, Hex(hero.colour));
    // The head's lowest point is 250 - 50 = 200, below the body's upper edge at 210, so no gap
    // shows at the neck.
    DrawHelmetedHead(t, 128, 250, 50, Hex("#3A3F47"));
    DrawWeapon(t, hero.weapon, 120, 120, 130);
    out.Save(t, std::string("Art/Heroes/Portraits/") + hero.id);
}

}  // namespace

// Head icons ("Art/Heroes/Icons/<Id>") and portraits ("Art/Heroes/Portraits/<Id>") of the units
// that the art tables list.
void WriteHeroArt(Output& out) {
    for (const Hero& hero : HEROES) {
        WriteIcon(out, hero);
        WritePortrait(out, hero);
    }
}

}  // namespace artgen
