/*
 * Copies parsed JSON values into C++ fields, with the field's own type deciding what the JSON may
 * look like. A record's Read method calls the free Read once per member; that looks up the key and
 * hands the value to ReadValue, which recurses through lists, maps, owned objects and types with a
 * Read method of their own. The where string grows into a path on the way down. A nested record
 * starts its own path, so its error is caught and rethrown with the outer path in front. Fields
 * read before an error keep their new values.
 */
#pragma once
// Field readers for config records (include in the .cpp that implements Read). A member that
// is absent or null keeps its default; one of the wrong kind throws JsonReadError naming it.

#include "engine/core/ClonePtr.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine::json {

using Json = nlohmann::json;

// The catch blocks below take only this type, so any other exception passes through them without a
// path added.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
void ReadValue(const Json& v, T& out, const std::string& where);

namespace detail {
// The quote that opens the message matters: Nest looks for it to tell a path from plain text.
[[noreturn]] inline void Fail(const std::string& where, const char* expected) {
    throw JsonReadError("'" + where + "': expected " + expected);
}
float ReadFloatAt(const Json& v, const std::string& where);
// "'coins': ..." read inside "rewards[1]" becomes "'rewards[1].coins': ...".
inline std::string Nest(const std::string& where, const std::string& message) {
    // Dropping the inner opening quote joins both paths inside one pair of quotes.
    if (!message.empty() && message[0] == '\'') return "'" + where + "." + message.substr(1);
    return where + ": " + message;
}
}  // namespace detail

// The order of the branches counts: bool is also an integral type, so it must be caught first or
// it would accept numbers.
template <class T>
void ReadValue(const Json& v, T& out, const std::string& where) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) detail::Fail(where, "true or false");
        out = v.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        // Enums are given by number, not by name. Unlike the integral branch below, 3.0 is refused
        // here.
        if (!v.is_number_integer()) detail::Fail(where, "a whole number");
        out = static_cast<T>(v.get<long long>());
    } else if constexpr (std::is_integral_v<T>) {
        // A number written with a decimal point passes when truncating it changes nothing: 3.0
        // reads as 3, while 3.5 is compared with 3.0 and fails.
        if (v.is_number_integer()) {
            out = static_cast<T>(v.get<long long>());
        } else if (v.is_number_float() && v.get<double>() == static_cast<double>(static_cast<long long>(v.get<double>()))) {
            out = static_cast<T>(v.get<double>());
        } else {
            detail::Fail(where, "a whole number");
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        // Whole numbers count too, so 2 is fine for a float field.
        if (!v.is_number()) detail::Fail(where, "a number");
        out = static_cast<T>(v.get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) detail::Fail(where, "a text");
        out = v.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vector2>) {
        // The list form replaces both components.
        if (v.is_array() && v.size() == 2) {
            out = {detail::ReadFloatAt(v[0], where), detail::ReadFloatAt(v[1], where)};
        } else if (v.is_object()) {
            // The object form touches only the members present, so {"x": 5} leaves y at its
            // default. A const json must not be indexed with a missing key, hence the contains
            // test first.
            if (v.contains("x")) out.x = detail::ReadFloatAt(v["x"], where + ".x");
            if (v.contains("y")) out.y = detail::ReadFloatAt(v["y"], where + ".y");
        } else {
            detail::Fail(where, "[x, y]");
        }
    } else if constexpr (std::is_same_v<T, Vector3>) {
        // Two numbers are enough for a point in the plane; z then becomes 0 whatever it was
        // before.
        if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
            out = {detail::ReadFloatAt(v[0], where), detail::ReadFloatAt(v[1], where),
                   v.size() == 3 ? detail::ReadFloatAt(v[2], where) : 0.0f};
        } else if (v.is_object()) {
            if (v.contains("x")) out.x = detail::ReadFloatAt(v["x"], where + ".x");
            if (v.contains("y")) out.y = detail::ReadFloatAt(v["y"], where + ".y");
            if (v.contains("z")) out.z = detail::ReadFloatAt(v["z"], where + ".z");
        } else {
            detail::Fail(where, "[x, y, z]");
        }
    } else if constexpr (std::is_same_v<T, Color>) {
        if (v.is_string()) {
            // TryParseHtml writes out only when it succeeds, so a bad text leaves the default
            // colour in place.
            if (!Color::TryParseHtml(v.get<std::string>(), out)) detail::Fail(where, "a colour \"#RRGGBB\"");
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Three numbers mean an opaque colour.
            out = {detail::ReadFloatAt(v[0], where), detail::ReadFloatAt(v[1], where), detail::ReadFloatAt(v[2], where),
                   v.size() == 4 ? detail::ReadFloatAt(v[3], where) : 1.0f};
        } else {
            detail::Fail(where, "a colour");
        }
    } else if constexpr (requires(T& t, const Json& jj) { t.Read(jj); }) {
        if (!v.is_object()) detail::Fail(where, "an object");
        try {
            out.Read(v);
        } catch (const JsonReadError& e) {
            throw JsonReadError(detail::Nest(where, e.what()));
        }
    } else {
        // The condition depends on T so that it fails only when an unsupported type is really
        // used, not whenever the header is included.
        static_assert(sizeof(T) == 0, "no JSON reader for this type");
    }
}

template <class T>
void ReadValue(const Json& v, std::vector<T>& out, const std::string& where) {
    // Checked before the clear, so a value of the wrong kind leaves the default list as it was.
    if (!v.is_array()) detail::Fail(where, "a list");
    // A list in the config replaces the default one; it does not add to it.
    out.clear();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // Each element starts from T's own defaults, so a member it leaves out never carries over
        // from the element before.
        T item{};
        ReadValue(v[i], item, where + "[" + std::to_string(i) + "]");
        out.push_back(std::move(item));
    }
}

template <class T>
void ReadValue(const Json& v, std::map<std::string, T>& out, const std::string& where) {
    if (!v.is_object()) detail::Fail(where, "an object");
    out.clear();
    for (auto it = v.begin(); it != v.end(); ++it) {
        T item{};
        // An entry "gold" inside "prices" is reported as "prices.gold".
        ReadValue(it.value(), item, where + "." + it.key());
        out.emplace(it.key(), std::move(item));
    }
}

// A polymorphic member: the object's "type" picks the class through T::CreateByType.
template <class T>
void ReadValue(const Json& v, ClonePtr<T>& out, const std::string& where) {
    if (!v.is_object()) detail::Fail(where, "an object");
    std::string type;
    // A missing or non-text type leaves the name empty, and CreateByType is still asked.
    if (v.contains("type") && v["type"].is_string()) type = v["type"].get<std::string>();
    std::unique_ptr<T> made;
    // A T without CreateByType compiles too; made then stays null and the fallback below decides.
    if constexpr (requires(const std::string& s) { T::CreateByType(s); }) made = T::CreateByType(type);
    if (!made) {
        // A concrete T stands in for a type name that made nothing; an abstract one cannot be
        // built, so the name is reported instead.
        if constexpr (!std::is_abstract_v<T>) {
            made = std::make_unique<T>();
        } else {
            throw JsonReadError("'" + where + "': unknown type \"" + type + "\"");
        }
    }
    try {
        made->Read(v);
    } catch (const JsonReadError& e) {
        throw JsonReadError(detail::Nest(where, e.what()));
    }
    // Handed over only after Read has succeeded, so a failure leaves the previous object in out.
    out.reset(std::move(made));
}

// Reads j[key] into out when present and not null.
template <class T>
void Read(const Json& j, const char* key, T& out) {
    // find also gives end() when j is not an object, so every field then keeps its default.
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    ReadValue(*it, out, key);
}

}  // namespace engine::json
