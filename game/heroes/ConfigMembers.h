#pragma once
// Reading a config whose members are all optional: a member the file has replaces the class's own
// default, one it leaves out (or sets to null) keeps it. Shared by the hero and weapon configs.

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/RecycledBlocks.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace game::configmembers {

// The key a tunable is read under until its message needs the name.
inline const std::string UNNAMED_KEY;

// Reads `key` into `out` when the file has it; a member of the wrong kind throws like any other.
template <class T>
void ReadOptional(const nlohmann::json& j, const char* key, std::optional<T>& out) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    T value{};
    engine::json::ReadValue(*it, value, key);
    out = std::move(value);
}

template <class T>
void ApplyIfSet(const std::optional<T>& value, T& field) {
    if (value) field = *value;
}

// The same for a list kept in another kind of vector (a unit's recycled one).
template <class T, class Allocator>
void ApplyIfSet(const std::optional<std::vector<T>>& value, std::vector<T, Allocator>& field) {
    if (value) field.assign(value->begin(), value->end());
}

// The same for a text kept in recycled memory.
inline void ApplyIfSet(const std::optional<std::string>& value, engine::RecycledString& field) {
    if (value) field.assign(value->data(), value->size());
}

// Whether the whole file `members` (absent before a read) has a non-null `key`.
inline bool HasMember(const nlohmann::json* members, std::string_view key) {
    if (members == nullptr) return false;
    const auto it = members->find(key);
    return it != members->end() && !it->is_null();
}

inline void WarnDefaultKept(const char* what, const std::string& path, const engine::json::JsonReadError& error) {
    engine::Log::Warning(std::string(what) + " " + path + " 的 " + error.what() + "，使用默认值。");
}

// A kind's own tunable: replaces `value` when the file has the member; a member of the wrong kind
// is reported as "<what> <path> 的 <error>，使用默认值。" and `value` kept.
template <class T>
void ReadTunable(const nlohmann::json* members, std::string_view key, T& value, const char* what,
                 const std::string& path) {
    if (!HasMember(members, key)) return;
    const nlohmann::json& member = *members->find(key);
    T read{};
    try {
        // Read without naming the key: the name is only wanted for the warning, and templates are
        // built in play. A member of the wrong kind is read again with it for the message.
        engine::json::ReadValue(member, read, UNNAMED_KEY);
    } catch (const engine::json::JsonReadError&) {
        try {
            read = T{};
            engine::json::ReadValue(member, read, std::string(key));
        } catch (const engine::json::JsonReadError& error) {
            WarnDefaultKept(what, path, error);
            return;
        }
    }
    value = std::move(read);
}

// The same for a text: a text member is copied straight from the file into the room `value`
// already has (a unit built in play keeps its default's), or into recycled memory.
template <class Text>
    requires std::is_same_v<Text, std::string> || std::is_same_v<Text, engine::RecycledString>
void ReadTunable(const nlohmann::json* members, std::string_view key, Text& value, const char* what,
                 const std::string& path) {
    if (!HasMember(members, key)) return;
    const nlohmann::json& member = *members->find(key);
    if (member.is_string()) {
        const std::string& text = member.get_ref<const std::string&>();
        value.assign(text.data(), text.size());
        return;
    }
    try {
        std::string wrongKind;   // read only for its message: a member that is no text keeps value
        engine::json::ReadValue(member, wrongKind, std::string(key));
    } catch (const engine::json::JsonReadError& error) {
        WarnDefaultKept(what, path, error);
    }
}

}  // namespace game::configmembers
