#pragma once
// The name pieces that spell one hero, left to right, and the hero they spell. Made by a surname
// piece's name check, active from its first member until Dissolve; never reused after that.
// Members and hero are held as weak handles: the members and the hero share the group.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace game {

class CharacterBase;
class HeChengCharacter;
struct HeChengRecipe;

class HeChengGroup : public std::enable_shared_from_this<HeChengGroup> {
public:
    // Appends a member not yet in the group, points it to the group and activates the group.
    void AddMember(HeChengCharacter* member);
    bool Contains(const HeChengCharacter* member) const;
    // The members still alive, in reading order.
    std::vector<HeChengCharacter*> Members() const;
    // The first member, or nullptr when it is gone.
    HeChengCharacter* FirstMember() const;
    CharacterBase* ResultObject() const { return resultObject_.get(); }
    bool IsActive() const { return isActive_; }

    // The mean of the anchors of the members' cells; false (and zero) when no member stands on one.
    bool TryGetCenterWorldPosition(engine::Vector3& centre) const;
    // Creates the recipe's hero once, while active: named after the recipe's name, on the members'
    // side, the members' level labels hidden, placed at the centre with the merge effect.
    void CreateResult(const HeChengRecipe& recipe);
    // Ends the group: the hero goes (with the selection and range circle it holds), the members'
    // level labels show again and the members forget the group.
    void Dissolve();
    // Toggles the hero's range circle when there is a hero.
    void ToggleResultAttackRange();

private:
    std::vector<engine::Ref<HeChengCharacter>> members_;
    engine::Ref<CharacterBase> resultObject_;
    bool isActive_ = false;
};

}  // namespace game
