// Every text literal of the game's sources and assets must have glyphs in the game's font: a
// missing glyph vanishes from the screen without a word. The tree is scanned when the test runs,
// so new texts are covered as they are added.

#include "engine/render/TextLayout.h"

#include "engine/core/World.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace engine;
namespace fs = std::filesystem;

struct Literal {
    std::string file;
    int line = 0;
    std::u32string text;
};

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the bytes as they are, with no change to line endings. A file that cannot
    // be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool IsIdentChar(char c) {
    // Spelled out for ASCII so that the bytes of UTF-8 text, which may be negative as char, do not
    // count as identifier characters.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Also serves as the end mark for the loops that read hex digits.
    return -1;
}

// The identifier right before `pos` (a literal's prefix such as u8 or R).
std::string PrefixBefore(const std::string& src, size_t pos) {
    // Walks backwards to the first character that cannot belong to an identifier, so at the quote
    // of u8R"( the result is u8R. It is empty when nothing of the kind comes before.
    size_t begin = pos;
    while (begin > 0 && IsIdentChar(src[begin - 1])) --begin;
    return src.substr(begin, pos - begin);
}

// String literals of a C++ source: comments and character literals skipped, escapes decoded
// (\u and \U to their characters; byte and control escapes dropped, they draw nothing).
std::vector<Literal> CppLiterals(const std::string& file, const std::string& src) {
    std::vector<Literal> out;
    int line = 1;
    size_t i = 0;
    const size_t n = src.size();
    // The only place where the position moves, so that every newline passed is counted. It stops
    // at the end of the text, so callers may pass a target beyond it.
    auto advance = [&](size_t to) {
        for (; i < to && i < n; ++i) line += src[i] == '\n' ? 1 : 0;
    };
    // Each turn consumes a whole comment or literal. A quote inside a comment therefore opens no
    // string, and two slashes inside a string start no comment.
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            const size_t end = src.find('\n', i);
            advance(end == std::string::npos ? n : end);
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            const size_t end = src.find("*/", i + 2);
            advance(end == std::string::npos ? n : end + 2);
        } else if (c == '\'' && (i == 0 || !IsIdentChar(src[i - 1]) || PrefixBefore(src, i) == "u8" ||
                                 PrefixBefore(src, i) == "u" || PrefixBefore(src, i) == "U" || PrefixBefore(src, i) == "L")) {
            // A character literal (a quote after a digit is a digit separator).
            size_t j = i + 1;
            while (j < n && src[j] != '\'' && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            // The scan skips a backslash together with the character after it, so an escaped quote
            // does not end the literal early.
            advance(j + 1);
        } else if (c == '"') {
            const std::string prefix = PrefixBefore(src, i);
            // The whole prefix is compared, because an identifier that merely ends in R does not
            // make a string raw.
            const bool raw = !prefix.empty() && prefix.back() == 'R' &&
                             (prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR");
            // The line is taken before the position moves, so a raw string over several lines is
            // reported where it starts.
            Literal lit{file, line, {}};
            if (raw) {
                const size_t open = src.find('(', i);
                // For R"x(...)x" this is )x", so a lone quote inside the text does not end it.
                // Without a closing delimiter the rest of the file is taken.
                const std::string delimiter = ")" + src.substr(i + 1, open - i - 1) + "\"";
                const size_t close = src.find(delimiter, open);
                const size_t end = close == std::string::npos ? n : close;
                lit.text = DecodeUtf8(src.substr(open + 1, end - open - 1));
                advance(close == std::string::npos ? n : close + delimiter.size());
            } else {
                std::string bytes;
                size_t j = i + 1;
                // Stopping at a line end as well keeps an unclosed quote from swallowing the lines
                // that follow.
                while (j < n && src[j] != '"' && src[j] != '\n') {
                    if (src[j] != '\\') {
                        bytes.push_back(src[j++]);
                        continue;
                    }
                    const char e = j + 1 < n ? src[j + 1] : '\0';
                    // May step past the end when a backslash is the last byte; the loops below
                    // test the position again before reading.
                    j += 2;
                    if (e == 'u' || e == 'U') {
                        char32_t cp = 0;
                        for (int k = 0; k < (e == 'u' ? 4 : 8) && j < n && HexValue(src[j]) >= 0; ++k) {
                            cp = cp * 16 + static_cast<char32_t>(HexValue(src[j++]));
                        }
                        bytes += EncodeUtf8(std::u32string(1, cp));
                    } else if (e == 'x') {
                        while (j < n && HexValue(src[j]) >= 0) ++j;
                    } else if (e >= '0' && e <= '7') {
                        // The first octal digit has already been passed, so at most two more
                        // belong to the escape.
                        for (int k = 0; k < 2 && j < n && src[j] >= '0' && src[j] <= '7'; ++k) ++j;
                    } else if (e == '"' || e == '\\' || e == '\'' || e == '?') {
                        // These stand for the character itself. Others, such as \n, match no
                        // branch and add nothing.
                        bytes.push_back(e);
                    }
                }
                lit.text = DecodeUtf8(bytes);
                advance(j + 1);
            }
            out.push_back(std::move(lit));
        } else {
            advance(i + 1);
        }
    }
    return out;
}

// Every string of a JSON document, keys included.
void JsonStrings(const nlohmann::json& j, const std::string& file, std::vector<Literal>& out) {
    // Walks the document recursively; numbers, booleans and null match no branch and add nothing.
    if (j.is_string()) {
        out.push_back({file, 0, DecodeUtf8(j.get<std::string>())});
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            out.push_back({file, 0, DecodeUtf8(it.key())});
            JsonStrings(it.value(), file, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) JsonStrings(v, file, out);
    }
}

std::vector<fs::path> FilesUnder(const fs::path& root, const std::set<std::string>& extensions) {
    std::vector<fs::path> files;
    // Iterating over a missing directory would throw. The empty list is caught later by the
    // minimum counts in the coverage test.
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && extensions.count(entry.path().extension().string()) > 0) files.push_back(entry.path());
    }
    // Directory order is unspecified, and the report keeps only the first few places of each
    // character, so sorting makes it the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

class GlyphCoverageTest : public testsupport::EngineTest {};

// Needs no world, so it is a plain test without the engine fixture.
TEST(GlyphScanner, FindsStringLiteralsButNotCommentsOrCharacters) {
    const std::string src =
        "// 注释 \"不算\"\n"
        "/* 也不算 \"块\" */ const char* a = \"开始\";\n"
        "char q = '\"'; int big = 1'000'000; auto r = R\"x(原\"样)x\";\n"
        "auto e = \"\\u4F60\\n好\\\"\";\n";
    const std::vector<Literal> lits = CppLiterals("x.cpp", src);
    // The quoted words in both comments, the quoted double quote and the digit separators must add
    // nothing to the three.
    ASSERT_EQ(lits.size(), 3u);
    EXPECT_EQ(lits[0].text, U"开始");
    EXPECT_EQ(lits[0].line, 2);
    EXPECT_EQ(lits[1].text, U"原\"样");
    // The escape for the first character is decoded, the newline between the two is dropped and
    // the escaped quote is kept.
    EXPECT_EQ(lits[2].text, U"你好\"");
    EXPECT_EQ(lits[2].line, 4);
}

TEST_F(GlyphCoverageTest, EveryTextLiteralOfTheGameAndItsAssetsHasGlyphsInTheFont) {
    const fs::path source(KORM_SOURCE_DIR);
    std::vector<Literal> literals;
    for (const fs::path& f : FilesUnder(source / "game", {".cpp", ".h"})) {
        for (Literal& l : CppLiterals(fs::relative(f, source).string(), ReadFile(f))) literals.push_back(std::move(l));
    }
    size_t jsonFiles = 0;
    for (const fs::path& f : FilesUnder(source / "assets", {".json"})) {
        const std::string name = fs::relative(f, source).string();
        // The last argument turns exceptions off, so a broken file comes back as discarded. It
        // fails the test, but the remaining files are still scanned.
        const nlohmann::json j = nlohmann::json::parse(ReadFile(f), nullptr, false);
        if (j.is_discarded()) {
            ADD_FAILURE() << name << " is not valid JSON";
            continue;
        }
        JsonStrings(j, name, literals);
        ++jsonFiles;
    }
    // Guards against passing because nothing was found, for instance with a wrong source
    // directory.
    ASSERT_GT(literals.size(), 100u);
    ASSERT_GT(jsonFiles, 0u);

    TextService& text = world().Service<TextService>();
    TextStyle regular;
    TextStyle bold;
    bold.fontStyle = FontStyle::Bold;
    // Checked first because a font that does not open would otherwise be reported as every
    // character missing.
    ASSERT_TRUE(text.HasGlyph(regular, U'开')) << "the game's font does not open";
    ASSERT_TRUE(text.HasGlyph(bold, U'开')) << "the game's bold font does not open";

    // Remembers the answer for each character, so the font is asked once however often the
    // character occurs. The map of missing ones is ordered, so the report runs by code point.
    std::map<char32_t, bool> known;
    std::map<char32_t, std::vector<std::string>> missing;
    size_t checked = 0;
    for (const Literal& l : literals) {
        for (char32_t c : l.text) {
            if (c < 0x20 || c == 0x7F) continue;   // control characters draw nothing
            auto it = known.find(c);
            if (it == known.end()) {
                // A character counts as present only if both weights have it, since any text may
                // be drawn in either.
                it = known.emplace(c, text.HasGlyph(regular, c) && text.HasGlyph(bold, c)).first;
                ++checked;
            }
            if (it->second) continue;
            auto& where = missing[c];
            // Three places are enough to find the text; a common character would otherwise flood
            // the report.
            if (where.size() < 3) {
                where.push_back(l.file + (l.line > 0 ? ":" + std::to_string(l.line) : "") + " \"" + EncodeUtf8(l.text) + "\"");
            }
        }
    }
    EXPECT_GT(checked, 50u);
    // One failure for each character, without stopping, so a single run lists them all.
    for (const auto& [c, where] : missing) {
        std::ostringstream msg;
        // The cast makes the stream print a number in hex: 开 appears as U+5F00.
        msg << "no glyph for U+" << std::hex << std::uppercase << static_cast<uint32_t>(c) << " '"
            << EncodeUtf8(std::u32string(1, c)) << "' in";
        for (const std::string& w : where) msg << "\n  " << w;
        ADD_FAILURE() << msg.str();
    }
}

}  // namespace
