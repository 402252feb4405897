#include "engine/storage/KeyValueStore.h"

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// How long a save waits for another process to finish its own save of the same file. Saves take
// milliseconds; past this the other process is stuck, and ours goes ahead (the rename is atomic).
constexpr auto LOCK_WAIT = std::chrono::seconds(2);
constexpr auto LOCK_RETRY = std::chrono::milliseconds(5);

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

std::string SystemError(const std::string& what) { return what + " (" + std::strerror(errno) + ")"; }

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// An advisory lock on "<store>.lock" for the length of one save, so two processes sharing the
// store write one after the other. The store file itself cannot carry the lock: each save
// replaces it.
class SaveLock {
public:
    explicit SaveLock(const std::string& storePath) {
        const std::string lockPath = storePath + ".lock";
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            Log::Warning(SystemError("The key-value store's lock " + lockPath + " cannot be opened") +
                         "; saving without it");
            return;
        }
        const auto giveUp = std::chrono::steady_clock::now() + LOCK_WAIT;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            if (std::chrono::steady_clock::now() >= giveUp) {
                Log::Warning("Another process holds the key-value store's lock " + lockPath + "; saving anyway");
                break;
            }
            std::this_thread::sleep_for(LOCK_RETRY);
        }
    }
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_);   // closing releases the lock
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    int fd_ = -1;
};

// Flushes a rename to the disk: the folder's entry is what a power cut would otherwise lose.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes all of `text` to `path` through a temporary file of its own and a rename, so a crash, a
// full disk or a second process saving at the same time leaves either the old file or a new one,
// never half of one.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("cannot create a temporary file beside " + path);
        return false;
    }
    const bool written = WriteAll(fd, text);
    const bool synced = written && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !synced || !closed) {
        error = SystemError("cannot write " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = SystemError("cannot replace " + path);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

// One entry of the file, checked against the kind of its section. A false return leaves `out`
// untouched and says why in `problem`.
bool ReadEntry(char section, const nlohmann::json& value, KeyValueStoreState::Value& out, std::string& problem) {
    if (section == 'i') {
        if (!value.is_number_integer()) {
            problem = "is not a whole number";
            return false;
        }
        // Values beyond 32 bits were never written by this store; wrapping them would invent one.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            problem = "does not fit a 32-bit whole number";
            return false;
        }
        out = static_cast<int>(value.get<std::int64_t>());
        return true;
    }
    if (section == 'f') {
        const double d = value.is_number() ? value.get<double>() : std::nan("");
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            problem = "is not a finite decimal";
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
    if (!value.is_string()) {
        problem = "is not a text";
        return false;
    }
    out = value.get<std::string>();
    return true;
}

}  // namespace

KeyValueStoreState::KeyValueStoreState() : KeyValueStoreState(DefaultPath()) {}

KeyValueStoreState::KeyValueStoreState(std::string filePath) : path(std::move(filePath)) { LoadFile(); }

KeyValueStoreState::~KeyValueStoreState() {
    if (!dirty) return;
    // SaveNow reports its own failures; nothing may leave a destructor.
    try {
        SaveNow();
    } catch (...) {
    }
}

void KeyValueStoreState::LoadFile() {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;   // first run
    std::stringstream buffer;
    buffer << in.rdbuf();
    in.close();
    const std::string text = buffer.str();
    const nlohmann::json j = json::ParseBounded<nlohmann::json>(text);
    if (!j.is_object()) {
        const char* reason = !json::DepthWithin(text) ? "nested too deep"
                             : j.is_discarded()      ? "not valid JSON"
                                                     : "not a JSON object";
        MoveAside(reason);
        return;
    }
    // Past this point the file is ours in form: a bad entry or section costs only itself.
    for (const char* section : {"ints", "floats", "strings"}) {
        const auto it = j.find(section);
        if (it == j.end()) continue;
        if (!it->is_object()) {
            Log::Warning("The key-value store " + path + " has a \"" + section + "\" that is not an object; skipped");
            continue;
        }
        for (auto kv = it->begin(); kv != it->end(); ++kv) {
            Value value;
            std::string problem;
            if (ReadEntry(section[0], kv.value(), value, problem)) {
                values[kv.key()] = std::move(value);
            } else {
                Log::Warning("The key-value store " + path + " skipped \"" + kv.key() + "\" in " + section + ": it " +
                             problem);
            }
        }
    }
}

void KeyValueStoreState::MoveAside(const std::string& reason) {
    values.clear();
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    const std::string aside = path + ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    Log::Error("The key-value store " + path + " could not be read (" + reason + "); it was moved to " + aside +
               " and the store starts empty");
}

bool KeyValueStoreState::SaveNow() {
    std::string text;
    try {
        nlohmann::json ints = nlohmann::json::object();
        nlohmann::json floats = nlohmann::json::object();
        nlohmann::json strings = nlohmann::json::object();
        for (const auto& [key, value] : values) {
            if (auto* i = std::get_if<int>(&value)) ints[key] = *i;
            else if (auto* f = std::get_if<float>(&value)) floats[key] = *f;
            else strings[key] = std::get<std::string>(value);
        }
        const nlohmann::json j = {{"version", 1}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
        // Invalid UTF-8 in a key or a text becomes U+FFFD instead of failing the whole save.
        text = j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& e) {
        Log::Error(std::string("The key-value store was not saved: ") + e.what());
        return false;
    }
    std::string error;
    bool written = false;
    {
        const SaveLock lock(path);
        written = WriteAtomically(path, text, error);
    }
    if (!written) {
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

bool KeyValueStore::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity: such a value would come back as null and spoil the file.
    if (!std::isfinite(value)) {
        Log::Warning("KeyValueStore: " + key + " was not set: the value is not a finite number");
        return false;
    }
    KeyValueStoreState* s = State();
    if (!s) return false;
    s->values[key] = value;
    s->dirty = true;
    return true;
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
