/*
 * Reads two lists of template paths, empties the elements that name nothing usable, and answers
 * lookups and random draws from them. Read has to come first; it also drops the Id map, which the
 * first lookup that needs it builds again from the hero list. Lookups by Id and GetRandomCharacter
 * go through that map, so they see one hero per Id, while the brush draw and the list of heroes
 * walk the paths themselves. Soldiers are never in the map and are searched in list order.
 */
#include "game/match/CharacterLibrarySO.h"

#include "game/heroes/CommonCharacter.h"
#include "game/heroes/YingLing.h"
#include "game/match/TemplatePrototypes.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"

namespace game {

namespace {

// The cast gives nullptr for a template of another kind, so a caller needs one null test to know
// that it has a hero.
YingLing* HeroAt(const std::string& path) { return dynamic_cast<YingLing*>(TemplatePrototypes::Find(path)); }

CommonCharacter* SoldierAt(const std::string& path) {
    return dynamic_cast<CommonCharacter*>(TemplatePrototypes::Find(path));
}

// A list of template paths; null elements stay as empty ones.
std::vector<std::string> ReadPaths(const nlohmann::json& j, const char* key) {
    std::vector<std::string> paths;
    const auto it = j.find(key);
    // A missing key and a null value both mean an empty list; another value that is no list
    // throws.
    if (it == j.end() || it->is_null()) return paths;
    if (!it->is_array()) throw engine::json::JsonReadError(std::string("'") + key + "': expected a list");
    for (size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& entry = (*it)[i];
        std::string path;
        // The third element of "characters" is named characters[2] in an error. A null one skips
        // the read and is added as an empty path, so the later elements keep their positions.
        if (!entry.is_null()) engine::json::ReadValue(entry, path, std::string(key) + "[" + std::to_string(i) + "]");
        paths.push_back(std::move(path));
    }
    return paths;
}

// Empties each element that names no template or a template that `isKind` refuses, with an error line.
template <class IsKind>
void DropInvalid(std::vector<std::string>& paths, const char* key, const char* kindName, IsKind isKind) {
    // Elements are emptied, not erased, so positions stay as in the asset and the number in the
    // log, counted from 1, points at the right one.
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string& path = paths[i];
        if (path.empty()) continue;
        const std::string where = std::string("[CharacterLibrarySO] ") + key + " 的第 " + std::to_string(i + 1) + " 个角色 " + path;
        // Asked before the kind, so an unknown path and a template of the wrong kind get different
        // messages.
        if (!engine::Templates::Exists(path)) {
            engine::Log::Error(where + " 不存在，已视为空。");
            path.clear();
        } else if (!isKind(path)) {
            engine::Log::Error(where + " 不是" + kindName + "，已视为空。");
            path.clear();
        }
    }
}

}  // namespace

// Written by hand because the map sits in a unique_ptr, which can't be copied.
CharacterLibrarySO::CharacterLibrarySO(const CharacterLibrarySO& other)
    : engine::ConfigAssetBase<CharacterLibrarySO>(other),
      characters(other.characters),
      maoBiCommonCharacters(other.maoBiCommonCharacters) {}

void CharacterLibrarySO::Read(const nlohmann::json& j) {
    characters = ReadPaths(j, "characters");
    maoBiCommonCharacters = ReadPaths(j, "maoBiCommonCharacters");
    DropInvalid(characters, "characters", "神话英雄（YingLing）", [](const std::string& p) { return HeroAt(p) != nullptr; });
    DropInvalid(maoBiCommonCharacters, "maoBiCommonCharacters", "普通士兵（CommonCharacter）",
                [](const std::string& p) { return SoldierAt(p) != nullptr; });
    // A map built from the former lists would keep answering with their heroes.
    characterDict_.reset();
}

std::vector<const YingLing*> CharacterLibrarySO::Characters() const {
    std::vector<const YingLing*> heroes;
    heroes.reserve(characters.size());
    // An empty element gives a nullptr in its place, so index i here matches index i of the path
    // list.
    for (const std::string& path : characters) heroes.push_back(path.empty() ? nullptr : HeroAt(path));
    return heroes;
}

void CharacterLibrarySO::BuildDictIfNeeded() const {
    // A map that came out empty still counts as built, so a roster without usable heroes isn't
    // walked, or warned about, on each lookup.
    if (characterDict_) return;
    characterDict_ = std::make_unique<std::map<std::string, engine::Ref<YingLing>>>();
    for (const std::string& path : characters) {
        YingLing* hero = path.empty() ? nullptr : HeroAt(path);
        if (hero == nullptr) continue;
        const std::string& name = hero->gameObject()->name();
        // Lookups turn an empty id away at once, so such a hero could never be found by it.
        if (hero->Id.empty()) {
            engine::Log::Warning("[CharacterLibrarySO] 角色 " + name + " 的 Id 为空，已跳过。");
            continue;
        }
        // The first hero in list order keeps the Id; later ones are reported and left out.
        if (characterDict_->count(hero->Id) > 0) {
            engine::Log::Warning("[CharacterLibrarySO] Id 重复：" + hero->Id + "，已跳过 " + name + "。");
            continue;
        }
        characterDict_->emplace(hero->Id, engine::Ref<YingLing>(hero));
    }
}

const YingLing* CharacterLibrarySO::GetCharacterById(const std::string& id) const {
    if (id.empty()) return nullptr;
    BuildDictIfNeeded();
    // The reference is tested too: a template that has gone since the map was built counts as not
    // found.
    if (const auto it = characterDict_->find(id); it != characterDict_->end() && it->second) return it->second.get();
    engine::Log::Warning("[CharacterLibrarySO] 未找到 Id 为 " + id + " 的角色。");
    return nullptr;
}

const CommonAndHeChengBase* CharacterLibrarySO::GetAnyCharacterById(const std::string& id) const {
    if (id.empty()) return nullptr;
    BuildDictIfNeeded();
    // Looks in the map directly instead of calling GetCharacterById, which would warn about a miss
    // although a soldier may still match.
    if (const auto it = characterDict_->find(id); it != characterDict_->end() && it->second) return it->second.get();
    for (const std::string& path : maoBiCommonCharacters) {
        const CommonCharacter* soldier = path.empty() ? nullptr : SoldierAt(path);
        if (soldier != nullptr && soldier->Id == id) return soldier;
    }
    engine::Log::Warning("[CharacterLibrarySO] 未找到 Id 为 " + id + " 的角色。");
    return nullptr;
}

const YingLing* CharacterLibrarySO::GetRandomCharacter() const {
    BuildDictIfNeeded();
    std::vector<const YingLing*> heroes;
    // Drawing from the map gives a hero listed twice a single chance and leaves out heroes without
    // an Id.
    for (const auto& [id, hero] : *characterDict_) {
        if (hero) heroes.push_back(hero.get());
    }
    if (heroes.empty()) {
        engine::Log::Warning("[CharacterLibrarySO] 角色配置表为空。");
        return nullptr;
    }
    // The size is passed as the upper bound, so this relies on Range leaving it out: three heroes
    // give index 0, 1 or 2.
    return heroes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(heroes.size())))];
}

const CommonAndHeChengBase* CharacterLibrarySO::GetRandomMaoBiCharacter() const {
    std::vector<const CommonAndHeChengBase*> candidates;
    // Walks the path lists, not the map, so repeats add weight: heroes A, A, B and soldier C give
    // A two chances in four. A hero without an Id can be drawn too.
    for (const std::string& path : characters) {
        if (const YingLing* hero = path.empty() ? nullptr : HeroAt(path)) candidates.push_back(hero);
    }
    for (const std::string& path : maoBiCommonCharacters) {
        if (const CommonCharacter* soldier = path.empty() ? nullptr : SoldierAt(path)) candidates.push_back(soldier);
    }
    if (candidates.empty()) {
        engine::Log::Warning("[CharacterLibrarySO] 毛笔角色配置为空。");
        return nullptr;
    }
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

bool CharacterLibrarySO::HasMaoBiCharacterCandidates() const {
    // Counts elements and not templates, so true is no promise that GetRandomMaoBiCharacter finds
    // one.
    return !characters.empty() || !maoBiCommonCharacters.empty();
}

std::string CharacterLibrarySO::TemplatePathOf(const PlacedItemBase* characterTemplate) {
    return TemplatePrototypes::PathOf(characterTemplate);
}

}  // namespace game
