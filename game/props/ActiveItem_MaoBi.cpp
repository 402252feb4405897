/*
 * Swaps a unit for a newly drawn one raised towards the old unit's level, either in a slot or in
 * the AI's bag list. Both paths draw a template from the match's character library, build the unit
 * with MakeReplacement and only then remove the old one. The AI's choice is held in aiTarget
 * together with either aiTargetSlot or aiBagIndex, and OnAIUse tells the two paths apart by the
 * index. A choice serves one use, since OnAIUse clears it before replacing anything.
 */
#include "game/props/ActiveItem_MaoBi.h"

#include "game/ai/GameAIController.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/CharacterLibrarySO.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/IItemSlot.h"
#include "game/props/PropEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>

namespace game {

namespace {

// Gives null while there is no GameManager, which the callers treat as nothing to draw from.
const CharacterLibrarySO* MatchCharacterLibrary() {
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->CharacterLibrary() : nullptr;
}

const CommonAndHeChengBase* DrawReplacementTemplate() {
    const CharacterLibrarySO* library = MatchCharacterLibrary();
    return library != nullptr ? library->GetRandomMaoBiCharacter() : nullptr;
}

// A live unit from the drawn template, for the side, raised to the old unit's level as far as
// its own maximum allows; nullptr (with a warning) when the template makes no attacking unit.
CommonAndHeChengBase* MakeReplacement(const CommonAndHeChengBase& drawn, GridFaction side, int level) {
    const std::string path = CharacterLibrarySO::TemplatePathOf(&drawn);
    // An empty path skips the instantiation and ends in the same warning and null result as a
    // template that lacks the component.
    engine::GameObject* object = path.empty() ? nullptr : engine::Templates::Instantiate(path);
    auto* unit = object != nullptr ? object->GetComponent<CommonAndHeChengBase>() : nullptr;
    if (unit == nullptr) {
        // The object already exists at this point and nobody else holds it, so it would stay in
        // the scene if it were not destroyed here.
        if (object != nullptr) engine::Object::Destroy(object);
        engine::Log::Warning("[毛笔] 角色模板 " + path + " 没有生成可攻击的角色，替换取消。");
        return nullptr;
    }
    unit->Faction = side;
    // An old level of 5 and a new maximum of 3 give a target of 3, so the loop stops at level 3.
    const int targetLevel = std::min(level, unit->maxLevel);
    while (unit->level < targetLevel) {
        const int before = unit->level;
        unit->Upgrade();
        // An Upgrade that leaves the level unchanged would otherwise keep this loop running
        // forever.
        if (unit->level == before) break;
    }
    return unit;
}

}  // namespace

void ActiveItem_MaoBi::Read(const nlohmann::json& j) {
    UnitTargetingPropBase::Read(j);
    engine::json::Read(j, "drawLotDragVisualTemplate", drawLotDragVisualTemplate);
    engine::json::Read(j, "replaceEffectTemplate", replaceEffectTemplate);
    engine::json::Read(j, "replaceEffectAnimationName", replaceEffectAnimationName);
}

bool ActiveItem_MaoBi::IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const {
    return unit.Faction == side;
}

// The new unit is made before the old one leaves, so a failed draw leaves the slot as it was.
bool ActiveItem_MaoBi::ReplaceInSlot(IItemSlot* slot, CommonAndHeChengBase* oldUnit, GridFaction side) const {
    const CommonAndHeChengBase* drawn = DrawReplacementTemplate();
    if (slot == nullptr || oldUnit == nullptr || drawn == nullptr) return false;
    CommonAndHeChengBase* newUnit = MakeReplacement(*drawn, side, oldUnit->level);
    if (newUnit == nullptr) return false;
    // The old item is held in taken until the new unit is in the slot, and its whole game object
    // is destroyed last.
    PlacedItemBase* taken = slot->TakeItem();
    slot->PutItem(newUnit);
    PropEffects::PlayUnitEffect({"抽签统一特效", "抽签统一特效", replaceEffectTemplate, replaceEffectAnimationName, false},
                                newUnit);
    if (taken != nullptr) engine::Object::Destroy(taken->gameObject());
    return true;
}

bool ActiveItem_MaoBi::ReplaceInAIBag(int index, CommonAndHeChengBase* oldUnit) const {
    const GameManager* manager = GameManager::Instance();
    GameAIController* ai = manager != nullptr ? manager->gameAIController.get() : nullptr;
    const CommonAndHeChengBase* drawn = ai != nullptr ? DrawReplacementTemplate() : nullptr;
    if (drawn == nullptr || oldUnit == nullptr || index < 0) return false;
    auto& aiBag = ai->AIBag();
    // The index was stored when the target was chosen, so it counts only while it is in range and
    // its entry is still the same unit. With 3 entries an index of 3 fails the size test before
    // the bag is accessed.
    if (static_cast<size_t>(index) >= aiBag.size() || aiBag[static_cast<size_t>(index)].get() != oldUnit) return false;
    CommonAndHeChengBase* newUnit = MakeReplacement(*drawn, GridFaction::Enemy, oldUnit->level);
    if (newUnit == nullptr) return false;
    newUnit->gameObject()->SetActive(false);
    // Overwriting the entry in place leaves the other entries at their indexes, and the bag stops
    // pointing to the old unit before that unit is destroyed.
    aiBag[static_cast<size_t>(index)] = newUnit;
    engine::Object::Destroy(oldUnit->gameObject());
    return true;
}

void ActiveItem_MaoBi::OnItemDragEnd(engine::Vector2 screenPosition) {
    if (!CanDrop()) return;
    const PropTargeting::FoundUnit found = FindUnitAt(screenPosition);
    if (found.unit == nullptr || found.slot == nullptr || !IsValidTarget(*found.unit, GridFaction::Player)) return;
    // A replacement that fails costs no cooldown, so the player can try again at once.
    if (ReplaceInSlot(found.slot, found.unit, GridFaction::Player)) StartCooldown();
}

// A unit of the AI's bag first, else one on a board cell; only while the library can draw.
bool ActiveItem_MaoBi::CanAIUseInternal() {
    // Clearing first keeps a slot or index of an earlier choice from being paired with a new unit.
    ClearAITarget();
    const CharacterLibrarySO* library = MatchCharacterLibrary();
    if (library == nullptr || !library->HasMaoBiCharacterCandidates()) return false;
    PropTargeting::AIBagUnits(bagUnitResults);
    for (const auto& [index, unit] : bagUnitResults) {
        if (!IsValidTarget(*unit, GridFaction::Enemy)) continue;
        aiTarget = unit;
        aiBagIndex = index;
        return true;
    }
    PropTargeting::BoardCells(boardCellResults);
    for (GridCell* cell : boardCellResults) {
        auto* unit = dynamic_cast<CommonAndHeChengBase*>(cell->CurrentItem());
        if (unit == nullptr || !IsValidTarget(*unit, GridFaction::Enemy)) continue;
        aiTarget = unit;
        aiTargetSlot = cell;
        return true;
    }
    return false;
}

bool ActiveItem_MaoBi::OnAIUse() {
    // The slot and the index are copied to locals because ClearAITarget wipes both before they are
    // used.
    GridCell* cell = aiTargetSlot.get();
    const int index = aiBagIndex;
    CommonAndHeChengBase* unit = TakeValidAITarget();
    ClearAITarget();
    if (unit == nullptr) return false;
    if (index >= 0) return ReplaceInAIBag(index, unit);
    // The cell must still hold the chosen unit; otherwise ReplaceInSlot would take out and destroy
    // whatever stands there now.
    return cell != nullptr && cell->CurrentItem() == unit && ReplaceInSlot(cell, unit, GridFaction::Enemy);
}

void ActiveItem_MaoBi::ClearAITarget() {
    aiTarget.Reset();
    aiTargetSlot.Reset();
    // The value -1 marks a target outside the AI's bag; OnAIUse takes an index of 0 or more as a
    // bag entry.
    aiBagIndex = -1;
}

}  // namespace game
