/*
 * Answers typed settings lookups for the current world from string values held in its
 * SettingsState. The state's constructor reads one JSON file and flattens it into dotted keys;
 * after that each getter fetches the state through State(), asks Find for the text and converts it
 * itself. Set and Remove change only that in-memory state, never the file. With no current world,
 * the getters return their fallback and the setters do nothing.
 */
#include "engine/core/Settings.h"

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

SettingsState* State() {
    World* w = World::Current();
    return w ? &w->Service<SettingsState>() : nullptr;
}

// Recurses through objects, joining keys with dots: {"service":{"port":80}} stores "80" under
// "service.port". An array is stored whole as its JSON text, and a null stores nothing, so that
// key falls through to the fallback.
void Flatten(const nlohmann::json& j, const std::string& prefix, std::map<std::string, std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out);
        }
    } else if (j.is_string()) {
        out[prefix] = j.get<std::string>();
    } else if (j.is_boolean()) {
        out[prefix] = j.get<bool>() ? "true" : "false";
    } else if (j.is_number_integer()) {
        out[prefix] = std::to_string(j.get<long long>());
    } else if (j.is_number()) {
        // dump() writes the shortest text that reads back as the same double, where std::to_string
        // would stop at six decimals and turn 1e-7 into zero.
        out[prefix] = nlohmann::json(j.get<double>()).dump();
    } else if (!j.is_null()) {
        out[prefix] = j.dump();
    }
}

// A dash becomes an underscore just as a dot does, so "a.b" and "a-b" share the variable KORM_A_B.
std::string EnvName(const std::string& key) {
    std::string name = "KORM_";
    for (char c : key) {
        if (c == '.' || c == '-') {
            name += '_';
        } else {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return name;
}

}  // namespace

// A variable that is set but empty counts as unset. Whether the file exists isn't checked here, so
// a KORM_SETTINGS naming a missing file does not fall back to the later places.
std::string Settings::DefaultFilePath() {
    if (const char* p = std::getenv("KORM_SETTINGS"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/korm/settings.json";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/korm/settings.json";
    return "settings.json";
}

SettingsState::SettingsState() {
    const std::string path = Settings::DefaultFilePath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // Flatten recurses once per nesting level, so the depth is limited before anything is parsed.
    if (!json::DepthWithin(text)) {
        Log::Error("Settings file " + path + " is nested more than " + std::to_string(json::MAX_OUTSIDE_DEPTH) +
                   " levels deep and was ignored");
        return;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        Flatten(j, "", fileValues);
        // Set only after parsing and flattening both succeed, so a rejected file leaves the path
        // empty.
        filePath = path;
    } catch (const std::exception& e) {
        Log::Error("Settings file " + path + " is not valid JSON and was ignored: " + e.what());
    }
}

// The first match wins: an override, then a removal mark, then the environment, then the file. The
// mark has to be tested before the last two, or a removed key would reappear from them.
std::optional<std::string> SettingsState::Find(const std::string& key) const {
    if (auto it = overrides.find(key); it != overrides.end()) return it->second;
    if (removed.count(key)) return std::nullopt;
    if (const char* env = std::getenv(EnvName(key).c_str())) return std::string(env);
    if (auto it = fileValues.find(key); it != fileValues.end()) return it->second;
    return std::nullopt;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    const SettingsState* s = State();
    if (!s) return fallback;
    auto v = s->Find(key);
    return v ? *v : fallback;
}

int Settings::GetInt(const std::string& key, int fallback) {
    const SettingsState* s = State();
    if (!s) return fallback;
    auto v = s->Find(key);
    if (!v) return fallback;
    char* end = nullptr;
    // strtol sets errno only on failure, so an old ERANGE must be cleared first.
    errno = 0;
    const long n = std::strtol(v->c_str(), &end, 10);
    // The whole text must be used up: "80" passes, while "80ms", "3.5" and an empty value give the
    // fallback.
    if (end == v->c_str() || *end != '\0') {
        Log::Warning("Setting " + key + " is not a whole number; using the default");
        return fallback;
    }
    // Where long has 64 bits, 3000000000 parses and the int limits reject it; where it has 32,
    // ERANGE does.
    if (errno == ERANGE || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        Log::Warning("Setting " + key + " does not fit a 32-bit whole number; using the default");
        return fallback;
    }
    return static_cast<int>(n);
}

float Settings::GetFloat(const std::string& key, float fallback) {
    const SettingsState* s = State();
    if (!s) return fallback;
    auto v = s->Find(key);
    if (!v) return fallback;
    char* end = nullptr;
    const float f = std::strtof(v->c_str(), &end);
    if (end == v->c_str() || *end != '\0') {
        Log::Warning("Setting " + key + " is not a number; using the default");
        return fallback;
    }
    return f;
}

bool Settings::GetBool(const std::string& key, bool fallback) {
    const SettingsState* s = State();
    if (!s) return fallback;
    auto v = s->Find(key);
    if (!v) return fallback;
    std::string t = *v;
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    if (t == "1" || t == "true" || t == "yes" || t == "on") return true;
    if (t == "0" || t == "false" || t == "no" || t == "off") return false;
    Log::Warning("Setting " + key + " is not true or false; using the default");
    return fallback;
}

bool Settings::Has(const std::string& key) {
    const SettingsState* s = State();
    return s && s->Find(key).has_value();
}

void Settings::Set(const std::string& key, const std::string& value) {
    if (SettingsState* s = State()) {
        s->overrides[key] = value;
        // Keeps a key in at most one of the two maps; Remove does the reverse.
        s->removed.erase(key);
    }
}

void Settings::Remove(const std::string& key) {
    if (SettingsState* s = State()) {
        s->overrides.erase(key);
        s->removed[key] = true;
    }
}

std::string Settings::FilePath() {
    const SettingsState* s = State();
    return s ? s->filePath : std::string();
}

}  // namespace engine
