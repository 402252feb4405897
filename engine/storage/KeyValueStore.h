#pragma once
// The device's key-value store (the phone's preferences): whole numbers, decimals and texts by
// key, one value per key. Kept in one JSON file in the user's data folder, written atomically on
// Save and when the world ends. Keys are opaque strings; they never become file names.
// Several processes may share the file: each save holds an advisory lock on "<file>.lock" and
// replaces the file whole, so the last save wins and the file is always complete.
//
// The file is the setting "storage.path", else $XDG_DATA_HOME/korm/prefs.json
// (~/.local/share/korm/prefs.json).

#include "engine/core/World.h"

#include <map>
#include <string>
#include <variant>

namespace engine {

class KeyValueStore {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    // False (with a warning) for NaN or an infinity, which the file cannot hold; the key keeps
    // its value.
    static bool SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes pending changes now. False (with an error line) when the file could not be written;
    // the previous file is then left as it was.
    static bool Save();
    static std::string FilePath();
};

class KeyValueStoreState : public WorldService {
public:
    using Value = std::variant<int, float, std::string>;

    KeyValueStoreState();
    // A store over another file (tests, tools); loads it at once.
    explicit KeyValueStoreState(std::string filePath);
    ~KeyValueStoreState() override;

    // Writes the file now; false with an error line. Never throws.
    bool SaveNow();

    std::string path;
    std::map<std::string, Value> values;
    bool dirty = false;

private:
    // A file that is not a JSON object is moved aside whole; a bad entry in a good file is skipped
    // with a warning and the rest loads.
    void LoadFile();
    void MoveAside(const std::string& reason);
};

}  // namespace engine
