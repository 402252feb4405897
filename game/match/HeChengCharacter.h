#pragma once
// A name piece: an attacking unit that never attacks and carries one character of a
// Three-Kingdoms name, a surname (FirstName) or a given name (SecondName). Pieces stand on their
// side's buildable cells like soldiers and never merge by level. While active a piece hears every
// item-moved event (可放置物移动); a surname piece on a board cell whose own cell or right-hand
// neighbour took part reads its row rightwards, and the shortest run of two or more characters
// that names a recipe of its recipe list forms a group (HeChengGroup) whose hero (CharacterBase)
// stands at the pieces' centre. A member that leaves its cell dissolves the group at the next
// item-moved event it hears, unless it comes back to that cell first. The AI's direct placements
// raise no item-moved event, so they spell nothing.

#include "game/heroes/CommonAndHeChengBase.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class GridCell;
class HeChengGroup;
class HeChengRecipeConfig;
class IItemSlot;
struct HeChengRecipe;

// The surname characters.
enum class FirstName { None = 0, 刘 = 1, 关 = 2, 张 = 3, 赵 = 4, 马 = 5, 黄 = 6 };
// The given-name characters.
enum class SecondName { None = 0, 备 = 1, 羽 = 2, 飞 = 3, 云 = 4, 兴 = 5, 平 = 6, 忠 = 7, 盖 = 8, 祖 = 9, 翼 = 10, 苞 = 11, 超 = 12 };
// A third character; no name uses one yet.
enum class ThirdName { None = 0 };

// The character itself ("刘"); empty for None or a value outside the enumeration.
std::string NameText(FirstName name);
std::string NameText(SecondName name);
std::string NameText(ThirdName name);

class HeChengCharacter : public CommonAndHeChengBase {
public:
    FirstName firstName = FirstName::None;
    SecondName secondName = SecondName::None;
    ThirdName thirdName = ThirdName::None;
    // The recipe list this piece spells against.
    std::shared_ptr<const HeChengRecipeConfig> recipeConfig;
    // Shown by the unit detail panel.
    std::string skillName;
    std::string skillDescription;

    GridCell* CurrentGridCell() const { return currentGridCell_.get(); }
    HeChengGroup* CurrentHeChengGroup() const { return currentHeChengGroup_.get(); }
    // The pieces the last name check read, left to right.
    std::vector<HeChengCharacter*> DetectedCharacters() const;
    // The name the last name check read.
    const std::string& CharacterName() const { return characterName_; }
    bool HasFirstName() const { return firstName != FirstName::None; }
    // The first of the three names that is set, as text; empty when none is.
    std::string GetCharacterText() const;

    // The item-moved listener: resolves a pending dissolve, then runs the name check when this
    // surname piece on a board cell is concerned by the move.
    void CheckHeCheng(IItemSlot* sourceSlot, IItemSlot* targetSlot);
    // The name check: reads the row rightwards from this surname piece's cell.
    void HeCheng();
    // Forms the group of the pieces read by the last check and creates the recipe's hero.
    void TryCreateHeChengGroup(const HeChengRecipe* recipe);

    // Own side's buildable cells only.
    bool CanPlace(GridCell* targetCell) override;
    PlaceResult Place(GridCell* targetCell) override;
    // A piece of an active group selects the group's hero; any other piece selects itself.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    // Where the unit's range is measured from: the piece itself.
    virtual engine::Vector3 GetAttackCenterWorldPosition() const;
    // Toggles this unit's range circle around GetAttackCenterWorldPosition().
    void ToggleAttackRange();

    // Offered to tools; the group sets and clears the field itself.
    void JoinHeChengGroup(const std::shared_ptr<HeChengGroup>& group) { currentHeChengGroup_ = group; }
    void LeaveHeChengGroup(const HeChengGroup* group);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnEnteredSlot(IItemSlot* slot) override;
    void OnLeftSlot(IItemSlot* slot) override;

private:
    friend class HeChengGroup;

    // The recipe for the text read so far; logs the match and creates the group when there is one.
    bool TryMatch(const std::string& text);
    // The cell is this piece's right-hand neighbour on the same board.
    bool IsRightNeighbour(const IItemSlot* slot) const;
    void StopListening();

    engine::Ref<GridCell> currentGridCell_;
    std::shared_ptr<HeChengGroup> currentHeChengGroup_;
    std::string characterName_;
    std::vector<engine::Ref<HeChengCharacter>> detectedCharacters_;
    std::shared_ptr<HeChengGroup> pendingDissolveGroup_;
    engine::Ref<IItemSlot> pendingDissolveSourceSlot_;
    bool isListening_ = false;
};

}  // namespace game
