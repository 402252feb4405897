#include "game/heroes/WeaponLibrarySO.h"

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponIdUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

namespace {

constexpr const char* HOLDER_NAME = "WeaponLibrarySO Templates";

// One dormant copy of each weapon template per world, shared by every library of that world.
struct WeaponTemplateStore : engine::WorldService {
    engine::Ref<engine::GameObject> holder;
    std::map<std::string, engine::Ref<WeaponBase>> built;   // template path -> its WeaponBase
};

// Templates are built under an inactive holder so they never wake, and it survives scene loads
// because the world's asset cache, and with it the library's map, does too.
engine::GameObject* Holder(WeaponTemplateStore& store) {
    if (!store.holder) {
        engine::GameObject* holder = engine::GameObject::Create(HOLDER_NAME);
        holder->SetActive(false);
        engine::Object::DontDestroyOnLoad(holder);
        store.holder = holder;
    }
    return store.holder.get();
}

// The WeaponBase of the template at path, built on first use (again once the copy is gone);
// nullptr when no template has that path or its root carries no WeaponBase.
WeaponBase* ResolveTemplate(const std::string& path) {
    engine::World* world = engine::World::Current();
    if (world == nullptr || !engine::Templates::Exists(path)) return nullptr;
    WeaponTemplateStore& store = world->Service<WeaponTemplateStore>();
    if (const auto it = store.built.find(path); it != store.built.end() && it->second) return it->second.get();
    engine::GameObject* copy = engine::Templates::Instantiate(path, Holder(store)->transform());
    WeaponBase* weapon = copy != nullptr ? copy->GetComponent<WeaponBase>() : nullptr;
    if (weapon == nullptr) {
        if (copy != nullptr) engine::Object::DestroyImmediate(copy);
        return nullptr;
    }
    store.built[path] = weapon;
    return weapon;
}

}  // namespace

WeaponLibrarySO::WeaponLibrarySO(const WeaponLibrarySO& other)
    : engine::ConfigAssetBase<WeaponLibrarySO>(other), weapons(other.weapons) {}

// "weapons": template paths; null stands for an empty entry.
void WeaponLibrarySO::Read(const nlohmann::json& j) {
    const auto it = j.find("weapons");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw engine::json::JsonReadError("'weapons': expected a list");
    std::vector<std::string> paths;
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& entry = (*it)[i];
        if (entry.is_null()) {
            paths.emplace_back();
            continue;
        }
        std::string path;
        engine::json::ReadValue(entry, path, "weapons[" + std::to_string(i) + "]");
        paths.push_back(std::move(path));
    }
    weapons = std::move(paths);
    weaponDict_.reset();
}

void WeaponLibrarySO::BuildDict() const {
    weaponDict_ = std::make_unique<std::map<std::string, engine::Ref<WeaponBase>>>();
    for (const std::string& path : weapons) {
        if (path.empty()) continue;
        WeaponBase* weapon = ResolveTemplate(path);
        if (weapon == nullptr) {
            engine::Log::Warning("[WeaponLibrarySO] 武器模板 " + path + " 不存在或没有武器组件，已跳过。");
            continue;
        }
        if (weapon->weaponId.empty()) {
            engine::Log::Warning("[WeaponLibrarySO] 武器 " + path + " 的 WeaponId 为空，已跳过。");
            continue;
        }
        const std::string key = WeaponIdUtility::Normalize(weapon->weaponId);
        if (weaponDict_->count(key) > 0) {
            engine::Log::Warning("[WeaponLibrarySO] WeaponId 重复：" + key + "，已跳过 " + path + "。");
            continue;
        }
        weaponDict_->emplace(key, weapon);
    }
}

bool WeaponLibrarySO::TryGetWeaponById(const std::string& weaponId, const WeaponBase*& weapon) const {
    weapon = nullptr;
    if (weaponId.empty()) return false;
    const std::string key = WeaponIdUtility::Normalize(weaponId);
    if (!weaponDict_) BuildDict();
    const auto it = weaponDict_->find(key);
    if (it == weaponDict_->end()) return false;
    weapon = it->second.get();
    return weapon != nullptr;
}

const WeaponBase* WeaponLibrarySO::GetWeaponById(const std::string& weaponId) const {
    if (weaponId.empty()) return nullptr;
    const WeaponBase* weapon = nullptr;
    if (!TryGetWeaponById(weaponId, weapon)) {
        engine::Log::Warning("[WeaponLibrarySO] 未找到 WeaponId 为 " + weaponId + " 的武器。");
    }
    return weapon;
}

const std::string& WeaponLibrarySO::TemplatePathOf(const WeaponBase* weaponTemplate) {
    static const std::string none;
    engine::World* world = engine::World::Current();
    if (world == nullptr || weaponTemplate == nullptr) return none;
    const WeaponTemplateStore* store = world->FindService<WeaponTemplateStore>();
    if (store == nullptr) return none;
    for (const auto& [path, weapon] : store->built) {
        if (weapon.get() == weaponTemplate) return path;
    }
    return none;
}

}  // namespace game
