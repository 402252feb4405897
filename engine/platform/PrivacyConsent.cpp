/*
 * Reads and writes one boolean in an XML preferences file by text search, without an XML parser.
 * Read and Write both get the path from FilePath and find the entry with the same pattern, so what
 * one stores the other recognises. Write edits the existing text and puts the result in place
 * through a temporary file.
 */
#include "engine/platform/PrivacyConsent.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/storage/KeyValueStore.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace engine {

namespace {

constexpr const char* DEFAULT_PREFERENCES_NAME = "korm_privacy";
constexpr size_t MAX_PREFERENCES_BYTES = 1u << 20;   // a preferences file is a few lines

// A name that stays a file name: letters, digits, '_', '-', '.', not starting with '.'.
bool IsPlainName(const std::string& name) {
    // With slashes and a leading dot refused, a name like "../other" cannot lead out of the
    // shared_prefs folder.
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string PreferencesName() { return Settings::GetString("platform.privacyPreferences", DEFAULT_PREFERENCES_NAME); }

const std::regex& BooleanEntry() {
    // Compiled once. The key is spelled out here too and must change together with ACCEPTED_KEY.
    // The name has to come before the value, which is what the group captures.
    static const std::regex entry(R"re(<boolean\s+name\s*=\s*"PrivacyAcceptedKey"\s+value\s*=\s*"([^"]*)"\s*/>)re");
    return entry;
}

}  // namespace

std::string PrivacyConsent::FilePath() {
    const std::string name = PreferencesName();
    if (!IsPlainName(name)) return {};
    const std::filesystem::path store(KeyValueStore::FilePath());
    // A store at save/kv.dat gives save/shared_prefs/korm_privacy.xml with the default name; a
    // bare file name has no parent, so the working directory is used.
    const std::filesystem::path folder = store.has_parent_path() ? store.parent_path() : std::filesystem::path(".");
    return (folder / "shared_prefs" / (name + ".xml")).string();
}

PrivacyConsent::ReadResult PrivacyConsent::Read() {
    ReadResult result;
    const std::string path = FilePath();
    if (path.empty()) {
        result.error = "the preferences name \"" + PreferencesName() + "\" is not a plain file name";
        return result;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return result;   // never written: not agreed
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MAX_PREFERENCES_BYTES) {
        result.error = "cannot read " + path;
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that did not open; an empty one gets past this and is refused below for
    // having no map.
    if (!in) {
        result.error = "cannot read " + path;
        return result;
    }
    const std::string content = text.str();
    if (content.find("<map") == std::string::npos) {
        result.error = path + " is not a preferences file";
        return result;
    }
    std::smatch match;
    if (!std::regex_search(content, match, BooleanEntry())) return result;
    const std::string value = match[1].str();
    if (value == "true") {
        result.accepted = true;
    } else if (value != "false") {
        // The match is exact: "True" or "1" leaves accepted false and reports an error.
        result.error = "the value of " + std::string(ACCEPTED_KEY) + " in " + path + " is not a boolean";
    }
    return result;
}

bool PrivacyConsent::Write(bool accepted) {
    const std::string path = FilePath();
    if (path.empty()) {
        Log::Error("Privacy consent: the preferences name \"" + PreferencesName() + "\" is not a plain file name.");
        return false;
    }
    const std::string entry =
        std::string("<boolean name=\"") + ACCEPTED_KEY + "\" value=\"" + (accepted ? "true" : "false") + "\" />";
    std::string content;
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        content = text.str();
    }
    if (content.find("</map>") == std::string::npos) {
        // A missing or cut-off file has no closing tag; starting from an empty map gives the
        // insert below its place.
        content = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n</map>\n";
    }
    if (std::regex_search(content, BooleanEntry())) {
        // Replaces the first match, which is the one Read looks at.
        content = std::regex_replace(content, BooleanEntry(), entry, std::regex_constants::format_first_only);
    } else {
        content.insert(content.rfind("</map>"), "    " + entry + "\n");
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".tmp";
    {
        // The block closes the stream before the rename; until then the old file stays as it was.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) {
            Log::Error("Privacy consent: cannot write " + temp + ".");
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("Privacy consent: cannot replace " + path + ".");
        return false;
    }
    return true;
}

void PrivacyConsent::ApplyDesktopSetting() {
    // An unset setting leaves the stored answer alone, while "false" overwrites it.
    if (!Settings::Has("platform.grantPrivacyConsent")) return;
    Write(Settings::GetBool("platform.grantPrivacyConsent", false));
}

}  // namespace engine
