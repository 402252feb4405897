/*
 * Loads a map from JSON and answers cell and road queries from flat arrays. Read takes in the
 * members and then calls EnsureSize, which makes both arrays match width × height, the length the
 * index formula relies on. Each change to the cells, the size or a road clears enemyRoadKnown_, so
 * the next EnemyCellPath call chooses between the authored and the mirrored road again. The board
 * plays on the separate grid CreateRuntimeCells returns, so play leaves the asset as it was
 * loaded.
 */
#include "game/match/GridMapData.h"

#include "engine/core/JsonRead.h"

#include <algorithm>

namespace game {

namespace {

using engine::json::Json;
using engine::json::JsonReadError;

int ReadInt(const Json& v, const std::string& where) {
    int out = 0;
    engine::json::ReadValue(v, out, where);
    return out;
}

// A point as [x, y] or {"x": .., "y": ..}.
GridPoint ReadPoint(const Json& v, const std::string& where) {
    // A list of any length other than two falls through to the throw at the end.
    if (v.is_array() && v.size() == 2) return {ReadInt(v[0], where + "[0]"), ReadInt(v[1], where + "[1]")};
    if (v.is_object()) {
        // A member left out keeps 0, so {"x": 3} reads as (3, 0).
        GridPoint p;
        if (v.contains("x")) p.x = ReadInt(v["x"], where + ".x");
        if (v.contains("y")) p.y = ReadInt(v["y"], where + ".y");
        return p;
    }
    throw JsonReadError("'" + where + "': expected [x, y]");
}

void ReadPoints(const Json& j, const char* key, std::vector<GridPoint>& out) {
    const auto it = j.find(key);
    // A missing or null key leaves the list as it was; only a real list, even an empty one,
    // replaces it.
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw JsonReadError(std::string("'") + key + "': expected a list of [x, y]");
    out.clear();
    for (size_t i = 0; i < it->size(); ++i) out.push_back(ReadPoint((*it)[i], std::string(key) + "[" + std::to_string(i) + "]"));
}

// An enum list whose values must be known, so a typo in a map file is caught when it loads.
template <class E>
void ReadEnumList(const Json& j, const char* key, int maxValue, std::vector<E>& out) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw JsonReadError(std::string("'") + key + "': expected a list");
    out.clear();
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        const int value = ReadInt((*it)[i], where);
        // The range is tested on the plain integer, before the cast, so no value above maxValue or
        // below 0 gets into the list.
        if (value < 0 || value > maxValue) {
            throw JsonReadError("'" + where + "': expected 0 to " + std::to_string(maxValue));
        }
        out.push_back(static_cast<E>(value));
    }
}

}  // namespace

// Both arrays start empty while the size is 10 × 12, so EnsureSize finds 0 cells instead of 120
// and fills them in.
GridMapData::GridMapData() { EnsureSize(); }

void GridMapData::Read(const nlohmann::json& j) {
    using engine::json::Read;
    Read(j, "name", name_);
    Read(j, "mapVisualPrefab", mapVisualPrefab_);
    Read(j, "shovelIcon", shovelIcon_);
    Read(j, "playerShoveledCellSprite", playerShoveledCellSprite_);
    Read(j, "enemyShoveledCellSprite", enemyShoveledCellSprite_);
    Read(j, "width", width_);
    Read(j, "height", height_);
    ReadEnumList(j, "serializedCells", static_cast<int>(GridCellType::Buildable), serializedCells_);
    ReadEnumList(j, "serializedFactions", static_cast<int>(GridFaction::Enemy), serializedFactions_);
    ReadPoints(j, "cellPath", cellPath_);
    ReadPoints(j, "enemyCellPath", enemyCellPath_);
    // Cleared here as well as in Resize, because EnsureSize skips Resize when the lengths already
    // match and the old road would survive a second read.
    enemyRoadKnown_ = false;
    EnsureSize();
}

std::string GridMapData::name() const {
    if (!name_.empty()) return name_;
    const std::string& path = assetPath();
    // A path "maps/river" gives "river"; a path without a slash is returned whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const std::string& GridMapData::EnemyShoveledCellSprite() const {
    return enemyShoveledCellSprite_.empty() ? playerShoveledCellSprite_ : enemyShoveledCellSprite_;
}

void GridMapData::SetShoveledCellSprites(std::string player, std::string enemy) {
    playerShoveledCellSprite_ = std::move(player);
    enemyShoveledCellSprite_ = std::move(enemy);
}

GridCellData GridMapData::GetCellData(int x, int y) const {
    if (!IsInside(x, y)) return {GridCellType::Grass, GridFaction::Player};
    const size_t index = IndexOf(x, y);
    GridCellData data;
    // An array too short for this index leaves the default of GridCellData in place instead of
    // being read past its end.
    if (index < serializedCells_.size()) data.Type = serializedCells_[index];
    if (index < serializedFactions_.size()) data.Faction = serializedFactions_[index];
    return data;
}

CellGrid<GridCellData> GridMapData::CreateRuntimeCells() const {
    CellGrid<GridCellData> cells(width_, height_);
    for (int x = 0; x < width_; ++x) {
        for (int y = 0; y < height_; ++y) cells.At(x, y) = GetCellData(x, y);
    }
    return cells;
}

void GridMapData::EnsureSize() {
    // Multiplied as long long: 100000 × 100000 would not fit in an int.
    const long long expected = static_cast<long long>(width_) * height_;
    // Tested apart from the product, since -2 × -3 gives 6 and would match arrays of six cells.
    const bool badSize = width_ < 1 || height_ < 1;
    if (badSize || static_cast<long long>(serializedCells_.size()) != expected ||
        static_cast<long long>(serializedFactions_.size()) != expected) {
        Resize(width_, height_);
    }
}

void GridMapData::Resize(int newWidth, int newHeight) {
    newWidth = std::max(1, newWidth);
    newHeight = std::max(1, newHeight);
    const size_t count = static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight);
    std::vector<GridCellType> cells(count, GridCellType::Grass);
    std::vector<GridFaction> factions(count, GridFaction::Player);
    // A negative old size counts as 0, so nothing is copied and the casts below never see a
    // negative number.
    const int oldWidth = std::max(0, width_);
    const int overlapWidth = std::min(oldWidth, newWidth);
    const int overlapHeight = std::min(std::max(0, height_), newHeight);
    for (int y = 0; y < overlapHeight; ++y) {
        for (int x = 0; x < overlapWidth; ++x) {
            // The row stride changes with the width, so the index is worked out twice. Going from
            // 3 to 5 columns, cell (1, 2) moves from 1 + 2 × 3 = 7 to 1 + 2 × 5 = 11. When
            // EnsureSize calls with an unchanged size, both indexes agree: 100 cells read for a 10
            // × 12 board stay in place and the last 20 become player Grass.
            const size_t oldIndex = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(oldWidth);
            const size_t newIndex = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(newWidth);
            if (oldIndex < serializedCells_.size()) cells[newIndex] = serializedCells_[oldIndex];
            if (oldIndex < serializedFactions_.size()) factions[newIndex] = serializedFactions_[oldIndex];
        }
    }
    // Set only after the copy, which still needed the old width and height.
    width_ = newWidth;
    height_ = newHeight;
    enemyRoadKnown_ = false;
    serializedCells_ = std::move(cells);
    serializedFactions_ = std::move(factions);
}

void GridMapData::Fill(GridCellType cellType, GridFaction faction) {
    std::fill(serializedCells_.begin(), serializedCells_.end(), cellType);
    std::fill(serializedFactions_.begin(), serializedFactions_.end(), faction);
    enemyRoadKnown_ = false;
}

void GridMapData::SetCell(int x, int y, GridCellType cellType, GridFaction faction) {
    if (!IsInside(x, y)) return;
    const size_t index = IndexOf(x, y);
    // Both arrays are checked before either is written, so a cell never gets a new kind without
    // its side.
    if (index >= serializedCells_.size() || index >= serializedFactions_.size()) return;
    serializedCells_[index] = cellType;
    serializedFactions_[index] = faction;
    enemyRoadKnown_ = false;
}

void GridMapData::MirrorToEnemy() {
    // Read every player cell first, so a mirrored write cannot feed a later read.
    const CellGrid<GridCellData> before = CreateRuntimeCells();
    for (int x = 0; x < width_; ++x) {
        for (int y = 0; y < height_; ++y) {
            const GridCellData data = before.At(x, y);
            if (data.Faction != GridFaction::Player) continue;
            // On a 10 × 12 board (2, 3) goes to (7, 8). The middle cell of a board with odd width
            // and height is its own mirror, so it turns from player to enemy.
            SetCell(width_ - 1 - x, height_ - 1 - y, data.Type, GridFaction::Enemy);
        }
    }
    enemyCellPath_ = MirroredCellPath();
    enemyRoadKnown_ = false;
}

bool GridMapData::IsAuthoredEnemyCellPathValid() const {
    // Needed on its own, because all_of is true for an empty list and an absent road would pass as
    // valid.
    if (enemyCellPath_.empty()) return false;
    const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (serializedCells_.size() != expected || serializedFactions_.size() != expected) return false;
    return std::all_of(enemyCellPath_.begin(), enemyCellPath_.end(), [this](const GridPoint& p) {
        return IsInside(p.x, p.y) && GetCellData(p.x, p.y) == GridCellData(GridCellType::Road, GridFaction::Enemy);
    });
}

const std::vector<GridPoint>& GridMapData::EnemyCellPath() const {
    // The first call after a change writes the mutable cache although the method is const. The
    // returned reference points at that cache, so its contents change when the road is worked out
    // again.
    if (!enemyRoadKnown_) {
        enemyRoad_ = IsAuthoredEnemyCellPathValid() ? enemyCellPath_ : MirroredCellPath();
        enemyRoadKnown_ = true;
    }
    return enemyRoad_;
}

std::vector<GridPoint> GridMapData::MirroredCellPath() const {
    std::vector<GridPoint> mirrored;
    mirrored.reserve(cellPath_.size());
    // The points are not checked against the map: a player point outside it mirrors to one outside
    // as well, as (-1, 0) does to (10, 11) on a 10 × 12 board.
    for (const GridPoint& p : cellPath_) mirrored.emplace_back(width_ - 1 - p.x, height_ - 1 - p.y);
    return mirrored;
}

}  // namespace game
