#pragma once
// The board: builds one cell object per cell of the chosen map on its first frame (map choice
// from the profile's map number, then BuildMap), answers position and cell queries for the whole
// match, turns a pointer release without drag into a unit click, and carries the board's two
// runtime changes (a shovel turning Grass buildable, a boss destroying an empty buildable cell).
// The scene holds one; find it with engine::FindObjectOfType<GridMap>().
//
// Coordinates are column first, then row, unless stated. The centre of cell (column, row) lies at
// ((column - (width - 1) / 2) * cellSize, (row - (height - 1) / 2) * cellSize, 0) in this object's
// local space, so the board is centred on it.

#include "game/match/CellGrid.h"
#include "game/match/GridCellData.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Sprite;
class Transform;
}  // namespace engine

namespace game {

class GridCell;
class GridMapData;
class PlacedItemBase;

// The cell under a world point. The row comes first, as the board has always answered.
struct GridLocalPosition {
    int row = 0;
    int column = 0;
    GridCellType type = GridCellType::Grass;
    GridFaction faction = GridFaction::Player;
};

class GridMap : public engine::Component {
public:
    // Cell templates by side and kind, boundary templates (template paths, set by the scene).
    std::string roadCellPrefab;
    std::string grassCellPrefab;
    std::string buildableCellPrefab;
    std::string enemyRoadCellPrefab;
    std::string enemyGrassCellPrefab;
    std::string enemyBuildableCellPrefab;
    std::string horizontalBoundaryPrefab;
    std::string verticalBoundaryPrefab;
    // Drawing order given to every sprite of a boundary piece.
    int boundarySortingOrder = 10;

    // The map in use; the scene's map until the first frame picks the profile's.
    const GridMapData* GetGridMapData() const { return mapData_.get(); }
    const std::shared_ptr<const GridMapData>& MapDataShared() const { return mapData_; }
    void SetMapData(std::shared_ptr<const GridMapData> mapData);
    float CellSize() const { return cellSize_; }
    void SetCellSize(float size) { cellSize_ = size; }
    // Whether the board has been built (the first frame, or an explicit BuildMap).
    bool IsBuilt() const { return !cells_.empty(); }

    // Replaces the map in use by the one the map list gives for the profile's map number; keeps
    // the scene's map when the list is missing or empty.
    void ChooseMapFromProfile();
    // Builds the board from the map in use, replacing what was built before.
    void BuildMap();

    // The live cell object; nullptr outside the map, before the build, or where the cell has none.
    GridCell* GetCellView(int column, int row) const;
    // The runtime cell data; {Road, Enemy} outside the map or before the build, so nothing outside
    // the board counts as the player's or as buildable.
    GridCellData GetCellData(int column, int row) const;
    bool IsInsideMap(int column, int row) const;
    // The cell under a world point (row first); empty outside the map.
    std::optional<GridLocalPosition> TryGetLocalPosition(const engine::Vector3& worldPosition) const;
    // The cell object under a world point, or nullptr.
    GridCell* GetCellAtWorldPosition(const engine::Vector3& worldPosition) const;
    // The cell centre in world space; false with the zero vector outside the map.
    bool TryGetCellWorldPosition(int column, int row, engine::Vector3& worldPosition) const;
    // Where the camera's ray through a screen point meets the plane through `plane` across its
    // forward axis; fallback without a camera, for a ray along the plane or a plane behind it.
    static engine::Vector3 ScreenPointOnPlane(const engine::Camera* camera, engine::Vector2 screenPosition,
                                              const engine::Transform& plane, const engine::Vector3& fallback);

    // An empty Grass cell becomes Buildable (side kept) and gets that side's buildable look.
    // False, changing nothing, for any other cell, outside the map, or when an item stands there.
    bool TryUseShovel(int column, int row);
    // First step of a boss destroying a buildable cell: an empty Buildable cell with a view becomes
    // Grass in the data while its old view stays on screen for the caller to fade.
    bool TryMarkUnusedBuildableAsDestroyed(int column, int row);
    // Second step: rebuilds the marked cell as plain Grass, only while fadingCell is still the view
    // at its place, the data there is Grass and the cell is empty.
    bool FinishDestroyedBuildableVisual(GridCell* fadingCell);
    // Both steps at once.
    bool TryDestroyUnusedBuildable(int column, int row);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Turns the primary pointer's release without drag into HandleClick.
    void TrackPointerGesture();
    // A release without drag at a screen point: hands the click to the attacking unit under it
    // (through UI hits first, then the board cell), or clears the selection.
    void HandleClick(engine::Vector2 screenPosition);
    // False when the click belongs to the screen UI; otherwise true, with the unit the first UI
    // hit gives (or nullptr).
    bool TryFindUnitThroughUi(engine::Vector2 screenPosition, PlacedItemBase*& unit);
    void GiveClick(PlacedItemBase* unit, engine::Vector2 screenPosition);
    void ClearSelection();

    engine::Vector3 CellLocalCenter(int column, int row) const;
    std::shared_ptr<engine::Sprite> BuildableSprite(GridFaction faction) const;
    const std::string& CellTemplate(const GridCellData& data) const;
    void CreateMapVisual();
    void CreateCell(int column, int row, const GridCellData& cellData, const std::shared_ptr<engine::Sprite>& spriteOverride);
    void CreateFactionBoundaries();
    void CreateBoundaryPiece(const std::string& templatePath, const std::string& name, const engine::Vector3& localPosition,
                             engine::GameObject* parent);
    // Destroys the cell's object (an item in it goes too: callers rebuild only empty cells) and
    // makes it again from the runtime data.
    void RefreshCellView(int column, int row, const std::shared_ptr<engine::Sprite>& spriteOverride);
    // Shovels turn grass cells into buildable ones in play: the room of each one's new name is
    // made with the board.
    void KeepRoomForDugCellNames();

    std::shared_ptr<const GridMapData> mapData_;
    float cellSize_ = 1.0f;
    CellGrid<GridCellData> cells_;
    CellGrid<engine::Ref<GridCell>> cellViews_;
    engine::Ref<engine::GameObject> mapVisualInstance_;
    std::vector<engine::RaycastResult> pointerRaycastResults_;   // reused for every click
    std::string cellNameScratch_;   // a new cell's name is put together here
    std::vector<std::string> cellNameRoom_;   // empty names with room, taken by cells made in play
    bool pointerGestureHadDrag_ = false;
};

}  // namespace game
