// Prop pictures: one icon per prop under Art/Props (a square in the colour of the prop's quality
// bearing the first character of its name) and the two pictures the drag visuals show under the
// pointer.

#include "tools/art-gen/ArtGen.h"

#include "engine/render/TextLayout.h"

#include <string>
#include <tuple>
#include <vector>

namespace artgen {

namespace {

constexpr int SIZE = 128;
constexpr int GLYPH_PIXELS = 78;
// The character's shadow falls this many pixels to the lower right.
constexpr int SHADOW_OFFSET = 3;

enum class Quality { Common, Rare, Epic, Legendary, Excellent };

struct QualityColours {
    const char* rim;
    const char* fill;
};

// 普通 white, 稀有 green, 史诗 purple, 传说 gold, 卓越 blue; a darker fill keeps the white character readable.
QualityColours ColoursOf(Quality quality) {
    switch (quality) {
    case Quality::Common: return {"#F2F3F4", "#7F8C8D"};
    case Quality::Rare: return {"#58D68D", "#1E8449"};
    case Quality::Epic: return {"#BB8FCE", "#6C3483"};
    case Quality::Legendary: return {"#F7DC6F", "#B7950B"};
    case Quality::Excellent: return {"#5DADE2", "#1F618D"};
    }
    return {"#F2F3F4", "#7F8C8D"};
}

struct Prop {
    const char* suffix;      // the class suffix, also the picture's name
    const char* character;   // the first character of its name
    Quality quality;
};

const std::vector<Prop> PROPS = {
    {"ShenBingFu", "神", Quality::Epic},       {"LianBingFu", "练", Quality::Rare},
    {"MaoBi", "毛", Quality::Legendary},      {"YuDiQianLi", "御", Quality::Rare},
    {"GongSuFu", "风", Quality::Rare},         {"BaoZi", "包", Quality::Common},
    {"DiLei", "地", Quality::Rare},            {"YanTai", "砚", Quality::Epic},
    {"LaJiTong", "垃", Quality::Common},       {"XingJunWan", "行", Quality::Common},
};

// Draws the character centred on the picture, with a soft shadow below it.
void DrawCharacter(engine::Texture2D& t, engine::TextService& text, const char* character) {
    engine::TextStyle style;
    style.fontSize = GLYPH_PIXELS;
    style.fontStyle = engine::FontStyle::Bold;
    style.richText = false;
    const engine::TextLayoutResult layout = text.Layout(character, style, -1.0f);
    const auto glyph = text.Render(layout, style, engine::HorizontalAlign::Center, 1.0f, engine::Color::white(), false);
    if (!glyph) return;
    const int left = (SIZE - glyph->width()) / 2;
    const int bottom = (SIZE - glyph->height()) / 2;
    for (const auto& [dx, dy, colour] : {std::tuple{SHADOW_OFFSET, -SHADOW_OFFSET, Hex("#00000088")},
                                         std::tuple{0, 0, Hex("#FFFFFF")}}) {
        for (int y = 0; y < glyph->height(); ++y) {
            for (int x = 0; x < glyph->width(); ++x) {
                Blend(t, left + x + dx, bottom + y + dy, colour, glyph->GetPixel(x, y).a);
            }
        }
    }
}

void WriteIcon(Output& out, engine::TextService& text, const Prop& prop) {
    const QualityColours colours = ColoursOf(prop.quality);
    engine::Texture2D t(SIZE, SIZE);
    FillRoundedRect(t, 4, 4, SIZE - 4, SIZE - 4, 18, Hex(colours.rim));
    FillRoundedRect(t, 14, 14, SIZE - 14, SIZE - 14, 12, Hex(colours.fill));
    StrokeFrame(t, 2, 18, Hex("#00000066"));
    DrawCharacter(t, text, prop.character);
    out.Save(t, std::string("Art/Props/") + prop.suffix);
}

// The brush's lot: a bamboo slip with a red tip, held slanted.
void WriteDrawLot(Output& out) {
    engine::Texture2D t(SIZE, SIZE);
    DrawLine(t, 34, 14, 94, 114, 20, Hex("#00000055"));
    DrawLine(t, 32, 16, 92, 116, 16, Hex("#E9C46A"));
    DrawLine(t, 36, 20, 92, 112, 3, Hex("#C9A227"));
    DrawLine(t, 80, 96, 92, 116, 16, Hex("#C0392B"));
    for (int i = 0; i < 3; ++i) DrawLine(t, 44.0f + 10 * i, 42.0f + 16 * i, 52.0f + 10 * i, 38.0f + 16 * i, 3, Hex("#8D6E3A"));
    out.Save(t, "Art/Props/Drag/DrawLot");
}

// The ink stone's brush: a wooden handle with an inked tip pointing down at the drop point.
void WriteBrush(Output& out) {
    engine::Texture2D t(SIZE, SIZE);
    DrawLine(t, 96, 118, 54, 46, 12, Hex("#7B4A21"));
    DrawLine(t, 98, 114, 58, 46, 3, Hex("#A0652F"));
    DrawLine(t, 58, 52, 50, 38, 16, Hex("#D5D8DC"));
    DrawLine(t, 50, 38, 36, 12, 12, Hex("#17202A"));
    FillCircle(t, 34, 10, 6, Hex("#17202A"));
    out.Save(t, "Art/Props/Drag/Brush");
}

}  // namespace

void WritePropIcon(Output& out, engine::TextService& text, const char* suffix, const char* character, int quality) {
    WriteIcon(out, text, Prop{suffix, character, static_cast<Quality>(quality)});
}

void WritePropArt(Output& out) {
    engine::TextService text;
    for (const Prop& prop : PROPS) WriteIcon(out, text, prop);
    WriteDrawLot(out);
    WriteBrush(out);
}

}  // namespace artgen
