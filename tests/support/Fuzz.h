#pragma once
// Damaged copies of good input for the robustness tests: each case applies one to three of cut
// short, flipped bytes, deep nesting, a value of the wrong kind, a huge number, or invalid UTF-8,
// at places drawn from the test's own seeded generator, so a failing case repeats exactly.

#include <random>
#include <string>
#include <vector>

namespace fuzz {

inline size_t Pick(std::mt19937& random, size_t count) {
    return count == 0 ? 0 : std::uniform_int_distribution<size_t>(0, count - 1)(random);
}

// One damage at a random place of `text`.
inline std::string MutateOnce(std::string text, std::mt19937& random) {
    static const std::vector<std::string> WRONG_KINDS = {"[]", "{}", "null", "true", "\"x\"", "-1", "0.5", "[{}]"};
    static const std::vector<std::string> HUGE_NUMBERS = {"1e400",  "-1e400", "4294967297", "-9223372036854775809",
                                                          "18446744073709551616", "123456789012345678901234567890",
                                                          "1e-400", "2147483648"};
    static const std::vector<std::string> BAD_UTF8 = {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xe4\xb8",
                                                      "\xf8\x88\x80\x80\x80", "\x80"};
    const size_t at = Pick(random, text.size() + 1);
    switch (Pick(random, 6)) {
    case 0:   // cut short
        text.resize(at);
        break;
    case 1: {   // flip a few bytes
        const size_t flips = 1 + Pick(random, 4);
        for (size_t i = 0; i < flips && !text.empty(); ++i) {
            text[Pick(random, text.size())] = static_cast<char>(Pick(random, 256));
        }
        break;
    }
    case 2: {   // nesting far past any limit, at a random place
        const size_t depth = 40 + Pick(random, 4000);
        text.insert(at, std::string(depth, Pick(random, 2) == 0 ? '[' : '{') + (Pick(random, 2) == 0 ? "" : "1"));
        break;
    }
    case 3: {   // a value of the wrong kind in place of the next number, text or literal
        const size_t start = text.find_first_of("\"-0123456789tfn[{", at);
        if (start == std::string::npos) break;
        size_t end = start + 1;
        if (text[start] == '"') {
            end = text.find('"', start + 1);
            end = end == std::string::npos ? text.size() : end + 1;
        } else {
            while (end < text.size() && std::string(",]}: \r\n\t").find(text[end]) == std::string::npos) ++end;
        }
        text.replace(start, end - start, WRONG_KINDS[Pick(random, WRONG_KINDS.size())]);
        break;
    }
    case 4: {   // a huge number in place of the next digit run
        const size_t start = text.find_first_of("0123456789", at);
        if (start == std::string::npos) break;
        const size_t end = text.find_first_not_of("0123456789.eE+-", start);
        text.replace(start, (end == std::string::npos ? text.size() : end) - start,
                     HUGE_NUMBERS[Pick(random, HUGE_NUMBERS.size())]);
        break;
    }
    default:   // invalid UTF-8
        text.insert(at, BAD_UTF8[Pick(random, BAD_UTF8.size())]);
        break;
    }
    return text;
}

inline std::string Mutate(const std::string& text, std::mt19937& random) {
    std::string out = text;
    const size_t rounds = 1 + Pick(random, 3);
    for (size_t i = 0; i < rounds; ++i) out = MutateOnce(std::move(out), random);
    return out;
}

}  // namespace fuzz
