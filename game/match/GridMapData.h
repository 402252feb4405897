#pragma once
// A map asset: the board's size, the kind and side of every cell (flat arrays indexed
// x + y × width), the player's road and the enemy's road as authored, and the board art.
// Loaded read-only; the game never changes it (the board works on CreateRuntimeCells).

#include "game/match/CellGrid.h"
#include "game/match/GridCellData.h"
#include "game/match/GridPoint.h"

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace game {

class GridMapData : public engine::ConfigAssetBase<GridMapData> {
public:
    // A 10 × 12 board of player Grass.
    GridMapData();

    void Read(const nlohmann::json& j) override;

    // The asset's name: its "name" member, else the last part of its resource path.
    std::string name() const;
    void SetName(std::string name) { name_ = std::move(name); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The player's road, from its start to its end.
    const std::vector<GridPoint>& CellPath() const { return cellPath_; }
    void SetCellPath(std::vector<GridPoint> path) {
        cellPath_ = std::move(path);
        enemyRoadKnown_ = false;
    }
    // The enemy's road as authored, unchecked; see EnemyCellPath.
    const std::vector<GridPoint>& AuthoredEnemyCellPath() const { return enemyCellPath_; }
    void SetEnemyCellPath(std::vector<GridPoint> path) {
        enemyCellPath_ = std::move(path);
        enemyRoadKnown_ = false;
    }
    // The authored enemy road when it is valid (not empty, every point an enemy Road cell inside the
    // map), else the player's road mirrored through the board's centre, in the same order. Worked
    // out once and kept until the cells or a road change.
    const std::vector<GridPoint>& EnemyCellPath() const;
    bool IsAuthoredEnemyCellPathValid() const;

    // Template path of the decoration placed once over the board; empty for none.
    const std::string& MapVisualPrefab() const { return mapVisualPrefab_; }
    void SetMapVisualPrefab(std::string path) { mapVisualPrefab_ = std::move(path); }
    // Sprite paths: the shovel item's icon and the sprite of each side's Buildable cells.
    const std::string& ShovelIcon() const { return shovelIcon_; }
    const std::string& PlayerShoveledCellSprite() const { return playerShoveledCellSprite_; }
    // The enemy's own sprite when set, else the player's.
    const std::string& EnemyShoveledCellSprite() const;
    void SetShoveledCellSprites(std::string player, std::string enemy);

    // The cell at (x, y); {Grass, Player} outside the map.
    GridCellData GetCellData(int x, int y) const;
    // A new [width, height] grid of the cells.
    CellGrid<GridCellData> CreateRuntimeCells() const;

    // Resizes to width × height when an array's length does not match (runs after every read).
    void EnsureSize();
    // New size (at least 1 × 1), keeping the cells where old and new overlap; new cells are player Grass.
    void Resize(int newWidth, int newHeight);

    // Authoring helpers; the game never calls them.
    void Fill(GridCellType cellType, GridFaction faction);
    void SetCell(int x, int y, GridCellType cellType, GridFaction faction);   // ignored outside the map
    // Copies every player cell to its mirrored place as an enemy cell and mirrors the road.
    void MirrorToEnemy();

private:
    bool IsInside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
    size_t IndexOf(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    std::vector<GridPoint> MirroredCellPath() const;

    std::string name_;
    std::string mapVisualPrefab_;
    std::string shovelIcon_;
    std::string playerShoveledCellSprite_;
    std::string enemyShoveledCellSprite_;
    int width_ = 10;
    int height_ = 12;
    std::vector<GridCellType> serializedCells_;
    std::vector<GridFaction> serializedFactions_;
    std::vector<GridPoint> cellPath_;
    std::vector<GridPoint> enemyCellPath_;
    // The road EnemyCellPath gives, while enemyRoadKnown_.
    mutable std::vector<GridPoint> enemyRoad_;
    mutable bool enemyRoadKnown_ = false;
};

}  // namespace game
