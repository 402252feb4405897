// The boss skills that act on the battlefield: betrayal turns the weakest soldier near the boss
// into a monster (孔宣), revive brings the side's last killed monster back behind the boss (孔宣),
// darkness blacks out the player's screen but one circle (高明), and destroy-cell turns a free
// building cell of the boss's side into grass (高明).

#include "game/enemies/MapBossController.h"

#include "game/enemies/HighMingDarknessController.h"
#include "game/enemies/MapBossConfig.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/Dao.h"
#include "game/heroes/Gong.h"
#include "game/heroes/Qi.h"
#include "game/heroes/Qiang.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/HeroCardPoolRuntime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace game {

namespace {

// The fade lasts at least this long, so a fade of 0 still shows one transparent frame.
constexpr float MIN_FADE_DURATION = 0.01f;

// Ignores z, so a difference in depth between a cell and the boss never counts towards a radius.
float PlanarDistance(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A null unit gives false, since dynamic_cast of a null pointer yields null. Classes derived from
// one of the four count as basic soldiers too.
bool IsBasicSoldier(const CommonCharacter* unit) {
    return dynamic_cast<const Gong*>(unit) != nullptr || dynamic_cast<const Qi*>(unit) != nullptr ||
           dynamic_cast<const Dao*>(unit) != nullptr || dynamic_cast<const Qiang*>(unit) != nullptr;
}

// Gives null for an empty list, which the casts take as "no target". The clamp keeps the index
// inside the list whatever Range returns at its upper end: with 3 cells the index stays between 0
// and 2.
GridCell* PickCellAtRandom(const MapBossController::List<GridCell*>& cells) {
    if (cells.empty()) return nullptr;
    const int index = engine::Random::Range(0, static_cast<int>(cells.size()));
    return cells[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(cells.size()) - 1))];
}

// Cells without an anchor of their own use their transform's position, so range checks and effects
// have a point for either kind of cell.
engine::Vector3 AnchorOf(const GridCell& cell) {
    const engine::Transform* anchor = cell.Anchor();
    return anchor != nullptr ? anchor->position() : cell.transform()->position();
}

// Keeps Refs rather than raw pointers because the fade holds the list across many frames, in which
// a renderer may be destroyed. A null root adds nothing, so a missing crack effect simply leaves
// its list empty.
void CollectRenderers(const engine::GameObject* root, std::vector<engine::Ref<engine::SpriteRenderer>>& out) {
    if (root == nullptr) return;
    for (engine::SpriteRenderer* renderer : root->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        out.emplace_back(renderer);
    }
}

// The destroyed cell's last steps, run on the board so that a boss that dies meanwhile leaves no
// cell half faded: the effect delay, the fade of the cell with its crack, then the grass view.
engine::Routine FinishDestroyedCell(engine::Ref<GridMap> gridMap, engine::Ref<GridCell> target, float effectDelay,
                                    std::string crackPrefab, float fadeDuration) {
    if (effectDelay > 0.0f) co_await engine::WaitSeconds(effectDelay);
    // The board or the cell may have gone during the delay, so both are tested before the cell is
    // used.
    if (!gridMap || !target) co_return;

    engine::Ref<engine::GameObject> crack;
    if (!crackPrefab.empty()) {
        crack = engine::Templates::Instantiate(crackPrefab, AnchorOf(*target), engine::Quaternion::identity());
        // A prefab that can't be found costs only the crack: the warning is logged and the cell
        // still fades and turns to grass.
        if (!crack) engine::Log::Warning("[高明] 找不到碎裂特效预制体：" + crackPrefab, target.get());
    }
    std::vector<engine::Ref<engine::SpriteRenderer>> cellRenderers;
    std::vector<engine::Ref<engine::SpriteRenderer>> crackRenderers;
    CollectRenderers(target->gameObject(), cellRenderers);
    CollectRenderers(crack.get(), crackRenderers);
    // Taken before the first fade step, because every later step scales these starting colours.
    // They are also what the cell is given back when the board refuses the change.
    const std::vector<engine::Color> cellColors = MapBossController::CaptureRendererColors(cellRenderers);
    const std::vector<engine::Color> crackColors = MapBossController::CaptureRendererColors(crackRenderers);

    // INT_MIN stands for "no live renderer found" and leads to order 0 below. Otherwise the crack
    // goes one above the highest: 5 gives 6, while -10 would give -9 and is raised to 0.
    int highestCellOrder = INT_MIN;
    for (const auto& renderer : cellRenderers) {
        if (renderer) highestCellOrder = std::max(highestCellOrder, renderer->sortingOrder());
    }
    // The crack draws just above the cell.
    const int crackOrder = highestCellOrder == INT_MIN ? 0 : std::max(0, highestCellOrder + 1);
    // All the crack's renderers get the same order, whatever orders they had among themselves in
    // the prefab.
    for (const auto& renderer : crackRenderers) {
        if (renderer) renderer->SetSortingOrder(crackOrder);
    }

    // The minimum also keeps the division by duration below from dividing by zero.
    const float duration = std::max(MIN_FADE_DURATION, fadeDuration);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // Time is added before the factor is worked out, so the first step already fades, and the
        // clamp makes the last step end at exactly 0. With a duration of 0.5 and frames of 0.2
        // seconds the factors are 0.6, 0.2 and 0.
        elapsed += engine::Time::deltaTime();
        const float factor = 1.0f - std::clamp(elapsed / duration, 0.0f, 1.0f);
        MapBossController::ApplyRendererAlpha(cellRenderers, cellColors, factor);
        MapBossController::ApplyRendererAlpha(crackRenderers, crackColors, factor);
        co_await engine::NextFrame{};
    }

    // The board is tested again because it may have gone during the fade. In that case replaced is
    // false, as for a refusal, and the cell's colours are put back on whichever renderers are
    // left.
    const bool replaced = gridMap && gridMap->FinishDestroyedBuildableVisual(target.get());
    // Refused (a coin producer was put on the cell during the fade): the cell shows again as it was.
    if (!replaced) MapBossController::ApplyRendererAlpha(cellRenderers, cellColors, 1.0f);
    // The crack goes whether or not the cell was replaced. The Ref is empty if the effect was
    // never made or has already ended.
    if (engine::GameObject* effect = crack.get()) engine::Object::Destroy(effect);
}

}  // namespace

// -- betrayal --

GridCell* MapBossController::FindLowestLevelSoldierCellInRange(float radius) {
    const GridMap* board = engine::FindObjectOfType<GridMap>();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr) return nullptr;
    const GridFaction side = Side();
    const engine::Vector3 bossPosition = transform()->position();
    // This scratch list is shared with FindRandomUnusedBuildable, so its contents hold only until
    // the next search. Both searches empty it first and return a single cell, not the list.
    cellScratch_.clear();
    // Starts at the largest int so that the first soldier in range sets the level to beat.
    int lowest = INT_MAX;
    for (int x = 0; x < map->Width(); ++x) {
        for (int y = 0; y < map->Height(); ++y) {
            GridCell* cell = board->GetCellView(x, y);
            if (cell == nullptr || cell->CellData().Faction != side) continue;
            const auto* unit = dynamic_cast<const CommonCharacter*>(cell->CurrentItem());
            if (unit == nullptr || !IsBasicSoldier(unit) || !unit->IsPlacedOnMap()) continue;
            // Measured from the cell's anchor, not from the soldier itself. A cell exactly at the
            // radius still counts.
            if (PlanarDistance(AnchorOf(*cell), bossPosition) > radius) continue;
            // A lower level throws away the candidates so far, and equal levels are then gathered
            // for the random pick. Levels 3, 2, 2, 4 leave the two cells of level 2, found in a
            // single pass over the map.
            if (unit->level < lowest) {
                lowest = unit->level;
                cellScratch_.clear();
            }
            if (unit->level == lowest) cellScratch_.push_back(cell);
        }
    }
    return PickCellAtRandom(cellScratch_);
}

engine::Routine MapBossController::BetrayalCast() {
    // Reads definition_ without a test, so it must be set before the cast starts. With no soldier
    // in range the cast ends without any feedback.
    GridCell* cell = FindLowestLevelSoldierCellInRange(definition_->betrayalRadius);
    if (cell == nullptr) co_return;
    PlaySkillCastFeedback();
    auto* soldier = dynamic_cast<CommonCharacter*>(cell->CurrentItem());
    if (soldier == nullptr) co_return;
    // The soldier leaves the cell and goes through the card pool's Return while its object still
    // exists; Destroy comes last because the steps between still use the pointer.
    cell->TakeItem();
    const engine::Vector3 position = AnchorOf(*cell);
    HeroCardPoolRuntime::Return(soldier);
    // The selection, its detail panel and its range circle go with the soldier.
    if (GameManager* manager = GameManager::Instance()) {
        // Only the soldier's own selection is dropped. When another character is selected, that
        // selection stays and just this soldier's range preview is hidden.
        if (manager->SelectedCharacter() == soldier) {
            manager->DeselectCharacter();
        } else {
            manager->HideAttackRangePreview(soldier);
        }
    }
    engine::Object::Destroy(soldier->gameObject());
    PlayOneShotSpineEffect(definition_->betrayalSpawnEffectPrefab, position);
    // The position was taken from the cell, so it remains usable after the soldier's object has
    // been given up for destruction.
    if (MonsterSpawner* spawner = engine::FindObjectOfType<MonsterSpawner>()) {
        Monster* converted = nullptr;
        spawner->TrySpawnConvertedMonster(Side(), position, converted);
    }
}

// -- revive --

engine::Vector3 MapBossController::GetPositionOneCellBehind() const {
    // Behind means one point earlier on the side's own road: if the boss is nearest to point 5,
    // the result is point 4. At point 0 there is nothing earlier, so point 0 itself is used.
    // Without a manager or a nearest point, the boss's own position is returned.
    const engine::Vector3 bossPosition = transform()->position();
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return bossPosition;
    const std::vector<engine::Vector3>& road =
        Side() == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    const int nearest = Monster::FindNearestPathIndex(road, bossPosition);
    if (nearest < 0) return bossPosition;
    return road[static_cast<size_t>(std::max(0, nearest - 1))];
}

engine::Routine MapBossController::ReviveCast() {
    const engine::Vector3 position = GetPositionOneCellBehind();
    MonsterSpawner* spawner = engine::FindObjectOfType<MonsterSpawner>();
    Monster* revived = nullptr;
    // The call both asks and acts, so the feedback and the effect come after it. A cast with no
    // monster to bring back shows nothing.
    if (spawner == nullptr || !spawner->TryReviveLastMonster(Side(), position, revived)) co_return;
    PlaySkillCastFeedback();
    PlayOneShotSpineEffect(definition_->reviveEffectPrefab, position);
}

// -- darkness --

engine::Vector3 MapBossController::GetRandomDarknessCenter(GridFaction faction) const {
    const engine::Vector3 bossPosition = transform()->position();
    const GridMap* board = engine::FindObjectOfType<GridMap>();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr) return bossPosition;
    // Every cell of the faction is a candidate, whatever its type and whether or not it is
    // occupied. The positions go into a local list, so cellScratch_ is left untouched.
    std::vector<engine::Vector3> anchors;
    for (int x = 0; x < map->Width(); ++x) {
        for (int y = 0; y < map->Height(); ++y) {
            const GridCell* cell = board->GetCellView(x, y);
            if (cell != nullptr && cell->CellData().Faction == faction) anchors.push_back(AnchorOf(*cell));
        }
    }
    if (anchors.empty()) return bossPosition;
    const int index = engine::Random::Range(0, static_cast<int>(anchors.size()));
    return anchors[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(anchors.size()) - 1))];
}

engine::Routine MapBossController::DarknessCast() {
    PlaySkillCastFeedback();
    // Either side's boss casts visibly; only the player's screen is ever darkened.
    if (Side() != GridFaction::Player) co_return;
    // The routine ends right after this call and does not wait for darknessDuration, so the
    // darkness is not tied to the cast still running.
    HighMingDarknessController::Show(GetRandomDarknessCenter(GridFaction::Player), definition_->darknessVisibleRadius,
                                     definition_->darknessDuration);
}

// -- destroy cell --

GridCell* MapBossController::FindRandomUnusedBuildable() {
    const GridMap* board = engine::FindObjectOfType<GridMap>();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr) return nullptr;
    const GridFaction side = Side();
    cellScratch_.clear();
    for (int y = 0; y < map->Height(); ++y) {
        for (int x = 0; x < map->Width(); ++x) {
            GridCell* cell = board->GetCellView(x, y);
            // Any item at all rules a cell out, not only a soldier.
            if (cell == nullptr || cell->CurrentItem() != nullptr) continue;
            const GridCellData& data = cell->CellData();
            if (data.Type == GridCellType::Buildable && data.Faction == side) cellScratch_.push_back(cell);
        }
    }
    return PickCellAtRandom(cellScratch_);
}

engine::Routine MapBossController::DestroyBuildableCast() {
    GridCell* found = FindRandomUnusedBuildable();
    if (found == nullptr) co_return;
    GridMap* board = engine::FindObjectOfType<GridMap>();
    // The board has to accept the mark before anything is shown. Marking comes ahead of the delay
    // and the fade, while the cell's grass view is asked for only when the fade has ended.
    if (board == nullptr || !board->TryMarkUnusedBuildableAsDestroyed(found->x(), found->y())) co_return;
    PlaySkillCastFeedback();
    // The next cast waits for the fade; the fade itself runs on the board.
    engine::RoutineHandle fade = board->StartRoutine(
        FinishDestroyedCell(board, found, definition_->destroyBuildableEffectDelay,
                            definition_->destroyBuildableEffectPrefab, definition_->destroyBuildableFadeDuration));
    co_await fade;
}

// The same closing steps as DestroyBuildableCast, but with no effect delay and no cast feedback.
// It does not mark the cell as destroyed; it only runs the fade and asks the board for the final
// view.
engine::Routine MapBossController::FadeAndDestroyBuildable(engine::Ref<GridMap> gridMap, engine::Ref<GridCell> target) {
    GridMap* board = gridMap.get();
    if (board == nullptr || !target || !definition_) co_return;
    engine::RoutineHandle fade =
        board->StartRoutine(FinishDestroyedCell(gridMap, target, 0.0f, definition_->destroyBuildableEffectPrefab,
                                                definition_->destroyBuildableFadeDuration));
    co_await fade;
}

std::vector<engine::Color> MapBossController::CaptureRendererColors(
    const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers) {
    std::vector<engine::Color> colors;
    colors.reserve(renderers.size());
    // A renderer that has gone still gets an entry, white, so that colour i belongs to renderer i
    // when ApplyRendererAlpha walks both lists.
    for (const auto& renderer : renderers) colors.push_back(renderer ? renderer->color() : engine::Color::white());
    return colors;
}

void MapBossController::ApplyRendererAlpha(const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers,
                                           const std::vector<engine::Color>& colors, float alphaMultiplier) {
    for (size_t i = 0; i < renderers.size() && i < colors.size(); ++i) {
        engine::SpriteRenderer* renderer = renderers[i].get();
        if (renderer == nullptr) continue;
        engine::Color color = colors[i];
        // Scales the captured alpha, not the current one, so repeated steps don't compound: an
        // alpha of 0.8 with a factor of 0.5 gives 0.4 however often it is applied. A factor of 1
        // restores the captured colour.
        color.a *= alphaMultiplier;
        renderer->SetColor(color);
    }
}

}  // namespace game
