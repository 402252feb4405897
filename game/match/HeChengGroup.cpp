/*
 * Ties a set of name pieces to the hero they spell and unties them again. AddMember fills the
 * group and gives each piece a shared pointer to it, CreateResult builds the hero from a recipe,
 * and Dissolve takes both apart. Pieces have to be added before CreateResult, because the hero's
 * side and its merge effect's position are read from them. isActive_ and resultObject_ gate the
 * steps, so a repeated Dissolve, or a CreateResult while the hero exists, does nothing.
 */
#include "game/match/HeChengGroup.h"

#include "game/match/CharacterBase.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/HeChengCharacter.h"
#include "game/match/HeChengRecipeConfig.h"
#include "game/match/SpineEffectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

void HeChengGroup::AddMember(HeChengCharacter* member) {
    if (member == nullptr || Contains(member)) return;
    members_.emplace_back(member);
    // shared_from_this needs the group to be owned by a shared_ptr already; a group built on the
    // stack would throw here.
    member->currentHeChengGroup_ = shared_from_this();
    isActive_ = true;
}

bool HeChengGroup::Contains(const HeChengCharacter* member) const {
    // The null test comes first because the handle of a destroyed piece also reads null and would
    // otherwise match.
    return member != nullptr && std::any_of(members_.begin(), members_.end(),
                                            [member](const engine::Ref<HeChengCharacter>& m) { return m.get() == member; });
}

std::vector<HeChengCharacter*> HeChengGroup::Members() const {
    std::vector<HeChengCharacter*> alive;
    for (const auto& member : members_) {
        if (member) alive.push_back(member.get());
    }
    return alive;
}

// Looks at the front entry alone: when that piece is destroyed the result is nullptr even if later
// pieces live.
HeChengCharacter* HeChengGroup::FirstMember() const { return members_.empty() ? nullptr : members_.front().get(); }

bool HeChengGroup::TryGetCenterWorldPosition(engine::Vector3& centre) const {
    centre = engine::Vector3::zero();
    int count = 0;
    for (const auto& member : members_) {
        const GridCell* cell = member ? member->CurrentGridCell() : nullptr;
        // Pieces off the board are left out of both the sum and the count. With anchors at x = 2
        // and x = 4 and a third piece off the board, the centre is 6 / 2 = 3.
        if (cell == nullptr || cell->Anchor() == nullptr) continue;
        centre = centre + cell->Anchor()->position();
        ++count;
    }
    if (count == 0) return false;
    centre = centre / static_cast<float>(count);
    return true;
}

void HeChengGroup::CreateResult(const HeChengRecipe& recipe) {
    if (!isActive_ || resultObject_ || recipe.resultPrefab.empty()) return;
    engine::GameObject* object = engine::Templates::Instantiate(recipe.resultPrefab);
    if (object == nullptr) return;
    auto* hero = object->GetComponent<CharacterBase>();
    // Tested before resultObject_ is set, so a template of the wrong kind leaves the group without
    // a hero and the pieces' labels untouched.
    if (hero == nullptr) {
        engine::Log::Error("合成结果 " + recipe.resultPrefab + " 不是三国英雄，已移除。");
        engine::Object::Destroy(object);
        return;
    }
    resultObject_ = hero;
    object->SetName(recipe.characterName);
    // The hero fights for the side whose pieces spelled it.
    if (const HeChengCharacter* first = FirstMember()) hero->Faction = first->Faction;
    for (HeChengCharacter* member : Members()) member->SetLevelTextVisible(false);
    hero->Initialize(shared_from_this());
    engine::Vector3 centre;
    if (TryGetCenterWorldPosition(centre)) SpineEffectPool::PlayCharacterMerge(centre);
}

void HeChengGroup::Dissolve() {
    if (!isActive_) return;
    // The members may hold the last references to the group; keep it alive to the end.
    const std::shared_ptr<HeChengGroup> self = shared_from_this();
    // Cleared before the hero and the pieces are touched, so a nested Dissolve reached from the
    // steps below returns at once.
    isActive_ = false;
    if (CharacterBase* hero = resultObject_.get()) {
        if (GameManager* manager = GameManager::Instance()) {
            // Deselects only when this very hero is selected; a selection of another character is
            // kept and just this hero's range preview is hidden.
            if (manager->SelectedCharacter() == hero) {
                manager->DeselectCharacter();
            } else {
                manager->HideAttackRangePreview(hero);
            }
        }
        hero->gameObject()->SetActive(false);
        engine::Object::Destroy(hero->gameObject());
    }
    resultObject_.Reset();
    for (HeChengCharacter* member : Members()) member->SetLevelTextVisible(true);
    for (HeChengCharacter* member : Members()) {
        // A piece that points to another group by now keeps that pointer.
        if (member->currentHeChengGroup_.get() == this) member->currentHeChengGroup_.reset();
    }
    members_.clear();
}

void HeChengGroup::ToggleResultAttackRange() {
    if (CharacterBase* hero = resultObject_.get()) hero->ToggleAttackRange();
}

}  // namespace game
