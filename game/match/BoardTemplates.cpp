/*
 * Draws the board's cells, boundary bars and background from simple shapes and two plot pictures,
 * and registers them as templates. Both sides share the same builders and differ only in the
 * colour or picture passed in. Register makes the names known to the current world, and ApplyTo
 * writes the cell and bar names into a map, so both must have run before that map creates its
 * cells. The meadow is not handed to the map and has to be instantiated separately.
 */
#include "game/match/BoardTemplates.h"

#include "game/match/GridCell.h"
#include "game/match/GridMap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <memory>
#include <string>

namespace game::BoardTemplates {

namespace {

using engine::Color;
using engine::GameObject;

// Colours of the placeholder art. Grass and road shift from cool (player) to warm (enemy).
constexpr Color PLAYER_GRASS = Color::FromBytes(0x86, 0xC5, 0x6E);
constexpr Color ENEMY_GRASS = Color::FromBytes(0xB5, 0xB8, 0x5A);
constexpr Color PLAYER_ROAD = Color::FromBytes(0xE6, 0xCF, 0x9C);
constexpr Color ENEMY_ROAD = Color::FromBytes(0xC8, 0x96, 0x6E);
constexpr Color BOUNDARY = Color::FromBytes(0xFF, 0xF4, 0xB8);
constexpr Color BACKDROP = Color::FromBytes(0x3B, 0x4A, 0x36);
constexpr Color PLAYER_PANEL = Color::FromBytes(0x2E, 0x4C, 0x6E);
constexpr Color ENEMY_PANEL = Color::FromBytes(0x6E, 0x34, 0x30);

// Sprites of 100 px at 100 px per unit, so one sprite spans one cell at scale 1.
constexpr int CELL_PIXELS = 100;
// At 100 pixels per unit a plot is 0.94 wide, which leaves a gap of 0.06 between neighbouring
// plots.
constexpr int GRASS_PIXELS = 94;    // a little smaller than the cell, so the grid shows
constexpr int GRASS_RADIUS = 14;
// Equals 0.08 of a cell.
constexpr int BAR_THICKNESS_PIXELS = 8;
constexpr const char* PLAYER_BUILDABLE_SPRITE = "Art/Board/PlayerBuildable";
constexpr const char* ENEMY_BUILDABLE_SPRITE = "Art/Board/EnemyBuildable";

// Backdrop and half panels of the meadow, for a 10 × 12 board centred on the origin.
constexpr float BACKDROP_WIDTH = 10.7f;
// The backdrop reaches 0.35 past the 10 × 12 board on every side.
constexpr float BACKDROP_HEIGHT = 12.7f;
constexpr float PANEL_WIDTH = 10.3f;
// Two halves make 12.24, so the panels pass the board by 0.12 at top and bottom and by 0.15 at the
// sides, leaving a backdrop rim of about 0.2 around them.
constexpr float PANEL_HEIGHT = 6.12f;
constexpr int BACKDROP_ORDER = -20;
// One above the backdrop, so the panels cover it; both stay far below zero, behind the cells,
// which set no order of their own.
constexpr int PANEL_ORDER = -19;

// Neither size nor draw mode is set, so the sprite's pixel size decides how large the object
// appears.
void AddLook(GameObject& root, std::shared_ptr<engine::Sprite> sprite, const Color& color) {
    auto* renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(std::move(sprite));
    renderer->SetColor(color);
}

void GrassCell(GameObject& root, const Color& color) {
    AddLook(root, engine::Sprites::RoundedBox(GRASS_PIXELS, GRASS_PIXELS, GRASS_RADIUS), color);
    root.AddComponent<GridCell>();
}

void RoadCell(GameObject& root, const Color& color) {
    // The full 100 pixels leave no gap, unlike grass, so neighbouring road cells join up.
    AddLook(root, engine::Sprites::Box(CELL_PIXELS, CELL_PIXELS), color);
    root.AddComponent<GridCell>();
}

// The map usually sets its own plot sprite on these; the side's default plot shows otherwise.
void BuildableCell(GameObject& root, const char* spritePath) {
    // White is the neutral tint and leaves the picture's own colours unchanged.
    AddLook(root, engine::Sprites::Load(spritePath), Color::white());
    root.AddComponent<GridCell>();
}

// The horizontal bar is 100 by 8 pixels, or 1 by 0.08 units, so one bar covers one cell edge; the
// vertical one swaps the two.
void Bar(GameObject& root, int widthPixels, int heightPixels) {
    AddLook(root, engine::Sprites::Box(widthPixels, heightPixels), BOUNDARY);
}

void Panel(GameObject& parent, const std::string& name, float centreY, float width, float height, const Color& color,
           int order) {
    GameObject* panel = GameObject::Create(name, &parent);
    panel->transform()->SetLocalPosition({0.0f, centreY, 0.0f});
    auto* renderer = panel->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(engine::Sprites::RoundedBox(64, 64, 16));
    // Sliced drawing lets a 64-pixel picture stretch to several units without distorting its
    // rounded corners.
    renderer->SetDrawMode(engine::SpriteDrawMode::Sliced);
    renderer->SetSize({width, height});
    renderer->SetColor(color);
    renderer->SetSortingOrder(order);
}

void Meadow(GameObject& root) {
    Panel(root, "Backdrop", 0.0f, BACKDROP_WIDTH, BACKDROP_HEIGHT, BACKDROP, BACKDROP_ORDER);
    // The centre is at y = -3.06, so this panel spans -6.12 to 0 and the enemy's spans 0 to 6.12;
    // they meet on the board's middle line without overlapping.
    Panel(root, "PlayerHalf", -PANEL_HEIGHT / 2.0f, PANEL_WIDTH, PANEL_HEIGHT, PLAYER_PANEL, PANEL_ORDER);
    Panel(root, "EnemyHalf", PANEL_HEIGHT / 2.0f, PANEL_WIDTH, PANEL_HEIGHT, ENEMY_PANEL, PANEL_ORDER);
}

}  // namespace

void Register() {
    using engine::Templates;
    // The lambdas adapt builders with extra arguments to the one-argument form. They need no
    // captures because the colours, paths and sizes are namespace constants.
    Templates::Register(PlayerGrassCell, [](GameObject& root) { GrassCell(root, PLAYER_GRASS); });
    Templates::Register(EnemyGrassCell, [](GameObject& root) { GrassCell(root, ENEMY_GRASS); });
    Templates::Register(PlayerRoadCell, [](GameObject& root) { RoadCell(root, PLAYER_ROAD); });
    Templates::Register(EnemyRoadCell, [](GameObject& root) { RoadCell(root, ENEMY_ROAD); });
    Templates::Register(PlayerBuildableCell, [](GameObject& root) { BuildableCell(root, PLAYER_BUILDABLE_SPRITE); });
    Templates::Register(EnemyBuildableCell, [](GameObject& root) { BuildableCell(root, ENEMY_BUILDABLE_SPRITE); });
    Templates::Register(HorizontalBoundary, [](GameObject& root) { Bar(root, CELL_PIXELS, BAR_THICKNESS_PIXELS); });
    Templates::Register(VerticalBoundary, [](GameObject& root) { Bar(root, BAR_THICKNESS_PIXELS, CELL_PIXELS); });
    // Meadow already takes just the root, so it is passed directly.
    Templates::Register(MeadowDecoration, Meadow);
}

// Only names are stored here, nothing is created. The map's fields without a side in their name
// take the player's templates.
void ApplyTo(GridMap& board) {
    board.grassCellPrefab = PlayerGrassCell;
    board.roadCellPrefab = PlayerRoadCell;
    board.buildableCellPrefab = PlayerBuildableCell;
    board.enemyGrassCellPrefab = EnemyGrassCell;
    board.enemyRoadCellPrefab = EnemyRoadCell;
    board.enemyBuildableCellPrefab = EnemyBuildableCell;
    board.horizontalBoundaryPrefab = HorizontalBoundary;
    board.verticalBoundaryPrefab = VerticalBoundary;
}

}  // namespace game::BoardTemplates
