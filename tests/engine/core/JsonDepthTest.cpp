/*
 * Checks the nesting limit applied to JSON text before it is parsed. DepthWithin scans the text
 * and reports whether its brackets stay within a given depth, and ParseBounded builds on that
 * limit and returns a discarded value for text it will not accept. The table covers the scan on
 * its own, and the later tests go through the parse.
 */
#include "engine/core/JsonDepth.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using engine::json::DepthWithin;
using engine::json::MAX_OUTSIDE_DEPTH;
using engine::json::ParseBounded;

namespace {

// Nested(2) gives "[[]]". The depth must not be negative, since the cast to size_t would turn it
// into a huge length.
std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}

TEST(JsonDepth, CountsArraysAndObjectsButNotBracketsInsideStrings) {
    struct Row {
        const char* name;
        std::string text;
        // The limit is inclusive: {"a":{"b":[1]}} reaches depth 3 and fails a limit of 2, while a
        // depth of exactly 2 passes. A scalar has depth 0.
        int maxDepth;
        bool within;
    };
    const Row rows[] = {
        {"a scalar", "42", 0, true},
        {"flat object", R"({"a":1,"b":[1,2]})", 2, true},
        {"one level too deep", R"({"a":{"b":[1]}})", 2, false},
        {"brackets in a string", R"({"a":"[[[[{{{{"})", 1, true},
        {"an escaped quote keeps the string open", R"(["\"[[[[", 1])", 1, true},
        {"an escaped backslash closes it", R"(["\\", [[1]]])", 2, false},
        {"closers without openers", "]]]]}}}}[1]", 1, true},
        {"an unterminated string", R"(["[[[[)", 1, true},
        {"exactly the limit", Nested(MAX_OUTSIDE_DEPTH), MAX_OUTSIDE_DEPTH, true},
        {"one past the limit", Nested(MAX_OUTSIDE_DEPTH + 1), MAX_OUTSIDE_DEPTH, false},
        {"mixed openers", Nested(20, '{', '}') + Nested(20), 20, true},
    };
    // In the last row two runs of 20 follow each other. The first closes before the second opens,
    // so the depth peaks at 20, not 40.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DepthWithin(row.text, row.maxDepth), row.within);
    }
}

TEST(JsonDepth, ABracketBombIsRefusedAndNeverReachesTheParser) {
    const std::string bomb = Nested(100000);
    // Without a second argument the default limit applies, and 100000 levels are far beyond it.
    EXPECT_FALSE(DepthWithin(bomb));
    const nlohmann::json parsed = ParseBounded<nlohmann::json>(bomb);
    EXPECT_TRUE(parsed.is_discarded());
    const nlohmann::ordered_json ordered = ParseBounded<nlohmann::ordered_json>(bomb);
    EXPECT_TRUE(ordered.is_discarded());
}

TEST(JsonDepth, ParseBoundedReadsValidTextAndDiscardsTheRest) {
    EXPECT_EQ(ParseBounded<nlohmann::json>(R"({"code":200})").value("code", 0), 200);
    // Bad or empty text comes back as a discarded value, not as an exception. Callers must test
    // is_discarded() first, because value() throws on anything but an object.
    EXPECT_TRUE(ParseBounded<nlohmann::json>("{oops").is_discarded());
    EXPECT_TRUE(ParseBounded<nlohmann::json>("").is_discarded());
    EXPECT_TRUE(ParseBounded<nlohmann::json>(R"(["\xff"])").is_discarded()) << "invalid UTF-8";
}

}  // namespace
