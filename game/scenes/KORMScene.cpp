#include "game/scenes/KORMScene.h"

#include "game/match/BoardTemplates.h"
#include "game/match/GridMap.h"
#include "game/match/MapConfigLibrarySO.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"

#include <memory>

namespace game::KORMScene {

namespace {

// The camera sees 20 units top to bottom; the board (12 rows) sits in the upper part, leaving the
// lower part of the screen to the bag and the HUD.
constexpr float CAMERA_SIZE = 10.0f;
constexpr float CAMERA_Y = -2.5f;
constexpr float CAMERA_Z = -10.0f;
constexpr engine::Color BACKGROUND = engine::Color::FromBytes(0x1E, 0x2A, 0x22);

void CreateCamera() {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0.0f, CAMERA_Y, CAMERA_Z});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(CAMERA_SIZE);
    camera->SetBackgroundColor(BACKGROUND);
}

void CreateBoard() {
    engine::GameObject* boardObject = engine::GameObject::Create("GridMap");
    auto* board = boardObject->AddComponent<GridMap>();
    BoardTemplates::ApplyTo(*board);
    // The scene's own map is the list's first; the profile's map replaces it on the first frame.
    if (engine::Assets::Exists(MapConfigLibrarySO::ResourcePath)) {
        if (const auto library = engine::Assets::Load<MapConfigLibrarySO>(MapConfigLibrarySO::ResourcePath);
            library && !library->maps.empty()) {
            board->SetMapData(std::shared_ptr<const GridMapData>(library, &library->maps.front()));
        }
    }
}

}  // namespace

void Build() {
    CreateCamera();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    CreateBoard();
}

void Register() { engine::SceneManager::Register(Name, Build); }

}  // namespace game::KORMScene
