/*
 * Builds the board from map data and keeps it in two parallel grids: cells_ holds the kind and
 * side of each cell, cellViews_ the object that shows it. Start picks the map and builds; later
 * digging and destroying change cells_ first and the matching object after it. Cells are laid out
 * around the object's own origin, and the position queries convert between that layout and world
 * space. The pointer is followed as one gesture from press to release, and a release without a
 * drag is handled as a click that may reach an attacking unit or clear the selection.
 */
#include "game/match/GridMap.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMapData.h"
#include "game/match/MapConfigLibrarySO.h"
#include "game/match/PlacedItemBase.h"
#include "game/online/GameData.h"

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/EventData.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Format;
using engine::GameObject;
using engine::Log;
using engine::Vector3;

namespace {

// CellTemplate returns a reference, so its "no template" answer needs a string that outlives the
// call.
const std::string NO_TEMPLATE;
constexpr int PRIMARY_BUTTON = 0;

// A plane axis no longer than this counts as having no direction, which keeps ScreenPointOnPlane
// from dividing by almost zero.
constexpr float MIN_AXIS_LENGTH = 1e-5f;

constexpr const char* CELL_NAME_FORMAT = "Cell_{0}_{1}_{2}_{3}";   // column, row, side, kind

// The attacking unit on the object or the nearest of its parents, or nullptr.
PlacedItemBase* AttackingUnitAbove(GameObject* go) {
    // All items on one object are tried before climbing to its parent, and items that do not
    // attack are passed over.
    for (GameObject* g = go; g != nullptr; g = g->parent()) {
        for (PlacedItemBase* item : g->GetComponents<PlacedItemBase>()) {
            if (item->IsAttackingUnit()) return item;
        }
    }
    return nullptr;
}

// Whether a hit lies on a canvas drawn over the screen rather than in the world.
bool IsOnScreenCanvas(const engine::RaycastResult& hit) {
    if (hit.isUI && hit.canvasRenderMode != engine::RenderMode::WorldSpace) return true;
    if (hit.gameObject == nullptr) return false;
    // A hit not already settled by its own UI data is judged by the canvas above it. The root
    // canvas decides, so a nested canvas gives the same answer as the one that holds it.
    const engine::Canvas* canvas = hit.gameObject->GetComponentInParent<engine::Canvas>(true);
    if (canvas == nullptr) return false;
    return canvas->rootCanvas()->renderMode() != engine::RenderMode::WorldSpace;
}

}  // namespace

// ---- choosing and building ----

void GridMap::Start() {
    // The choice comes first because BuildMap reads mapData_.
    ChooseMapFromProfile();
    BuildMap();
}

void GridMap::Update() { TrackPointerGesture(); }

void GridMap::OnDestroy() {
    // The decoration is instantiated without a parent, so it would stay behind when the board's
    // object goes.
    if (mapVisualInstance_) engine::Object::Destroy(mapVisualInstance_.get());
}

// Swaps only the map; cells already built stay as they are until BuildMap runs. A map set before
// Start is replaced if the profile's map is found.
void GridMap::SetMapData(std::shared_ptr<const GridMapData> mapData) {
    mapData_ = std::move(mapData);
    GridCell::TouchBoard();
}

void GridMap::ChooseMapFromProfile() {
    if (!engine::Assets::Exists(MapConfigLibrarySO::ResourcePath)) {
        Log::Warning("[GridMap] 未找到地图配置表，继续使用场景中指定的地图。", this);
        return;
    }
    const auto library = engine::Assets::Load<MapConfigLibrarySO>(MapConfigLibrarySO::ResourcePath);
    if (!library) {
        Log::Warning("[GridMap] 未找到地图配置表，继续使用场景中指定的地图。", this);
        return;
    }
    const GameData* profile = GameData::Instance();
    // Without a profile the board asks for map 0.
    const int mapId = profile != nullptr ? profile->CurrentMapId() : 0;
    const GridMapData* chosen = library->GetMapById(mapId);
    // An unknown ID leaves the map that was set before.
    if (chosen == nullptr) return;
    // Shares the library's lifetime, so the map stays valid however long the board lives.
    mapData_ = std::shared_ptr<const GridMapData>(library, chosen);
    GridCell::TouchBoard();
    Log::Info(Format("[GridMap] 使用服务端地图 ID {0}：{1}。", mapId, chosen->name()), this);
}

void GridMap::BuildMap() {
    if (!mapData_) {
        Log::Error("GridMap is missing GridMapData.", this);
        return;
    }
    // The decoration is not a child of the board, so the loop below would miss it.
    if (mapVisualInstance_) engine::Object::Destroy(mapVisualInstance_.get());
    mapVisualInstance_.Reset();
    GameObject* self = gameObject();
    // Goes from last to first, so the remaining indexes stay valid even if destroying a child
    // shortens the list at once.
    for (size_t i = self->ChildCount(); i-- > 0;) engine::Object::Destroy(self->ChildAt(i));

    CreateMapVisual();

    // The map data is const; digging and destroying change this grid instead, so a new build
    // starts again from the map's own cells.
    cells_ = mapData_->CreateRuntimeCells();
    // Every view starts out empty, and a cell whose object cannot be made stays that way, so users
    // of GetCellView must expect null.
    cellViews_ = CellGrid<engine::Ref<GridCell>>(cells_.width(), cells_.height());
    GridCell::TouchBoard();
    // Loaded once per side here rather than once per cell in the loop.
    const auto playerSprite = BuildableSprite(GridFaction::Player);
    const auto enemySprite = BuildableSprite(GridFaction::Enemy);
    for (int column = 0; column < cells_.width(); ++column) {
        for (int row = 0; row < cells_.height(); ++row) {
            const GridCellData data = cells_.At(column, row);
            std::shared_ptr<engine::Sprite> spriteOverride;
            if (data.Type == GridCellType::Buildable) spriteOverride = data.Faction == GridFaction::Enemy ? enemySprite : playerSprite;
            CreateCell(column, row, data, spriteOverride);
        }
    }
    CreateFactionBoundaries();
    // Comes after the cells are made, so building the board does not use up the names kept for
    // play.
    KeepRoomForDugCellNames();
}

void GridMap::KeepRoomForDugCellNames() {
    cellNameRoom_.clear();
    size_t longest = 0;
    size_t changingCells = 0;
    for (int column = 0; column < cells_.width(); ++column) {
        for (int row = 0; row < cells_.height(); ++row) {
            const GridCellData& data = cells_.At(column, row);
            // A grass cell is dug into a buildable one, and a buildable one turns back to grass.
            if (data.Type != GridCellType::Grass && data.Type != GridCellType::Buildable) continue;
            ++changingCells;
            // Both kinds are measured because the cell may take either name later. For column 3,
            // row 4 on the player's side, "Cell_3_4_Player_Grass" has 21 characters and
            // "Cell_3_4_Player_Buildable" has 25, so 25 counts.
            for (GridCellType type : {GridCellType::Grass, GridCellType::Buildable}) {
                engine::FormatInto(cellNameScratch_, CELL_NAME_FORMAT, column, row, GridFactionName(data.Faction),
                                   GridCellTypeName(type));
                longest = std::max(longest, cellNameScratch_.size());
            }
        }
    }
    // One string for each cell that can change, each with room for the longest name. A cell that
    // changes more than once takes another string each time, so the stock can run out; CreateCell
    // then falls back to the scratch string.
    cellNameRoom_.resize(changingCells);
    for (std::string& room : cellNameRoom_) room.reserve(longest);
}

void GridMap::CreateMapVisual() {
    const std::string& visualTemplate = mapData_->MapVisualPrefab();
    // A map without decoration is allowed and gives no warning.
    if (visualTemplate.empty()) return;
    GameObject* visual = engine::Templates::Instantiate(visualTemplate);
    if (visual == nullptr) {
        Log::Warning(Format("Map visual prefab {0} does not exist; the board has no decoration.", visualTemplate), this);
        return;
    }
    visual->SetName("MapVisual_" + mapData_->name());
    mapVisualInstance_ = visual;
    const auto canvases = visual->GetComponentsInChildren<engine::Canvas>(true);
    engine::Camera* mainCamera = engine::Camera::main();
    for (engine::Canvas* canvas : canvases) canvas->SetWorldCamera(mainCamera);
    if (!canvases.empty() && mainCamera == nullptr) {
        Log::Warning(Format("Map visual prefab {0} has a Canvas, but the scene has no main camera.", visualTemplate), this);
    }
}

std::shared_ptr<engine::Sprite> GridMap::BuildableSprite(GridFaction faction) const {
    const std::string& path =
        faction == GridFaction::Enemy ? mapData_->EnemyShoveledCellSprite() : mapData_->PlayerShoveledCellSprite();
    // Null means no override, so the cell keeps the sprite of its template.
    if (path.empty()) return nullptr;
    return engine::Sprites::Load(path);
}

const std::string& GridMap::CellTemplate(const GridCellData& data) const {
    const bool enemy = data.Faction == GridFaction::Enemy;
    switch (data.Type) {
        case GridCellType::Road: return enemy ? enemyRoadCellPrefab : roadCellPrefab;
        case GridCellType::Grass: return enemy ? enemyGrassCellPrefab : grassCellPrefab;
        case GridCellType::Buildable: return enemy ? enemyBuildableCellPrefab : buildableCellPrefab;
    }
    // Reached only by a value outside the enum; CreateCell reports the empty path as a missing
    // template.
    return NO_TEMPLATE;
}

// Makes the object for one cell and records it in cellViews_. When it fails it returns without
// recording anything, so the caller must have emptied the slot beforehand.
void GridMap::CreateCell(int column, int row, const GridCellData& cellData,
                         const std::shared_ptr<engine::Sprite>& spriteOverride) {
    const std::string& templatePath = CellTemplate(cellData);
    const char* sideName = GridFactionName(cellData.Faction);
    const char* kindName = GridCellTypeName(cellData.Type);
    if (templatePath.empty() || !engine::Templates::Exists(templatePath)) {
        Log::Error(Format("Missing {0} {1} cell prefab.", sideName, kindName), this);
        return;
    }
    GameObject* cellObject = engine::Templates::Instantiate(templatePath, transform());
    if (cellObject == nullptr) return;
    if (spriteOverride) {
        if (auto* renderer = cellObject->GetComponentInChildren<engine::SpriteRenderer>(true)) {
            renderer->SetSprite(spriteOverride);
        } else {
            Log::Warning(Format("Cell prefab {0} has no SpriteRenderer; its sprite override is skipped.", templatePath), this);
        }
    }
    // Put together in kept room: shovels make cells in play.
    if (cellNameRoom_.empty()) {
        // Used while the board is first built, when no names are kept yet, and again in play once
        // the kept ones are spent.
        engine::FormatInto(cellNameScratch_, CELL_NAME_FORMAT, column, row, sideName, kindName);
        cellObject->SetName(cellNameScratch_);
    } else {
        std::string& name = cellNameRoom_.back();
        engine::FormatInto(name, CELL_NAME_FORMAT, column, row, sideName, kindName);
        // Moving the string hands its reserved buffer to the object, so the entry is spent and is
        // dropped next.
        cellObject->TakeName(std::move(name));
        cellNameRoom_.pop_back();
    }
    engine::Transform* t = cellObject->transform();
    t->SetLocalPosition(CellLocalCenter(column, row));
    t->SetLocalRotation(engine::Quaternion::identity());
    // The template's own scale is replaced, so one that is a unit wide fills exactly one cell.
    t->SetLocalScale(Vector3(cellSize_, cellSize_, cellSize_));

    GridCell* cell = cellObject->GetComponent<GridCell>();
    if (cell == nullptr) {
        Log::Error("Cell prefab " + templatePath + " is missing the GridCell component.", this);
        // Without the component the object could not act as a slot, so it is removed and not left
        // on the board unrecorded.
        engine::Object::Destroy(cellObject);
        return;
    }
    cell->Initialize(this, column, row, cellData);
    cellViews_.At(column, row) = cell;
    // Initialize touched the stamp before the view was recorded; this second touch covers the new
    // entry in cellViews_.
    GridCell::TouchBoard();
}

void GridMap::CreateFactionBoundaries() {
    // Both templates are needed; if one is missing no lines are drawn at all, rather than half of
    // them.
    if (!engine::Templates::Exists(horizontalBoundaryPrefab) || !engine::Templates::Exists(verticalBoundaryPrefab)) {
        Log::Warning("请给 GridMap 指定横向和竖向分界线预制体。", this);
        return;
    }
    GameObject* container = GameObject::Create("FactionBoundaries", gameObject());
    const int width = cells_.width();
    const int height = cells_.height();
    const float halfWidth = static_cast<float>(width) / 2.0f;
    const float halfHeight = static_cast<float>(height) / 2.0f;
    const float centreColumn = static_cast<float>(width - 1) / 2.0f;
    const float centreRow = static_cast<float>(height - 1) / 2.0f;
    // Compares each cell with its right neighbour, so the last column is left out.
    for (int c = 0; c + 1 < width; ++c) {
        for (int r = 0; r < height; ++r) {
            if (cells_.At(c, r).Faction == cells_.At(c + 1, r).Faction) continue;
            // The line lies on the edge shared by columns c and c + 1, level with the centre of
            // row r. On a board 8 wide and 4 high with cell size 1, c = 3 and r = 0 give x = 4 - 4
            // = 0 and y = 0 - 1.5 = -1.5.
            const Vector3 at((static_cast<float>(c + 1) - halfWidth) * cellSize_, (static_cast<float>(r) - centreRow) * cellSize_, 0.0f);
            CreateBoundaryPiece(verticalBoundaryPrefab, Format("VerticalBoundary_{0}_{1}", c, r), at, container);
        }
    }
    // The same for rows: each cell is compared with the one in the next row, and the line lies on
    // the edge between them.
    for (int c = 0; c < width; ++c) {
        for (int r = 0; r + 1 < height; ++r) {
            if (cells_.At(c, r).Faction == cells_.At(c, r + 1).Faction) continue;
            const Vector3 at((static_cast<float>(c) - centreColumn) * cellSize_, (static_cast<float>(r + 1) - halfHeight) * cellSize_, 0.0f);
            CreateBoundaryPiece(horizontalBoundaryPrefab, Format("HorizontalBoundary_{0}_{1}", c, r), at, container);
        }
    }
}

void GridMap::CreateBoundaryPiece(const std::string& templatePath, const std::string& name, const Vector3& localPosition,
                                  GameObject* parent) {
    GameObject* piece = engine::Templates::Instantiate(templatePath, parent->transform());
    if (piece == nullptr) return;
    piece->SetName(name);
    engine::Transform* t = piece->transform();
    t->SetLocalPosition(localPosition);
    t->SetLocalRotation(engine::Quaternion::identity());
    // Multiplies the template's scale instead of replacing it as CreateCell does, so a thin line
    // keeps its proportions.
    t->SetLocalScale(t->localScale() * cellSize_);
    for (auto* renderer : piece->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        renderer->SetSortingOrder(boundarySortingOrder);
    }
}

// ---- queries ----

Vector3 GridMap::CellLocalCenter(int column, int row) const {
    // The middle of the board is the local origin. With 4 columns the centre column is 1.5, so at
    // cell size 1 the columns lie at -1.5, -0.5, 0.5 and 1.5.
    const float centreColumn = static_cast<float>(cells_.width() - 1) / 2.0f;
    const float centreRow = static_cast<float>(cells_.height() - 1) / 2.0f;
    return {(static_cast<float>(column) - centreColumn) * cellSize_, (static_cast<float>(row) - centreRow) * cellSize_, 0.0f};
}

bool GridMap::IsInsideMap(int column, int row) const { return cells_.Contains(column, row); }

GridCell* GridMap::GetCellView(int column, int row) const {
    // Before the first build the grid is empty, so every position gives null here.
    if (!cellViews_.Contains(column, row)) return nullptr;
    return cellViews_.At(column, row).get();
}

GridCellData GridMap::GetCellData(int column, int row) const {
    // Outside the map the answer is an enemy Road cell, a kind that takes no items and cannot be
    // dug.
    if (!cells_.Contains(column, row)) return {GridCellType::Road, GridFaction::Enemy};
    return cells_.At(column, row);
}

std::optional<GridLocalPosition> GridMap::TryGetLocalPosition(const Vector3& worldPosition) const {
    // Also keeps the divisions below away from a zero cell size.
    if (cells_.empty() || cellSize_ <= 0.0f) return std::nullopt;
    const Vector3 local = transform()->InverseTransformPoint(worldPosition);
    // Inverse of CellLocalCenter. With 4 columns and cell size 1, local x = -1.5 gives 0.5 and so
    // column 0. Floor matters left of the board: x = -2.1 gives -0.1 and so column -1, which is
    // rejected, while a plain cast would give column 0.
    const int column = static_cast<int>(std::floor(local.x / cellSize_ + static_cast<float>(cells_.width()) * 0.5f));
    const int row = static_cast<int>(std::floor(local.y / cellSize_ + static_cast<float>(cells_.height()) * 0.5f));
    if (!cells_.Contains(column, row)) return std::nullopt;
    const GridCellData& data = cells_.At(column, row);
    return GridLocalPosition{row, column, data.Type, data.Faction};
}

GridCell* GridMap::GetCellAtWorldPosition(const Vector3& worldPosition) const {
    const auto hit = TryGetLocalPosition(worldPosition);
    return hit ? GetCellView(hit->column, hit->row) : nullptr;
}

bool GridMap::TryGetCellWorldPosition(int column, int row, Vector3& worldPosition) const {
    if (!IsInsideMap(column, row)) {
        // The output is written on failure too, so the caller does not go on with an old position.
        worldPosition = Vector3::zero();
        return false;
    }
    worldPosition = transform()->TransformPoint(CellLocalCenter(column, row));
    return true;
}

// Meets the pointer's ray with the plane through the transform's position, using its forward axis
// as the normal. The fallback is returned when there is no camera or no meeting point in front of
// it.
Vector3 GridMap::ScreenPointOnPlane(const engine::Camera* camera, engine::Vector2 screenPosition,
                                    const engine::Transform& plane, const Vector3& fallback) {
    if (camera == nullptr) return fallback;
    Vector3 normal = plane.forward();
    const float length = normal.Magnitude();
    normal = length > MIN_AXIS_LENGTH ? normal * (1.0f / length) : Vector3::zero();
    const engine::Ray ray = camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0.0f});
    const float denominator = Vector3::Dot(ray.direction, normal);
    // The ray runs along the plane, or the normal is zero because the axis was too short; either
    // way there is nothing to divide by.
    if (std::fabs(denominator) < 1e-6f) return fallback;
    // For a ray from z = -10 along (0, 0, 1) and a plane at z = 0 with the same normal, this is 10
    // / 1 = 10.
    const float distance = Vector3::Dot(plane.position() - ray.origin, normal) / denominator;
    // Zero or less means the plane is at or behind the ray's start.
    return distance > 0.0f ? ray.GetPoint(distance) : fallback;
}

// ---- clicks ----

void GridMap::TrackPointerGesture() {
    // A press starts a new gesture, so this assigns the flag and clears what an earlier gesture
    // left; the checks below can only raise it.
    if (engine::Input::GetMouseButtonDown(PRIMARY_BUTTON)) pointerGestureHadDrag_ = PlacedItemBase::HasActiveDrag();
    // Catches a drag that begins after the press, while the button is still held.
    if (engine::Input::GetMouseButton(PRIMARY_BUTTON) && PlacedItemBase::HasActiveDrag()) pointerGestureHadDrag_ = true;
    // The bag runs its drags in its own update, so a quick one may begin and end within the
    // release frame before the board looks.
    if (engine::Input::GetMouseButtonUp(PRIMARY_BUTTON) && PlacedItemBase::HasDragThisFrame()) pointerGestureHadDrag_ = true;
    if (!engine::Input::GetMouseButtonUp(PRIMARY_BUTTON)) return;
    // A drag is never a click.
    if (pointerGestureHadDrag_) {
        pointerGestureHadDrag_ = false;
        return;
    }
    const Vector3 pointer = engine::Input::mousePosition();
    HandleClick({pointer.x, pointer.y});
}

void GridMap::HandleClick(engine::Vector2 screenPosition) {
    PlacedItemBase* unit = nullptr;
    // False means that screen UI lies under the pointer, so the click belongs to it and the
    // selection stays.
    if (!TryFindUnitThroughUi(screenPosition, unit)) return;
    if (unit != nullptr) {
        GiveClick(unit, screenPosition);
        return;
    }
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    // The board plane's distance along the view axis, so the point lands on the board.
    const Vector3 cameraPosition = camera->transform()->position();
    // With the camera at z = -10 looking along +z and the board at z = 0, the depth is 10.
    const float depth = Vector3::Dot(transform()->position() - cameraPosition, camera->transform()->forward());
    const Vector3 world = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, depth});
    const auto hit = TryGetLocalPosition(world);
    GridCell* cell = hit ? GetCellView(hit->column, hit->row) : nullptr;
    // Inside the map but without a cell object: the click is dropped and the selection kept. A
    // click outside the map goes on and clears it.
    if (hit && cell == nullptr) return;
    PlacedItemBase* occupant = cell != nullptr ? cell->CurrentItem() : nullptr;
    // The unit may have been missed by the raycast, so the cell's occupant is checked as well. An
    // empty cell or an item that does not attack clears the selection.
    if (occupant != nullptr && occupant->IsAttackingUnit()) {
        GiveClick(occupant, screenPosition);
        return;
    }
    ClearSelection();
}

// The return value tells whether the board may handle the click, not whether a unit was found;
// true with a null unit means the caller should look at the cells.
bool GridMap::TryFindUnitThroughUi(engine::Vector2 screenPosition, PlacedItemBase*& unit) {
    unit = nullptr;
    engine::EventSystem* eventSystem = engine::EventSystem::current();
    // Without an event system there is no UI to ask, so the board handles the click alone.
    if (eventSystem == nullptr) return true;
    engine::PointerEventData pointer(eventSystem);
    pointer.position = screenPosition;
    pointer.pressPosition = screenPosition;
    pointerRaycastResults_.clear();
    eventSystem->RaycastAll(pointer, pointerRaycastResults_);
    // Every hit is checked for screen UI before a unit is sought, so a panel blocks the click even
    // when a unit comes earlier in the results.
    for (const engine::RaycastResult& hit : pointerRaycastResults_) {
        if (IsOnScreenCanvas(hit)) return false;
    }
    for (const engine::RaycastResult& hit : pointerRaycastResults_) {
        unit = AttackingUnitAbove(hit.gameObject);
        // Takes the first unit in the order of the raycast results.
        if (unit != nullptr) break;
    }
    return true;
}

void GridMap::GiveClick(PlacedItemBase* unit, engine::Vector2 screenPosition) {
    engine::EventSystem* eventSystem = engine::EventSystem::current();
    if (eventSystem == nullptr) {
        if (GameManager* manager = GameManager::Instance()) {
            // The cast gives null for a unit of another class, which the manager receives just as
            // it does from ClearSelection.
            manager->HandleCharacterClick(dynamic_cast<CommonAndHeChengBase*>(unit));
        }
        return;
    }
    engine::PointerEventData pointer(eventSystem);
    pointer.position = screenPosition;
    pointer.pressPosition = screenPosition;
    // The event is made by hand, so it is marked as a click here before the unit's own handler
    // gets it.
    pointer.eligibleForClick = true;
    unit->OnPointerClick(pointer);
}

void GridMap::ClearSelection() {
    if (GameManager* manager = GameManager::Instance()) manager->HandleCharacterClick(nullptr);
}

// ---- runtime changes ----

bool GridMap::TryUseShovel(int column, int row) {
    if (!IsInsideMap(column, row)) return false;
    // A reference into the grid, so the change of kind below is stored on the board itself.
    GridCellData& data = cells_.At(column, row);
    if (data.Type != GridCellType::Grass) return false;
    // A coin producer may stand on Grass; rebuilding the view would destroy it.
    const GridCell* view = GetCellView(column, row);
    if (view != nullptr && view->CurrentItem() != nullptr) return false;
    // Must come before the refresh, which picks the template and fills the new cell from this
    // entry.
    data.Type = GridCellType::Buildable;
    RefreshCellView(column, row, BuildableSprite(data.Faction));
    return true;
}

// First half of destroying a cell: only the data turns to Grass, while the old object stays so it
// can fade. FinishDestroyedBuildableVisual later swaps the object.
bool GridMap::TryMarkUnusedBuildableAsDestroyed(int column, int row) {
    if (!IsInsideMap(column, row)) return false;
    GridCellData& data = cells_.At(column, row);
    GridCell* view = GetCellView(column, row);
    if (data.Type != GridCellType::Buildable || view == nullptr || view->CurrentItem() != nullptr) return false;
    data.Type = GridCellType::Grass;
    // The view holds its own copy of the data. Without this, CanReceive would still treat the
    // fading cell as Buildable.
    view->SetCellData(data);
    return true;
}

bool GridMap::FinishDestroyedBuildableVisual(GridCell* fadingCell) {
    if (fadingCell == nullptr || !fadingCell->IsAlive()) return false;
    const int column = fadingCell->x();
    const int row = fadingCell->y();
    // The cell may have been dug again or the board rebuilt during the fade; then another object
    // stands here and must not be replaced.
    if (GetCellView(column, row) != fadingCell) return false;
    // A coin producer may have been put on the fading cell, since it already counts as Grass;
    // replacing the object would destroy it.
    if (cells_.At(column, row).Type != GridCellType::Grass || fadingCell->CurrentItem() != nullptr) return false;
    RefreshCellView(column, row, nullptr);
    return true;
}

// Does both halves at once, with no fade between them.
bool GridMap::TryDestroyUnusedBuildable(int column, int row) {
    if (!TryMarkUnusedBuildableAsDestroyed(column, row)) return false;
    return FinishDestroyedBuildableVisual(GetCellView(column, row));
}

void GridMap::RefreshCellView(int column, int row, const std::shared_ptr<engine::Sprite>& spriteOverride) {
    if (GridCell* old = GetCellView(column, row)) engine::Object::Destroy(old->gameObject());
    // Emptied before the new cell is made, because CreateCell may return early and the slot must
    // not keep the destroyed one.
    cellViews_.At(column, row).Reset();
    GridCell::TouchBoard();
    CreateCell(column, row, cells_.At(column, row), spriteOverride);
}

}  // namespace game
