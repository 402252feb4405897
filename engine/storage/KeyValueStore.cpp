#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

namespace {
KeyValueStoreState* State() {
    World* w = World::Current();
    return w ? &w->Service<KeyValueStoreState>() : nullptr;
}

std::string DefaultPath() {
    std::string path = Settings::GetString("storage.path");
    if (!path.empty()) return path;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/korm/prefs.json";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/korm/prefs.json";
    return "prefs.json";
}

// Writes all of `text` to `path` through a temporary file and a rename, so a crash or a full
// disk leaves either the old file or the new one, never half of one.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot open " + temp;
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        std::remove(temp.c_str());
        error = "cannot write " + temp;
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot replace " + path;
        return false;
    }
    return true;
}
}  // namespace

KeyValueStoreState::KeyValueStoreState() : path(DefaultPath()) { LoadFile(); }

KeyValueStoreState::~KeyValueStoreState() {
    if (dirty) SaveNow();
}

void KeyValueStoreState::LoadFile() {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;   // first run
    std::stringstream buffer;
    buffer << in.rdbuf();
    in.close();
    try {
        const nlohmann::json j = nlohmann::json::parse(buffer.str());
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (const char* section : {"ints", "floats", "strings"}) {
            auto it = j.find(section);
            if (it == j.end()) continue;
            if (!it->is_object()) throw std::runtime_error(std::string(section) + " is not an object");
            for (auto kv = it->begin(); kv != it->end(); ++kv) {
                if (section[0] == 'i' && kv->is_number_integer()) values[kv.key()] = kv->get<int>();
                else if (section[0] == 'f' && kv->is_number()) values[kv.key()] = kv->get<float>();
                else if (section[0] == 's' && kv->is_string()) values[kv.key()] = kv->get<std::string>();
                else throw std::runtime_error("value of " + kv.key() + " has the wrong kind");
            }
        }
    } catch (const std::exception& e) {
        values.clear();
        const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
        const std::string aside = path + ".corrupt-" + std::to_string(stamp);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        Log::Error("The key-value store " + path + " could not be read (" + e.what() + "); it was moved to " +
                   aside + " and the store starts empty");
    }
}

bool KeyValueStoreState::SaveNow() {
    nlohmann::json ints = nlohmann::json::object();
    nlohmann::json floats = nlohmann::json::object();
    nlohmann::json strings = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int>(&value)) ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value)) floats[key] = *f;
        else strings[key] = std::get<std::string>(value);
    }
    const nlohmann::json j = {{"version", 1}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
    std::string error;
    if (!WriteAtomically(path, j.dump(1), error)) {
        Log::Error("The key-value store was not saved: " + error);
        return false;
    }
    dirty = false;
    return true;
}

int KeyValueStore::GetInt(const std::string& key, int fallback) {
    KeyValueStoreState* s = State();
    if (!s) return fallback;
    auto it = s->values.find(key);
    if (it == s->values.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    if (KeyValueStoreState* s = State()) {
        s->values[key] = value;
        s->dirty = true;
    }
}

float KeyValueStore::GetFloat(const std::string& key, float fallback) {
    KeyValueStoreState* s = State();
    if (!s) return fallback;
    auto it = s->values.find(key);
    if (it == s->values.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    if (KeyValueStoreState* s = State()) {
        s->values[key] = value;
        s->dirty = true;
    }
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) {
    KeyValueStoreState* s = State();
    if (!s) return fallback;
    auto it = s->values.find(key);
    if (it == s->values.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    if (KeyValueStoreState* s = State()) {
        s->values[key] = value;
        s->dirty = true;
    }
}

bool KeyValueStore::HasKey(const std::string& key) {
    KeyValueStoreState* s = State();
    return s && s->values.count(key) > 0;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (KeyValueStoreState* s = State()) {
        if (s->values.erase(key) > 0) s->dirty = true;
    }
}

void KeyValueStore::DeleteAll() {
    if (KeyValueStoreState* s = State()) {
        s->values.clear();
        s->dirty = true;
    }
}

bool KeyValueStore::Save() {
    KeyValueStoreState* s = State();
    return s && s->SaveNow();
}

std::string KeyValueStore::FilePath() {
    KeyValueStoreState* s = State();
    return s ? s->path : std::string();
}

}  // namespace engine
