#pragma once
// Text measuring, wrapping and drawing into textures, shared by UI texts and world labels.
// Rich text knows one tag: <color=#RRGGBB>...</color> (and #RRGGBBAA), nestable; any other
// tag, and a colour tag without its closing tag, is shown as written. Wrapping breaks at spaces
// and between CJK characters (never before closing or after opening punctuation), and inside a
// word that is wider than the line. Sizes are in the units of the font size (pixels at scale 1).

#include "engine/core/Math.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"

#include <array>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class HorizontalAlign { Left, Center, Right };

struct TextStyle {
    std::shared_ptr<const Font> font;   // nullptr: Font::Default()
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool richText = true;
};

struct TextSpan {
    std::string text;
    Color color;
    bool colored = false;   // false: the text's own colour
};

// Splits text into spans by colour tags; with richText false the whole text is one plain span.
std::vector<TextSpan> ParseRichText(const std::string& text, bool richText);
// The same into `spans`, which keeps its room (cleared first).
void ParseRichText(const std::string& text, bool richText, std::vector<TextSpan>& spans);
// The text without its colour tags (what is shown).
std::string StripRichText(const std::string& text);
// UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);
std::string EncodeUtf8(const std::u32string& text);

struct TextRun {
    std::string text;
    Color color;
    bool colored = false;
    float x = 0.0f;       // from the line's start
    float width = 0.0f;
};

struct TextLine {
    RecycledVector<TextRun> runs;   // recycled room, like the lines: texts are laid out as they come in play
    float width = 0.0f;
};

struct TextLayoutResult {
    RecycledVector<TextLine> lines;
    float width = 0.0f;        // the widest line
    float lineHeight = 0.0f;   // line advance, with line spacing
    float fontHeight = 0.0f;   // one line's glyph box
    // From the top of the first line to the bottom of the last.
    float height() const {
        return lines.empty() ? 0.0f : lineHeight * static_cast<float>(lines.size() - 1) + fontHeight;
    }
};

class TextService : public WorldService {
public:
    TextService();
    ~TextService() override;

    std::shared_ptr<const Font> defaultFont();

    // Lays out the text; wrapWidth < 0 wraps only at line breaks.
    TextLayoutResult Layout(const std::string& text, const TextStyle& style, float wrapWidth);
    // The same into `out`, whose lines and runs lend their room.
    void Layout(const std::string& text, const TextStyle& style, float wrapWidth, TextLayoutResult& out);
    float LineHeight(const TextStyle& style);
    // Whether the font's face draws this character.
    bool HasGlyph(const TextStyle& style, char32_t codePoint);

    // The layout drawn at `pixelScale` times its size: uncoloured runs white (tint them with the
    // text colour) unless bakeBase is set, in which case they are baseColor; coloured runs keep
    // their colour. Cached: the same inputs give the same texture without drawing again.
    std::shared_ptr<Texture2D> Render(const TextLayoutResult& layout, const TextStyle& style, HorizontalAlign align,
                                      float pixelScale, const Color& baseColor, bool bakeBase);

    // The opened font for a style at a pixel size; nullptr when it cannot be opened.
    TTF_Font* FontAt(const TextStyle& style, int pixelSize);
    size_t cachedTextureCount() const { return textures_.size(); }

private:
    struct FontKey {
        RecycledString path;
        int face;
        int size;
        bool synthBold;
        bool italic;
        bool operator==(const FontKey& o) const {
            return path == o.path && face == o.face && size == o.size && synthBold == o.synthBold && italic == o.italic;
        }
    };
    struct FontKeyHash {
        size_t operator()(const FontKey& k) const;
    };
    struct OpenFont {
        TTF_Font* font = nullptr;
        // Glyphs are met one by one as texts come: the map's room is recycled.
        std::unordered_map<char32_t, float, std::hash<char32_t>, std::equal_to<char32_t>,
                           RecyclingAllocator<std::pair<const char32_t, float>>>
            advances;
    };
    // The pictures' keys and their order of use: a text met for the first time in play (a damage
    // number) takes recycled room for them.
    using KeyList = std::list<RecycledString, RecyclingAllocator<RecycledString>>;
    struct CachedTexture {
        std::shared_ptr<Texture2D> texture;
        KeyList::iterator lru;
    };
    struct KeyHash {
        size_t operator()(const RecycledString& k) const {
            return std::hash<std::string_view>()(std::string_view(k));
        }
    };

    struct Glyph {
        char32_t c;
        int span;
        float advance;
    };

    OpenFont* Open(const TextStyle& style, int pixelSize);
    float Advance(OpenFont& font, char32_t c);
    float RunAdvance(OpenFont& font, const std::string& text);
    void Touch(CachedTexture& entry);
    std::shared_ptr<Texture2D> Blank(int width, int height);
    void KeepSpare(std::shared_ptr<Texture2D> texture);
    void PictureKey(const TextLayoutResult& layout, const Font& face, const TextStyle& style, HorizontalAlign align,
                    int pixelSize, const Color& baseColor, bool bakeBase);

    std::shared_ptr<const Font> default_;
    // A size met for the first time in play (a label on a figure that grows) opens a font: its
    // record takes recycled room.
    std::unordered_map<FontKey, OpenFont, FontKeyHash, std::equal_to<FontKey>,
                       RecyclingAllocator<std::pair<const FontKey, OpenFont>>>
        fonts_;
    std::unordered_map<RecycledString, CachedTexture, KeyHash, std::equal_to<RecycledString>,
                       RecyclingAllocator<std::pair<const RecycledString, CachedTexture>>>
        textures_;
    KeyList lru_;
    // Scratch room kept between calls, so laying out and looking up pictures allocate nothing.
    RecycledString key_;
    std::vector<TextSpan> spans_;
    std::vector<Glyph> glyphs_;
    std::vector<float> widths_;
    std::vector<std::shared_ptr<Texture2D>> spares_;   // pictures of the cache nobody else held
    struct RecentFont {
        std::shared_ptr<const Font> font;   // held, so its address stays its own
        const Font* asked = nullptr;        // nullptr: the default font
        FontStyle fontStyle = FontStyle::Normal;
        int pixelSize = 0;
        OpenFont* open = nullptr;
    };
    std::array<RecentFont, 8> recentFonts_;
    size_t nextRecentFont_ = 0;
    bool ttfReady_ = false;
    std::vector<std::string> failedPaths_;
};

}  // namespace engine
