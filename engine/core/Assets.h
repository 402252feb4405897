#pragma once
// Config assets: typed records read from assets/<path>.json by resource path. Load hands out
// the shared, read-only asset; LoadCopy and Copy a deep runtime copy to change. Members missing
// from the file keep the record's defaults. A record type that has
//     static std::unique_ptr<T> CreateByType(const std::string& type);
// is polymorphic: the file's "type" member picks the class. A missing or malformed file comes
// back empty, with an error line naming the path and what is wrong.

#include "engine/core/World.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class ConfigAsset {
public:
    virtual ~ConfigAsset() = default;
    // Reads the members present in `j`; throws on a member of the wrong kind (the loader reports it).
    virtual void Read(const nlohmann::json& j) = 0;
    virtual std::unique_ptr<ConfigAsset> CloneAsset() const = 0;

    // The resource path it was loaded from, empty when made in code.
    const std::string& assetPath() const { return assetPath_; }
    void SetAssetPath(std::string p) { assetPath_ = std::move(p); }

private:
    std::string assetPath_;
};

// Gives Derived its deep copy.
template <class Derived, class Base = ConfigAsset>
class ConfigAssetBase : public Base {
public:
    using Base::Base;
    std::unique_ptr<ConfigAsset> CloneAsset() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class Assets {
public:
    // The folder resource paths are relative to: the setting "assets.root", else the source tree's assets/.
    static std::string Root();
    // The file of a resource path, or empty when the path is not a plain relative path
    // (absolute, "..", backslashes or control characters are refused).
    static std::string FileFor(const std::string& resourcePath, const std::string& extension = ".json");
    static bool Exists(const std::string& resourcePath, const std::string& extension = ".json");

    // Looks the path up without building a string, so a cached asset costs no allocation.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        auto asset = LoadRaw(path, Factory<T>());
        if (!asset) return nullptr;
        auto typed = std::dynamic_pointer_cast<const T>(asset);
        if (!typed) ReportWrongType(path);
        return typed;
    }
    template <class T>
    static std::shared_ptr<T> LoadCopy(std::string_view path) {
        auto asset = Load<T>(path);
        return asset ? Copy(*asset) : nullptr;
    }
    template <class T>
    static std::shared_ptr<T> Copy(const T& asset) {
        std::unique_ptr<ConfigAsset> copy = asset.CloneAsset();
        return std::shared_ptr<T>(static_cast<T*>(copy.release()));
    }

    // Reads a JSON file by resource path; false with a log line when missing or malformed.
    static bool ReadJson(const std::string& resourcePath, nlohmann::json& out);
    // Puts an asset in the cache in place of its file (tests, generated content).
    static void Put(const std::string& path, std::shared_ptr<ConfigAsset> asset);
    static void ClearCache();

private:
    using CreateFn = std::function<std::unique_ptr<ConfigAsset>(const std::string& type)>;

    template <class T>
    static CreateFn Factory() {
        return [](const std::string& type) -> std::unique_ptr<ConfigAsset> {
            if constexpr (requires(const std::string& s) { T::CreateByType(s); }) {
                if (!type.empty()) return T::CreateByType(type);
            }
            if constexpr (!std::is_abstract_v<T>) {
                return std::make_unique<T>();
            } else {
                return nullptr;
            }
        };
    }
    static std::shared_ptr<const ConfigAsset> LoadRaw(std::string_view path, const CreateFn& create);
    static void ReportWrongType(std::string_view path);
};

// The world's asset cache.
class AssetCache : public WorldService {
public:
    std::map<std::string, std::shared_ptr<ConfigAsset>, std::less<>> loaded;
};

}  // namespace engine
