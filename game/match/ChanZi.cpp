/*
 * Dresses a shovel in the board's icon when it awakes and later spends it on a cell. CanPlace
 * answers from the cell's data alone, while Place leaves the decision to the board and turns its
 * answer into a result. Both take a null cell as a refusal.
 */
#include "game/match/ChanZi.h"

#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

namespace game {

namespace {

constexpr float MIN_VISUAL_SIZE = 0.01f;

}  // namespace

void ChanZi::Awake() {
    PlacedItemBase::Awake();
    // A golden shovel keeps its own picture.
    if (typeid(*this) == typeid(ChanZi)) ApplyBoardShovelIcon();
}

void ChanZi::ApplyBoardShovelIcon() {
    const GridMap* board = gridMap.get();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr || map->ShovelIcon().empty()) return;
    std::shared_ptr<engine::Sprite> icon = engine::Sprites::Load(map->ShovelIcon());
    if (!icon) return;
    // Kept before a renderer is looked for, so the item has its icon even when it has nothing to
    // draw it with.
    ItemIcon = icon;

    engine::SpriteRenderer* renderer = GetComponent<engine::SpriteRenderer>();
    if (renderer == nullptr) renderer = GetComponentInChildren<engine::SpriteRenderer>(true);
    if (renderer == nullptr) return;
    renderer->SetSprite(icon);
    const engine::Vector2 size = icon->size();
    const float longest = std::max(size.x, size.y);
    // The negated test also stops a NaN size, and a zero side never reaches the division below.
    if (!(longest > std::numeric_limits<float>::min())) return;
    // For a cell of size 1 the target is 0.8, so a 2 by 1 icon is scaled by 0.8 / 2 = 0.4 to 0.8
    // by 0.4 and keeps its proportions.
    const float fitted = std::max(MIN_VISUAL_SIZE, BagVisualScale * board->CellSize());
    renderer->SetDrawMode(engine::SpriteDrawMode::Sliced);
    renderer->SetSize(size * (fitted / longest));
}

bool ChanZi::CanPlace(GridCell* targetCell) {
    return targetCell != nullptr && targetCell->CellData().Faction == Faction &&
           targetCell->CellData().Type == GridCellType::Grass;
}

PlaceResult ChanZi::Place(GridCell* targetCell) {
    if (targetCell == nullptr) return PlaceResult::Failed;
    // The cell's own board goes first; the item's board is used when the cell has none.
    GridMap* board = targetCell->GetGridMap() != nullptr ? targetCell->GetGridMap() : gridMap.get();
    if (board == nullptr) return PlaceResult::Failed;
    return board->TryUseShovel(targetCell->x(), targetCell->y()) ? PlaceResult::ConsumeSelf : PlaceResult::Failed;
}

}  // namespace game
