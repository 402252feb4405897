#pragma once
// A guard for JSON that comes from outside the program (service requests and replies, the device
// store, the settings file). The parser handles deep nesting, but copying, printing or comparing
// the result recurses once per level, so a few hundred kilobytes of brackets end in a stack
// overflow. Check the depth before parsing and refuse the text through the usual error path.

#include <string_view>

namespace engine::json {

// Deep enough for every message and file we read, far below what recursion survives.
inline constexpr int MAX_OUTSIDE_DEPTH = 32;

// True when no array or object in `text` opens more than `maxDepth` levels deep. Brackets inside
// strings do not count. Nothing else is checked: true says nothing of whether the text is JSON.
bool DepthWithin(std::string_view text, int maxDepth = MAX_OUTSIDE_DEPTH);

// Parses outside input without exceptions: the discarded value (is_discarded()) for text nested
// deeper than `maxDepth` or not valid JSON. J is nlohmann::json or nlohmann::ordered_json; the
// caller includes <nlohmann/json.hpp>.
template <class J>
J ParseBounded(std::string_view text, int maxDepth = MAX_OUTSIDE_DEPTH) {
    if (!DepthWithin(text, maxDepth)) return J(J::value_t::discarded);
    return J::parse(text, nullptr, false);
}

}  // namespace engine::json
