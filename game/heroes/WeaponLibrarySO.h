#pragma once
// The library of weapon templates, looked up by weapon id. It lists templates by path; each is
// built once per world as a dormant copy (under an inactive, persistent holder, so it never wakes)
// whose WeaponBase is the template that lookups hand out: its fields can be read, and a unit
// mounts a weapon by instantiating TemplatePathOf(template). The id map is built on first lookup.

#include "engine/core/Assets.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class WeaponBase;

class WeaponLibrarySO : public engine::ConfigAssetBase<WeaponLibrarySO> {
public:
    static constexpr const char* ResourcePath = "Config/WeaponLibrarySO";

    WeaponLibrarySO() = default;
    // Copies the list; the copy builds its own map.
    WeaponLibrarySO(const WeaponLibrarySO& other);
    WeaponLibrarySO& operator=(const WeaponLibrarySO&) = delete;

    void Read(const nlohmann::json& j) override;

    // The template whose normalized weaponId is the normalized id; false (weapon nullptr) for an
    // empty id or one the library lacks. Logs nothing.
    bool TryGetWeaponById(const std::string& weaponId, const WeaponBase*& weapon) const;
    // The same with a warning for an id the library lacks; nullptr, silently, for an empty id.
    const WeaponBase* GetWeaponById(const std::string& weaponId) const;
    // Forgets the id map; the next lookup rebuilds it.
    void RefreshDict() const { weaponDict_.reset(); }

    // The template path a library template was built from; empty for any other weapon. Held by
    // the world's template store, which only ever adds paths.
    static const std::string& TemplatePathOf(const WeaponBase* weaponTemplate);

    std::vector<std::string> weapons;   // template paths in order; empty entries are skipped

private:
    void BuildDict() const;

    // normalized weaponId -> template; runtime only
    mutable std::unique_ptr<std::map<std::string, engine::Ref<WeaponBase>>> weaponDict_;
};

}  // namespace game
