/*
 * Maps resource paths to files under one root folder, parses them as JSON and keeps the resulting
 * records in the current world's cache. LoadRaw looks in the cache, then reads through ReadJson
 * and FileFor, gets an empty record from the caller's factory and lets that record fill itself.
 * Parse and Read failures are logged and come back as false or null. With no current world,
 * LoadRaw returns null and Put does nothing.
 */
#include "engine/core/Assets.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
AssetCache* Cache() {
    World* w = World::Current();
    return w ? &w->Service<AssetCache>() : nullptr;
}

bool IsPlainRelativePath(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    for (unsigned char c : p) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    size_t start = 0;
    // The <= keeps a trailing slash in the check: for "a/" start becomes 2, equal to the size, and
    // the empty last part refuses the path.
    while (start <= p.size()) {
        const size_t slash = p.find('/', start);
        const std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}
}  // namespace

std::string Assets::Root() {
    std::string root = Settings::GetString("assets.root");
    if (!root.empty()) return root;
    if (std::filesystem::exists("assets")) return "assets";
    return std::string(KORM_SOURCE_DIR) + "/assets";
}

std::string Assets::FileFor(const std::string& resourcePath, const std::string& extension) {
    if (!IsPlainRelativePath(resourcePath)) return {};
    return Root() + "/" + resourcePath + extension;
}

bool Assets::Exists(const std::string& resourcePath, const std::string& extension) {
    const std::string file = FileFor(resourcePath, extension);
    return !file.empty() && std::filesystem::is_regular_file(file);
}

bool Assets::ReadJson(const std::string& resourcePath, nlohmann::json& out) {
    const std::string file = FileFor(resourcePath);
    if (file.empty()) {
        Log::Error("Asset path refused (not a plain relative path): \"" + resourcePath + "\"");
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        Log::Error("Asset not found: " + resourcePath + " (" + file + ")");
        return false;
    }
    try {
        out = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        Log::Error("Asset " + resourcePath + " is not valid JSON: " + e.what());
        return false;
    }
    return true;
}

std::shared_ptr<const ConfigAsset> Assets::LoadRaw(std::string_view pathView, const CreateFn& create) {
    AssetCache* cache = Cache();
    if (cache == nullptr) return nullptr;
    // The key is the path alone, so the class made by the first load stays. Asking for the same
    // path as an unrelated type fails the cast in Load instead of parsing again.
    if (auto it = cache->loaded.find(pathView); it != cache->loaded.end()) return it->second;
    const std::string path(pathView);

    nlohmann::json j;
    if (!ReadJson(path, j)) return nullptr;
    if (!j.is_object()) {
        Log::Error("Asset " + path + " is malformed: expected a JSON object at the top");
        return nullptr;
    }
    std::string type;
    // A missing or non-string "type" leaves the name empty; the factory then makes a plain T, or
    // null when T is abstract.
    if (auto it = j.find("type"); it != j.end() && it->is_string()) type = it->get<std::string>();
    std::unique_ptr<ConfigAsset> asset = create(type);
    if (!asset) {
        Log::Error("Asset " + path + " is malformed: unknown type \"" + type + "\"");
        return nullptr;
    }
    try {
        asset->Read(j);
    } catch (const std::exception& e) {
        Log::Error("Asset " + path + " is malformed: " + e.what());
        return nullptr;
    }
    asset->SetAssetPath(path);
    std::shared_ptr<ConfigAsset> shared(std::move(asset));
    // Stored only after Read has succeeded, so a failed load leaves no entry and the next call
    // tries the file again.
    cache->loaded[path] = shared;
    return shared;
}

void Assets::ReportWrongType(std::string_view path) {
    Log::Error("Asset " + std::string(path) + " is not of the type the caller asked for");
}

// Replaces any entry for the path, while holders of the former asset keep theirs alive. A null
// asset is stored too, and Load then returns null without reading the file.
void Assets::Put(const std::string& path, std::shared_ptr<ConfigAsset> asset) {
    if (AssetCache* cache = Cache()) {
        if (asset) asset->SetAssetPath(path);
        cache->loaded[path] = std::move(asset);
    }
}

void Assets::ClearCache() {
    if (AssetCache* cache = Cache()) cache->loaded.clear();
}

namespace json::detail {
float ReadFloatAt(const Json& v, const std::string& where) {
    if (!v.is_number()) Fail(where, "a number");
    return static_cast<float>(v.get<double>());
}
}  // namespace json::detail

}  // namespace engine
