/*
 * Parses, tests and shortens texts from the game service so they can be used or shown. ShownReply
 * removes the login key from a JSON object before cutting the text; its two-argument form saves
 * the second parse when the parsed reply has no such member. Redact works on plain text instead
 * and replaces a known secret wherever it occurs. The functions keep no state between calls.
 */
#include "game/online/ServiceText.h"

#include "engine/core/JsonDepth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace game::servicetext {

namespace {

// Long enough for any message the service writes, short enough for one toast line.
constexpr std::size_t MAX_SHOWN_REPLY_BYTES = 300;
constexpr std::size_t MIN_REDACTED_BYTES = 6;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold for
               // non-ASCII bytes, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Cuts before `limit` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte. If a three-byte
    // character starts at 299, end moves from 300 to 299 and the whole character goes. The
    // ellipsis comes on top of the limit.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "…";
}

}  // namespace

bool TryParseInt32(std::string_view text, int& out) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // from_chars accepts a minus but no plus, so the plus is removed by hand; the inner check
    // refuses "+-5", which would otherwise parse as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "2147483648" sets ec, while "12a" parses 12 and only ptr shows the
    // leftover. out stays untouched on failure.
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsSpace);
}

std::string TextForm(const nlohmann::json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    // The replace handler substitutes invalid UTF-8; the default one would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ShownReply(const nlohmann::json& parsed, const std::string& body) {
    if (parsed.is_object()) {
        for (auto it = parsed.begin(); it != parsed.end(); ++it) {
            if (EqualsIgnoringCase(it.key(), "key")) return ShownReply(body);
        }
    }
    return CutUtf8(body, MAX_SHOWN_REPLY_BYTES);
}

std::string ShownReply(const std::string& body) {
    // The members stay in the reply's order, hence the ordered form.
    nlohmann::ordered_json parsed = engine::json::ParseBounded<nlohmann::ordered_json>(body);
    if (parsed.is_object()) {
        bool removed = false;
        for (auto it = parsed.begin(); it != parsed.end();) {
            if (EqualsIgnoringCase(it.key(), "key")) {
                it = parsed.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
        if (removed) return CutUtf8(parsed.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                                    MAX_SHOWN_REPLY_BYTES);
    }
    // Reached when the body is no JSON object or has no such member, so the original spacing is
    // kept.
    return CutUtf8(body, MAX_SHOWN_REPLY_BYTES);
}

std::string Redact(std::string text, const std::string& secret) {
    // A very short secret would match ordinary words; real login keys are long.
    if (secret.size() < MIN_REDACTED_BYTES) return text;
    // Searching goes on behind the three inserted asterisks, so replaced text is not scanned
    // again.
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
        text.replace(at, secret.size(), "***");
    }
    return text;
}

}  // namespace game::servicetext
