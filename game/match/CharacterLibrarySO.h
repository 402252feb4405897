#pragma once
// The character roster ("Config/CharacterLibrarySO"): the mythological heroes (YingLing) that
// pages list and the brush prop may conjure, and the basic soldiers the brush prop may conjure
// besides. It names templates by path; an entry that names no registered template, or a template
// of the wrong kind, is reported when the asset loads and counts as an empty element. Lookups
// hand out the templates' dormant copies (TemplatePrototypes): read their fields, and instantiate
// TemplatePathOf(template) for a live unit. The Id map of the heroes is built on first lookup.

#include "engine/core/Assets.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class CommonAndHeChengBase;
class PlacedItemBase;
class YingLing;

class CharacterLibrarySO : public engine::ConfigAssetBase<CharacterLibrarySO> {
public:
    static constexpr const char* ResourcePath = "Config/CharacterLibrarySO";

    CharacterLibrarySO() = default;
    // Copies the lists; the copy builds its own map.
    CharacterLibrarySO(const CharacterLibrarySO& other);
    CharacterLibrarySO& operator=(const CharacterLibrarySO&) = delete;

    // "characters" and "maoBiCommonCharacters": template paths, null for an empty element.
    void Read(const nlohmann::json& j) override;

    // The hero templates in list order, nullptr for an empty element.
    std::vector<const YingLing*> Characters() const;
    // The hero with that Id; nullptr silently for an empty id, with a warning when none has it.
    const YingLing* GetCharacterById(const std::string& id) const;
    // A hero first, else the first brush soldier with that Id; nullptr (warned) when neither has it.
    const CommonAndHeChengBase* GetAnyCharacterById(const std::string& id) const;
    // One of the distinct heroes, uniformly; nullptr (warned) when there is none.
    const YingLing* GetRandomCharacter() const;
    // One of the heroes (duplicates included) and brush soldiers, uniformly; nullptr (warned)
    // when both lists hold nothing.
    const CommonAndHeChengBase* GetRandomMaoBiCharacter() const;
    // Either list has an element (empty ones count).
    bool HasMaoBiCharacterCandidates() const;
    // Forgets the Id map; the next lookup rebuilds it.
    void RefreshDict() const { characterDict_.reset(); }

    // The template path of a template this library handed out; empty for any other item.
    static std::string TemplatePathOf(const PlacedItemBase* characterTemplate);

    std::vector<std::string> characters;              // YingLing template paths; empty for an empty element
    std::vector<std::string> maoBiCommonCharacters;   // CommonCharacter template paths; empty for an empty element

private:
    void BuildDictIfNeeded() const;

    // Id -> hero template; runtime only, none until the first lookup
    mutable std::unique_ptr<std::map<std::string, engine::Ref<YingLing>>> characterDict_;
};

}  // namespace game
