/*
 * Splits text into coloured spans, breaks it into measured lines, and draws those lines into
 * cached textures with SDL_ttf. Layout decodes the spans into one flat glyph list, chooses breaks
 * there and groups each line into runs of one colour; Render takes those lines as they are,
 * measures them again at the drawn pixel size and blends each run into a picture. Both get their
 * font through Open, which keeps opened fonts and their glyph advances until the service ends. The
 * scratch members (key_, spans_, glyphs_, widths_) are overwritten by each call that uses them, so
 * one service can't run two layouts or renders at once.
 */
#include "engine/render/TextLayout.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <functional>

namespace engine {

namespace {

constexpr size_t MAX_CACHED_TEXTURES = 512;   // drawn texts kept for reuse (least recently used go first)
constexpr size_t MAX_SPARE_TEXTURES = 32;     // pictures nobody holds any more, kept for their room
constexpr int MIN_PIXEL_SIZE = 1;
constexpr int MAX_PIXEL_SIZE = 512;

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that must not start a line.
bool IsClosing(char32_t c) {
    static const std::u32string closing = U",.;:!?)]}%'\"，。、；：？！）」』】〉》〕”’・…—～％．］｝";
    return closing.find(c) != std::u32string::npos;
}

// Characters that must not end a line.
bool IsOpening(char32_t c) {
    static const std::u32string opening = U"([{（「『【〈《〔“‘［｛＄";
    return opening.find(c) != std::u32string::npos;
}

// A newline is not a space here: Layout handles it as a break of its own, and trimming spaces must
// not swallow it.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// A line may break between a and b.
bool BreakBetween(char32_t a, char32_t b) {
    // The space test comes first, so a line may break after a space even when a closing mark
    // follows. Otherwise "中," holds together, "a中" may part, and "ab" may not.
    if (IsSpace(a)) return true;
    if (IsClosing(b) || IsOpening(a)) return false;
    return IsCjk(a) || IsCjk(b);
}

// Reads an opening tag at pos; tagEnd is set only on success, to the index just past '>'. For
// "<color=#FF0000>" at 0 the prefix takes 7 characters, '>' is found at 14, the value is the 7
// characters between, and tagEnd becomes 15.
bool ParseColorTag(const std::string& text, size_t pos, size_t& tagEnd, Color& color) {
    static const std::string open = "<color=";
    if (text.compare(pos, open.size(), open) != 0) return false;
    const size_t close = text.find('>', pos + open.size());
    if (close == std::string::npos) return false;
    const std::string value = text.substr(pos + open.size(), close - pos - open.size());
    if (value.empty() || value[0] != '#' || (value.size() != 7 && value.size() != 9)) return false;
    if (!Color::TryParseHtml(value, color)) return false;
    tagEnd = close + 1;
    return true;
}

// Calls f with each code point of s; invalid bytes give U+FFFD.
template <class F>
void ForEachCodePoint(const std::string& s, F&& f) {
    size_t i = 0;
    while (i < s.size()) {
        // The lead byte tells how many continuation bytes follow and holds the top bits; each
        // continuation byte adds six more. C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            f(char32_t{0xFFFD});
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string fails here, before the loop can read past
        // it.
        bool ok = i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            f(char32_t{0xFFFD});
            // Only the lead byte is skipped, so decoding picks up again at the next byte: E4
            // followed by 'A' gives U+FFFD and then 'A', and the letter is not lost.
            ++i;
            continue;
        }
        f(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

// The inverse packing: six bits to each trailing byte, the rest in the lead byte. U+4E2D falls in
// the three-byte range and becomes E4 B8 AD.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Appends a number to a key without a temporary string.
template <class String, class T>
void AppendNumber(String& out, T value) {
    // Room enough for the ints and the float passed here, so the result's error code is not looked
    // at. to_chars ignores the locale and writes a float in the shortest form that reads back the
    // same, so two different line spacings give different digits.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

}  // namespace

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    // Each code point uses up at least one byte, so this reserve is an upper bound and the string
    // does not grow while filling.
    out.reserve(s.size());
    ForEachCodePoint(s, [&](char32_t c) { out.push_back(c); });
    return out;
}

std::string EncodeUtf8(const std::u32string& s) {
    std::string out;
    // Here the reserve is only a lower bound: characters beyond ASCII take two to four bytes and
    // may make the string grow.
    out.reserve(s.size());
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

std::vector<TextSpan> ParseRichText(const std::string& text, bool richText) {
    std::vector<TextSpan> spans;
    ParseRichText(text, richText, spans);
    return spans;
}

void ParseRichText(const std::string& text, bool richText, std::vector<TextSpan>& spans) {
    if (!richText || text.find('<') == std::string::npos) {
        // One plain span; the one kept there lends its room.
        if (text.empty()) {
            spans.clear();
            return;
        }
        spans.resize(1);
        spans[0].text.assign(text);
        spans[0].color = Color::white();
        spans[0].colored = false;
        return;
    }
    spans.clear();
    // Find the tags, then pair them: an opening tag without a closing one stays literal, and so
    // does a closing tag without an opening one.
    struct Tag {
        size_t begin, end;
        bool open;
        Color color;
        bool matched = false;
    };
    std::vector<Tag> tags;
    static const std::string closeTag = "</color>";
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        size_t end = 0;
        Color c;
        if (ParseColorTag(text, i, end, c)) {
            // Tags are recorded by byte range and paired later, since whether an opening tag
            // counts depends on text not yet read. The index is set to the tag's last byte because
            // the loop steps once more.
            tags.push_back({i, end, true, c});
            i = end - 1;
        } else if (text.compare(i, closeTag.size(), closeTag) == 0) {
            tags.push_back({i, i + closeTag.size(), false, Color()});
            i += closeTag.size() - 1;
        }
    }
    // A closing tag takes the nearest opening tag still waiting. With two opening tags and one
    // closing tag the inner pair matches, and the outer opening tag is shown as text.
    std::vector<size_t> stack;
    for (size_t t = 0; t < tags.size(); ++t) {
        if (tags[t].open) {
            stack.push_back(t);
        } else if (!stack.empty()) {
            tags[stack.back()].matched = true;
            tags[t].matched = true;
            stack.pop_back();
        }
    }
    std::vector<Color> colors;
    std::string current;
    auto flush = [&] {
        // Empty stretches make no span, so tags standing side by side leave nothing behind.
        if (current.empty()) return;
        spans.push_back({current, colors.empty() ? Color::white() : colors.back(), !colors.empty()});
        current.clear();
    };
    // "x<color=#FF0000>y</color>z" gives x uncoloured, y red, z uncoloured. An unmatched tag is
    // passed over without moving pos, so its characters are copied with the text around it.
    size_t pos = 0;
    for (const Tag& tag : tags) {
        if (!tag.matched) continue;
        current += text.substr(pos, tag.begin - pos);
        // The text gathered so far belongs to the colour in force before this tag, so it must be
        // flushed before the colour stack changes.
        flush();
        if (tag.open) {
            colors.push_back(tag.color);
        } else {
            // Matched tags nest properly, so there is a colour to pop here, and the enclosing one
            // comes back into force.
            colors.pop_back();
        }
        pos = tag.end;
    }
    current += text.substr(pos);
    flush();
}

std::string StripRichText(const std::string& text) {
    std::string out;
    for (const TextSpan& s : ParseRichText(text, true)) out += s.text;
    return out;
}

// The fields may overlap in the mixed bits; that costs a longer lookup at most, as FontKey's
// operator== decides whether two keys are the same.
size_t TextService::FontKeyHash::operator()(const FontKey& k) const {
    return std::hash<std::string_view>()(std::string_view(k.path)) ^ (static_cast<size_t>(k.face) << 1) ^
           (static_cast<size_t>(k.size) << 8) ^
           (k.synthBold ? 0x10000u : 0u) ^ (k.italic ? 0x20000u : 0u);
}

TextService::TextService() {
    // SDL_ttf counts its users: this world keeps it up until it ends.
    if (TTF_Init() == 0) {
        ttfReady_ = true;
    } else {
        // Without SDL_ttf the service still works: Open hands out records with no font, Layout
        // estimates widths, and Render returns nullptr.
        Log::Error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
    }
}

TextService::~TextService() {
    // Fonts must be closed while SDL_ttf is still up, so TTF_Quit comes last, and only when
    // TTF_Init succeeded for this service.
    textures_.clear();
    for (auto& [key, f] : fonts_) {
        if (f.font != nullptr) TTF_CloseFont(f.font);
    }
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

// Finds or makes the record for a style at a pixel size. The result is not null, but its font is
// when the file could not be opened; callers must test that. The size is clamped first, so 0 is
// treated as 1 and 900 as 512.
TextService::OpenFont* TextService::Open(const TextStyle& style, int pixelSize) {
    pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    // The fonts asked for lately, by their record: the key below copies the font's path.
    const Font* asked = style.font ? style.font.get() : nullptr;
    // A style without a font is remembered under a null asked, so the open test is what tells an
    // unused slot from the default font.
    for (const RecentFont& r : recentFonts_) {
        if (r.open != nullptr && r.asked == asked && r.fontStyle == style.fontStyle && r.pixelSize == pixelSize) {
            return r.open;
        }
    }
    const std::shared_ptr<const Font> font = style.font ? style.font : defaultFont();
    const bool bold = style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldAndItalic;
    const bool italic = style.fontStyle == FontStyle::Italic || style.fontStyle == FontStyle::BoldAndItalic;
    const std::string& path = font->PathFor(style.fontStyle);
    // Bold is synthesised only when the font names no bold file; italic is asked of SDL_ttf in
    // either case.
    const FontKey key{RecycledString(path.begin(), path.end()), font->faceIndex(), pixelSize,
                      bold && font->boldPath().empty(), italic};
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        OpenFont opened;
        // A path that failed once is not tried again at another size or face, which also keeps the
        // error from being logged over and over. The fontless record is stored like any other.
        if (ttfReady_ && std::find(failedPaths_.begin(), failedPaths_.end(), path) == failedPaths_.end()) {
            opened.font = TTF_OpenFontIndex(path.c_str(), pixelSize, font->faceIndex());
            if (opened.font == nullptr) {
                failedPaths_.push_back(path);
                Log::Error("Cannot open font " + path + ": " + TTF_GetError());
            } else {
                TTF_SetFontKerning(opened.font, 0);   // runs are measured glyph by glyph
                int ttfStyle = TTF_STYLE_NORMAL;
                if (key.synthBold) ttfStyle |= TTF_STYLE_BOLD;
                if (italic) ttfStyle |= TTF_STYLE_ITALIC;
                TTF_SetFontStyle(opened.font, ttfStyle);
            }
        }
        it = fonts_.emplace(key, std::move(opened)).first;
    }
    // The record is held, so its address stands for it while it is remembered; the map's values
    // stay where they are.
    RecentFont& slot = recentFonts_[nextRecentFont_];
    nextRecentFont_ = (nextRecentFont_ + 1) % recentFonts_.size();
    slot.font = style.font;
    slot.asked = asked;
    slot.fontStyle = style.fontStyle;
    slot.pixelSize = pixelSize;
    slot.open = &it->second;
    return &it->second;
}

// The font stays the service's own: its destructor closes it, so callers must not.
TTF_Font* TextService::FontAt(const TextStyle& style, int pixelSize) { return Open(style, pixelSize)->font; }

// A glyph without metrics is remembered with advance 0, so it is looked up in the font only once.
float TextService::Advance(OpenFont& font, char32_t c) {
    auto it = font.advances.find(c);
    if (it != font.advances.end()) return it->second;
    float advance = 0.0f;
    int minx, maxx, miny, maxy, adv = 0;
    if (font.font != nullptr &&
        TTF_GlyphMetrics32(font.font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) == 0) {
        advance = static_cast<float>(adv);
    }
    font.advances.emplace(c, advance);
    return advance;
}

float TextService::LineHeight(const TextStyle& style) {
    OpenFont* f = Open(style, style.fontSize);
    // Without a font, size 20 counts as 24 high; line spacing 1.5 then makes it 36.
    const float skip = f->font ? static_cast<float>(TTF_FontLineSkip(f->font)) : static_cast<float>(style.fontSize) * 1.2f;
    return skip * style.lineSpacing;
}

bool TextService::HasGlyph(const TextStyle& style, char32_t codePoint) {
    OpenFont* f = Open(style, style.fontSize);
    return f->font != nullptr && TTF_GlyphIsProvided32(f->font, static_cast<Uint32>(codePoint)) != 0;
}

TextLayoutResult TextService::Layout(const std::string& text, const TextStyle& style, float wrapWidth) {
    TextLayoutResult result;
    Layout(text, style, wrapWidth, result);
    return result;
}

// Measures at style.fontSize, whatever scale the text is drawn at later. The same result object
// may be passed again: every total is set anew, and surplus lines and runs are cut off at the end.
void TextService::Layout(const std::string& text, const TextStyle& style, float wrapWidth, TextLayoutResult& result) {
    OpenFont* font = Open(style, style.fontSize);
    const float fallbackAdvance = static_cast<float>(style.fontSize);
    result.width = 0.0f;
    result.fontHeight = font->font ? static_cast<float>(TTF_FontHeight(font->font)) : static_cast<float>(style.fontSize) * 1.2f;
    result.lineHeight = LineHeight(style);

    std::vector<TextSpan>& spans = spans_;
    ParseRichText(text, style.richText, spans);
    std::vector<Glyph>& glyphs = glyphs_;
    glyphs.clear();
    for (size_t s = 0; s < spans.size(); ++s) {
        ForEachCodePoint(spans[s].text, [&](char32_t c) {
            // Dropping '\r' makes "\r\n" a single break.
            if (c == U'\r') return;
            float adv = 0.0f;
            // Without a font ASCII counts as half the font size and anything else as the full
            // size: at 14, 'a' is 7 wide and '中' is 14.
            if (c != U'\n') adv = font->font ? Advance(*font, c) : (c < 0x80 ? fallbackAdvance * 0.5f : fallbackAdvance);
            glyphs.push_back({c, static_cast<int>(s), adv});
        });
    }

    // Lines as glyph ranges [begin, end), trailing spaces not counted in the width. The lines and
    // runs already there are written over, so their room is used again.
    size_t lineCount = 0;
    // Writes the next line from a glyph range, after trimming its trailing spaces. lineCount, not
    // the vector's size, says how many lines belong to this text, since older ones may still lie
    // beyond it.
    auto emitLine = [&](size_t begin, size_t end) {
        while (end > begin && IsSpace(glyphs[end - 1].c)) --end;
        if (lineCount == result.lines.size()) result.lines.emplace_back();
        TextLine& line = result.lines[lineCount++];
        size_t runCount = 0;
        float x = 0.0f;
        for (size_t i = begin; i < end; ++i) {
            const Glyph& g = glyphs[i];
            const TextSpan& span = spans[static_cast<size_t>(g.span)];
            // Runs split where the colour changes, not at span borders: two neighbouring spans of
            // the same colour become one run.
            if (runCount == 0 || line.runs[runCount - 1].colored != span.colored || line.runs[runCount - 1].color != span.color) {
                if (runCount == line.runs.size()) line.runs.emplace_back();
                TextRun& run = line.runs[runCount++];
                run.text.clear();
                run.color = span.color;
                run.colored = span.colored;
                run.x = x;
                run.width = 0.0f;
            }
            TextRun& run = line.runs[runCount - 1];
            AppendUtf8(run.text, g.c);
            run.width += g.advance;
            x += g.advance;
        }
        line.runs.resize(runCount);
        line.width = x;
        result.width = std::max(result.width, x);
    };

    const bool wrap = wrapWidth >= 0.0f;
    size_t lineStart = 0;
    float width = 0.0f;
    size_t breakAt = 0;   // a break opportunity before glyph breakAt (0: none yet)
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.c == U'\n') {
            emitLine(lineStart, i);
            lineStart = i + 1;
            width = 0.0f;
            breakAt = 0;
            continue;
        }
        if (i > lineStart && BreakBetween(glyphs[i - 1].c, g.c)) breakAt = i;
        // Spaces do not overflow; they hang past the edge and are trimmed. A line takes at least
        // one glyph, so width 0 puts single glyphs on lines instead of looping. The 0.01 absorbs
        // rounding in the sum.
        const bool overflows = wrap && width + g.advance > wrapWidth + 0.01f && i > lineStart && !IsSpace(g.c);
        if (overflows) {
            // Break at the last opportunity on this line, or inside the word if there is none.
            // With glyphs 10 wide and a limit of 50, "ab cdef" overflows at 'e': breakAt is 3,
            // "ab" is written with width 20, and "cd" starts the next line with width 20 before
            // 'e' is added.
            const size_t cut = breakAt > lineStart ? breakAt : i;
            emitLine(lineStart, cut);
            lineStart = cut;
            while (lineStart < glyphs.size() && IsSpace(glyphs[lineStart].c) && glyphs[lineStart].c != U'\n') ++lineStart;
            width = 0.0f;
            for (size_t k = lineStart; k < i; ++k) width += glyphs[k].advance;
            breakAt = 0;
            if (lineStart > i) continue;
        }
        width += g.advance;
    }
    // Text ending in a newline gets a last empty line, so "a\n" has two. Empty text ends up with
    // none, which makes the height 0 and Render return nullptr.
    if (lineStart < glyphs.size() || glyphs.empty() || glyphs.back().c == U'\n') emitLine(lineStart, glyphs.size());
    if (glyphs.empty()) lineCount = 0;
    result.lines.resize(lineCount);
}

// A transparent picture of this size: a spare one cleared, or a new one.
std::shared_ptr<Texture2D> TextService::Blank(int width, int height) {
    for (size_t i = 0; i < spares_.size(); ++i) {
        // Only an exact size will do, since the picture's size is what its user sees. The pixels
        // are cleared below because Render blends onto what is already there.
        if (spares_[i]->width() != width || spares_[i]->height() != height) continue;
        std::shared_ptr<Texture2D> tex = std::move(spares_[i]);
        spares_.erase(spares_.begin() + static_cast<long>(i));
        std::fill(tex->mutableRowsFromTop().begin(), tex->mutableRowsFromTop().end(), Color32());
        return tex;
    }
    return Texture2D::Create(width, height);
}

void TextService::KeepSpare(std::shared_ptr<Texture2D> texture) {
    // When full, the spare kept longest is dropped.
    if (spares_.size() >= MAX_SPARE_TEXTURES) spares_.erase(spares_.begin());
    spares_.push_back(std::move(texture));
}

// Splicing moves the list node without copying the key, and the iterator stored in the entry stays
// valid.
void TextService::Touch(CachedTexture& entry) { lru_.splice(lru_.begin(), lru_, entry.lru); }

float TextService::RunAdvance(OpenFont& font, const std::string& text) {
    float w = 0.0f;
    ForEachCodePoint(text, [&](char32_t c) { w += Advance(font, c); });
    return w;
}

// What tells a picture from any other, into key_.
void TextService::PictureKey(const TextLayoutResult& layout, const Font& face, const TextStyle& style, HorizontalAlign align,
                             int pixelSize, const Color& baseColor, bool bakeBase) {
    RecycledString& key = key_;
    key.clear();
    const std::string& path = face.PathFor(style.fontStyle);
    key.append(path.data(), path.size());
    key += '|';
    AppendNumber(key, face.faceIndex());
    key += '|';
    AppendNumber(key, pixelSize);
    key += '|';
    AppendNumber(key, static_cast<int>(style.fontStyle));
    key += '|';
    AppendNumber(key, style.lineSpacing);
    key += '|';
    AppendNumber(key, static_cast<int>(align));
    // The base colour counts only when it is baked in; otherwise texts of different colours share
    // one white picture. Its alpha is left out because baked runs are drawn with alpha 255.
    if (bakeBase) {
        const Color32 base = Color32::FromColor(baseColor);
        key += "|b";
        for (uint8_t ch : {base.r, base.g, base.b}) {
            AppendNumber(key, static_cast<int>(ch));
            key += ',';
        }
    }
    for (const TextLine& line : layout.lines) {
        key += '\n';
        for (const TextRun& run : line.runs) {
            if (run.colored) {
                const Color32 c = Color32::FromColor(run.color);
                key.push_back('\x01');
                for (uint8_t ch : {c.r, c.g, c.b, c.a}) {
                    AppendNumber(key, static_cast<int>(ch));
                    key.push_back(',');
                }
                key.push_back('\x02');
            }
            key.append(run.text.data(), run.text.size());
        }
    }
}

std::shared_ptr<Texture2D> TextService::Render(const TextLayoutResult& layout, const TextStyle& style, HorizontalAlign align,
                                               float pixelScale, const Color& baseColor, bool bakeBase) {
    if (layout.lines.empty()) return nullptr;
    // Scales that round to the same pixel size share a picture: 14 * 1.5 = 21, and 14 * 1.52 =
    // 21.28 also gives 21.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(static_cast<float>(style.fontSize) * pixelScale)),
                                     MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    OpenFont* font = Open(style, pixelSize);
    if (font->font == nullptr) return nullptr;
    const Font& face = style.font ? *style.font : *defaultFont();
    PictureKey(layout, face, style, align, pixelSize, baseColor, bakeBase);
    // key_ must stay untouched from here to the insertion at the end, which stores the new picture
    // under it.
    auto cached = textures_.find(key_);
    if (cached != textures_.end()) {
        Touch(cached->second);
        return cached->second.texture;
    }
    const Color32 base = Color32::FromColor(baseColor);

    // Line widths at the drawn size.
    std::vector<float>& widths = widths_;
    // Advances come in whole pixels at each size, so the layout's widths can't simply be scaled
    // up; the runs are measured again with the font that draws them.
    widths.clear();
    float maxWidth = 0.0f;
    for (const TextLine& line : layout.lines) {
        float w = 0.0f;
        for (const TextRun& run : line.runs) w += RunAdvance(*font, run.text);
        widths.push_back(w);
        maxWidth = std::max(maxWidth, w);
    }
    // Rounded once, so every line is the same whole number of rows apart. Three lines with a skip
    // of 24 and a font height of 22 need 24 * 2 + 22 = 70 rows.
    const int lineSkip = static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(font->font)) * style.lineSpacing));
    const int fontHeight = TTF_FontHeight(font->font);
    const int texW = std::max(1, static_cast<int>(std::ceil(maxWidth)) + 2);
    const int texH = std::max(1, lineSkip * static_cast<int>(layout.lines.size() - 1) + fontHeight);
    std::shared_ptr<Texture2D> tex = Blank(texW, texH);
    auto& px = tex->mutableRowsFromTop();
    const float alignFraction = align == HorizontalAlign::Left ? 0.0f : (align == HorizontalAlign::Center ? 0.5f : 1.0f);

    for (size_t l = 0; l < layout.lines.size(); ++l) {
        // In a picture whose widest line is 100, a line of 60 starts at 0, 20 or 40 for left,
        // centre or right.
        float x = (maxWidth - widths[l]) * alignFraction;
        const int top = lineSkip * static_cast<int>(l);
        for (const TextRun& run : layout.lines[l].runs) {
            Color32 color{255, 255, 255, 255};
            if (run.colored) {
                color = Color32::FromColor(run.color);
            } else if (bakeBase) {
                color = {base.r, base.g, base.b, 255};
            }
            const float runWidth = RunAdvance(*font, run.text);
            // Drawn in white because only the alpha is used, as coverage; the run's colour is
            // applied while blending.
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font->font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (glyphs != nullptr) {
                SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(glyphs);
                if (argb != nullptr) {
                    SDL_LockSurface(argb);
                    const int ox = static_cast<int>(std::lround(x));
                    for (int y = 0; y < argb->h; ++y) {
                        const int ty = top + y;
                        if (ty < 0 || ty >= texH) continue;
                        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                            static_cast<size_t>(y) * argb->pitch);
                        for (int gx = 0; gx < argb->w; ++gx) {
                            const int tx = ox + gx;
                            if (tx < 0 || tx >= texW) continue;
                            const uint32_t a = (row[gx] >> 24) & 0xFF;
                            if (a == 0) continue;
                            // The run's own alpha thins the coverage: 128 * 128 / 255 = 64.
                            const uint32_t srcA = a * color.a / 255;
                            Color32& dst = px[static_cast<size_t>(ty) * texW + tx];
                            // Straight-alpha "over": glyphs of neighbouring runs may overlap a little.
                            const uint32_t outA = srcA + dst.a * (255 - srcA) / 255;
                            // Also keeps mix from dividing by zero, as faint coverage can round
                            // down to 0 on an empty pixel.
                            if (outA == 0) continue;
                            auto mix = [&](uint8_t s, uint8_t d) {
                                return static_cast<uint8_t>((s * srcA + d * dst.a * (255 - srcA) / 255) / outA);
                            };
                            dst = {mix(color.r, dst.r), mix(color.g, dst.g), mix(color.b, dst.b), static_cast<uint8_t>(outA)};
                        }
                    }
                    SDL_UnlockSurface(argb);
                    SDL_FreeSurface(argb);
                }
            }
            // Moves on even when the run could not be drawn, so later runs keep their places.
            x += runWidth;
        }
    }
    tex->Apply();

    if (textures_.size() >= MAX_CACHED_TEXTURES && !lru_.empty()) {
        // The oldest picture goes; when nobody else holds it, its room is kept for a new one.
        auto oldest = textures_.find(lru_.back());
        if (oldest != textures_.end()) {
            // A count of 1 means the cache is the only holder. A picture still held elsewhere is
            // merely let go, since reusing it would overwrite what its holder shows.
            if (oldest->second.texture.use_count() == 1) KeepSpare(std::move(oldest->second.texture));
            textures_.erase(oldest);
        }
        // Last, because the lookup above reads the key from this node.
        lru_.pop_back();
    }
    // The node must be in the list first: the entry keeps an iterator to it for Touch.
    lru_.push_front(key_);
    textures_.emplace(key_, CachedTexture{tex, lru_.begin()});
    return tex;
}

}  // namespace engine
