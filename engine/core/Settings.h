#pragma once
// The game's settings: one JSON file plus environment overrides, read when the world starts.
// Keys are dotted paths into the file ("service.host"); the environment variable for a key is
// KORM_ followed by the key in capitals with '.' as '_' (KORM_SERVICE_HOST). Tests set values
// directly. Secrets live here and nowhere else; never log a value you did not choose to show.
//
// The file is $KORM_SETTINGS, or $XDG_CONFIG_HOME/korm/settings.json (~/.config/korm/settings.json).

#include "engine/core/World.h"

#include <map>
#include <optional>
#include <string>

namespace engine {

class Settings {
public:
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static bool GetBool(const std::string& key, bool fallback = false);
    static bool Has(const std::string& key);
    // Overrides a value for this world (tests, command line).
    static void Set(const std::string& key, const std::string& value);
    static void Remove(const std::string& key);

    // The file that was read, empty when none.
    static std::string FilePath();
    static std::string DefaultFilePath();
};

// The world's settings values.
class SettingsState : public WorldService {
public:
    SettingsState();
    std::optional<std::string> Find(const std::string& key) const;

    std::map<std::string, std::string> fileValues;   // flattened file, strings
    std::map<std::string, std::string> overrides;
    std::map<std::string, bool> removed;
    std::string filePath;
};

}  // namespace engine
