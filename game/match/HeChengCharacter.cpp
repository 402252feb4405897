/*
 * Joins neighbouring name pieces into heroes. The slot hooks keep currentGridCell_ up to date and
 * note a group that has lost a member; the item-moved event then drives CheckHeCheng, which first
 * dissolves the noted group and only then starts a new name check. HeCheng collects pieces and
 * text along the row, TryMatch looks the text up, and TryCreateHeChengGroup turns the collected
 * pieces into a group. Those steps share detectedCharacters_ and characterName_, which hold the
 * last check's result until the next one.
 */
#include "game/match/HeChengCharacter.h"

#include "game/match/CharacterBase.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/HeChengGroup.h"
#include "game/match/HeChengRecipeConfig.h"
#include "game/match/IItemSlot.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace game {

namespace {

// Indexed by the enum's number, so the order must follow FirstName and SecondName: 张 is 3 and sits
// at index 3. Index 0 is the empty text of None.
constexpr const char* FIRST_NAMES[] = {"", "刘", "关", "张", "赵", "马", "黄"};
constexpr const char* SECOND_NAMES[] = {"", "备", "羽", "飞", "云", "兴", "平", "忠", "盖", "祖", "翼", "苞", "超"};

// "ThreeKingdoms/GuanYu" -> "GuanYu": the name an instance of the template gets.
std::string TemplateName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// N comes from the table itself, so the limit follows when a name is added. SECOND_NAMES has 13
// entries, so 12 gives "超" and 13 gives an empty string.
template <size_t N>
std::string TextOf(const char* const (&texts)[N], int value) {
    return value >= 0 && static_cast<size_t>(value) < N ? texts[value] : "";
}

}  // namespace

std::string NameText(FirstName name) { return TextOf(FIRST_NAMES, static_cast<int>(name)); }
std::string NameText(SecondName name) { return TextOf(SECOND_NAMES, static_cast<int>(name)); }
// Empty for every value, so a piece with only a third name has no text and ends a walk in HeCheng.
std::string NameText(ThirdName name) { return {}; }

// ---- listening ----

void HeChengCharacter::OnEnable() {
    CommonAndHeChengBase::OnEnable();
    EventCenter* hub = EventCenter::Instance();
    // The flag prevents a second registration. Without a hub it stays false, so the next OnEnable
    // tries again.
    if (isListening_ || hub == nullptr) return;
    isListening_ = hub->AddEventListener(GameEvent::可放置物移动, this, &HeChengCharacter::CheckHeCheng);
}

void HeChengCharacter::OnDisable() {
    CommonAndHeChengBase::OnDisable();
    StopListening();
}

void HeChengCharacter::OnDestroy() {
    CommonAndHeChengBase::OnDestroy();
    StopListening();
}

void HeChengCharacter::StopListening() {
    // OnDisable and OnDestroy both come here; the flag turns the second call into a no-op.
    if (!isListening_) return;
    isListening_ = false;
    if (EventCenter* hub = EventCenter::Instance()) {
        hub->RemoveEventListener(GameEvent::可放置物移动, this, &HeChengCharacter::CheckHeCheng);
    }
}

// ---- names ----

std::vector<HeChengCharacter*> HeChengCharacter::DetectedCharacters() const {
    std::vector<HeChengCharacter*> pieces;
    pieces.reserve(detectedCharacters_.size());
    for (const auto& piece : detectedCharacters_) pieces.push_back(piece.get());
    return pieces;
}

std::string HeChengCharacter::GetCharacterText() const {
    if (firstName != FirstName::None) return NameText(firstName);
    if (secondName != SecondName::None) return NameText(secondName);
    if (thirdName != ThirdName::None) return NameText(thirdName);
    return {};
}

// ---- the item-moved event ----

void HeChengCharacter::CheckHeCheng(IItemSlot* sourceSlot, IItemSlot* targetSlot) {
    // The move that took a member away dissolves its group here.
    if (pendingDissolveGroup_) {
        // The member is emptied before Dissolve runs, and the local share keeps the group alive
        // until Dissolve returns, even if its members let go of theirs meanwhile.
        const std::shared_ptr<HeChengGroup> group = std::move(pendingDissolveGroup_);
        pendingDissolveGroup_.reset();
        pendingDissolveSourceSlot_.Reset();
        group->Dissolve();
    }
    // Placed after the dissolve, so given-name pieces and pieces off the board still break up
    // their old group before leaving here.
    if (!HasFirstName() || !currentGridCell_) return;
    const bool holdsThis = (sourceSlot != nullptr && sourceSlot->CurrentItem() == this) ||
                           (targetSlot != nullptr && targetSlot->CurrentItem() == this);
    // Most moves on the board do not concern this piece, and this keeps them from starting a walk
    // along the row.
    if (!holdsThis && !IsRightNeighbour(sourceSlot) && !IsRightNeighbour(targetSlot)) return;
    if (engine::Log::InfoEnabled()) engine::Log::Info(gameObject()->name() + " 收到物品移动事件，开始检查合成。", this);
    HeCheng();
}

bool HeChengCharacter::IsRightNeighbour(const IItemSlot* slot) const {
    // The cast gives null for a null slot and for a slot that is not a board cell, so neither
    // counts as a neighbour.
    const auto* cell = dynamic_cast<const GridCell*>(slot);
    const GridCell* own = currentGridCell_.get();
    if (cell == nullptr || own == nullptr) return false;
    // For a piece at column 3, row 2 only column 4, row 2 of the same board qualifies; column 5
    // does not.
    return cell->GetGridMap() == own->GetGridMap() && cell->y() == own->y() && cell->x() == own->x() + 1;
}

// ---- the name check ----

void HeChengCharacter::HeCheng() {
    // Cleared before the early returns, so a check that stops at once does not leave an older name
    // or older pieces behind.
    characterName_.clear();
    detectedCharacters_.clear();
    const GridCell* start = currentGridCell_.get();
    if (!HasFirstName() || start == nullptr) return;
    if (!recipeConfig) {
        engine::Log::Warning(gameObject()->name() + " 没有配置合成配方 SO", this);
        return;
    }
    const GridMap* board = start->GetGridMap();
    // The walk starts on this piece's own cell and ends at the right edge, at a cell without a
    // name piece, or at a piece without text.
    for (int column = start->x(); board != nullptr && board->IsInsideMap(column, start->y()); ++column) {
        const GridCell* cell = board->GetCellView(column, start->y());
        auto* piece = cell != nullptr ? dynamic_cast<HeChengCharacter*>(cell->CurrentItem()) : nullptr;
        // A walk never passes another surname.
        if (piece == nullptr || (piece != this && piece->HasFirstName())) break;
        const std::string text = piece->GetCharacterText();
        if (text.empty()) break;
        detectedCharacters_.emplace_back(piece);
        characterName_ += text;
        // The shortest name wins.
        if (detectedCharacters_.size() >= 2 && TryMatch(characterName_)) return;
    }
    // For a lone piece this is the first lookup; a longer run has already failed with the same
    // text. A match on one piece still forms no group, since that takes two.
    if (!TryMatch(characterName_) && engine::Log::InfoEnabled()) {
        engine::Log::Info(engine::Format("{0} 没有匹配到合成配方：{1}", gameObject()->name(), characterName_), this);
    }
}

// Expects recipeConfig to be set, which HeCheng checks first. True means the text named a recipe,
// even one without a usable hero, so the walk stops there although no group is formed.
bool HeChengCharacter::TryMatch(const std::string& text) {
    const HeChengRecipe* recipe = nullptr;
    if (!recipeConfig->TryGetRecipe(text, recipe)) return false;
    const bool hasHero = !recipe->resultPrefab.empty() && engine::Templates::Exists(recipe->resultPrefab);
    if (engine::Log::InfoEnabled()) {
        const std::string result = hasHero ? TemplateName(recipe->resultPrefab) : "空";
        engine::Log::Info(gameObject()->name() + " 匹配到合成配方：" + recipe->characterName + "，结果预制体：" + result,
                          this);
    }
    TryCreateHeChengGroup(recipe);
    return true;
}

void HeChengCharacter::TryCreateHeChengGroup(const HeChengRecipe* recipe) {
    if (recipe == nullptr || recipe->resultPrefab.empty() || !engine::Templates::Exists(recipe->resultPrefab)) return;
    if (detectedCharacters_.size() < 2) return;
    // Every piece is checked before any joins, so a refusal leaves no half-filled group. A piece
    // still in a group blocks a new one, which keeps repeated events from creating a second hero
    // for the same pieces.
    for (const auto& piece : detectedCharacters_) {
        if (!piece || piece->currentHeChengGroup_) return;
    }
    const auto group = std::make_shared<HeChengGroup>();
    // All members are in before CreateResult runs, so it works with the complete group.
    for (const auto& piece : detectedCharacters_) group->AddMember(piece.get());
    group->CreateResult(*recipe);
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(engine::Format("合成组创建成功，成员数量：{0}", group->Members().size()), this);
    }
}

void HeChengCharacter::LeaveHeChengGroup(const HeChengGroup* group) {
    // Compared first, so a late call for an old group cannot take the piece out of a newer one.
    if (currentHeChengGroup_.get() == group) currentHeChengGroup_.reset();
}

// ---- slots ----

bool HeChengCharacter::CanPlace(GridCell* targetCell) {
    if (targetCell == nullptr) return false;
    const GridCellData& data = targetCell->CellData();
    // Only side and kind are tested; whether the cell is occupied plays no part in the answer.
    return data.Faction == Faction && data.Type == GridCellType::Buildable;
}

// The same answer for any cell, so a piece dropped on another is never reported as a merge.
PlaceResult HeChengCharacter::Place(GridCell* targetCell) { return PlaceResult::MoveToGridSlot; }

void HeChengCharacter::OnEnteredSlot(IItemSlot* slot) {
    // Null for a slot that is not a board cell, which keeps a surname there from starting a name
    // check.
    currentGridCell_ = dynamic_cast<GridCell*>(slot);
    // Back on the cell it left before any other move: the group stays.
    if (pendingDissolveGroup_ && slot != nullptr && pendingDissolveSourceSlot_.get() == slot) {
        pendingDissolveGroup_.reset();
        pendingDissolveSourceSlot_.Reset();
    }
}

void HeChengCharacter::OnLeftSlot(IItemSlot* slot) {
    if (currentHeChengGroup_) {
        // Only noted here; the group stays in force until CheckHeCheng runs. A piece lifted from a
        // cell and put straight back therefore keeps its hero, because OnEnteredSlot finds the
        // same slot and drops the note.
        pendingDissolveGroup_ = currentHeChengGroup_;
        pendingDissolveSourceSlot_ = SlotRef(slot);
    }
    currentGridCell_.Reset();
}

// ---- clicks and range ----

void HeChengCharacter::OnPointerClick(engine::PointerEventData& eventData) {
    const HeChengGroup* group = currentHeChengGroup_.get();
    if (group == nullptr || !group->IsActive()) {
        CommonAndHeChengBase::OnPointerClick(eventData);
        return;
    }
    // The group's hero is handed over instead of this piece, so clicking any member selects the
    // hero.
    if (GameManager* manager = GameManager::Instance()) manager->HandleCharacterClick(group->ResultObject());
}

engine::Vector3 HeChengCharacter::GetAttackCenterWorldPosition() const { return transform()->position(); }

void HeChengCharacter::ToggleAttackRange() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->ToggleAttackRangePreview(this, GetAttackCenterWorldPosition(), transform()->rotation(), GetAttackRadius());
    }
}

}  // namespace game
