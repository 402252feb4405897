#include "engine/core/JsonDepth.h"

namespace engine::json {

bool DepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    const size_t size = text.size();
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '"') {
            // Skip the string; an escape takes the next character with it. An unterminated
            // string runs to the end and leaves the parser to refuse it.
            for (++i; i < size && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return true;
}

}  // namespace engine::json
