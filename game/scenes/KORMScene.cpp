#include "game/scenes/KORMScene.h"

#include "game/match/BoardTemplates.h"
#include "game/match/DamageTextManager.h"
#include "game/match/EffectTemplates.h"
#include "game/match/GridMap.h"
#include "game/match/MapConfigLibrarySO.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <memory>

namespace game::KORMScene {

namespace {

// The camera sees 20 units top to bottom; the board (12 rows) sits in the upper part, leaving the
// lower part of the screen to the bag and the HUD.
constexpr float CAMERA_SIZE = 10.0f;
constexpr float CAMERA_Y = -2.5f;
constexpr float CAMERA_Z = -10.0f;
constexpr engine::Color BACKGROUND = engine::Color::FromBytes(0x1E, 0x2A, 0x22);
// The world canvas of floating texts covers the camera's view; one canvas unit is 0.01 world units.
constexpr float WORLD_CANVAS_SCALE = 0.01f;
constexpr float WORLD_CANVAS_WIDTH = 1200.0f;
constexpr float WORLD_CANVAS_HEIGHT = 2000.0f;
constexpr int WORLD_CANVAS_SORTING_ORDER = 10;

engine::Camera* CreateCamera() {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0.0f, CAMERA_Y, CAMERA_Z});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(CAMERA_SIZE);
    camera->SetBackgroundColor(BACKGROUND);
    return camera;
}

void CreateFloatingTexts(engine::Camera* camera) {
    engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("游戏内Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::WorldSpace);
    canvas->SetWorldCamera(camera);
    canvas->SetSortingOrder(WORLD_CANVAS_SORTING_ORDER);
    auto* rect = static_cast<engine::RectTransform*>(canvasObject->transform());
    rect->SetSizeDelta({WORLD_CANVAS_WIDTH, WORLD_CANVAS_HEIGHT});
    rect->SetLocalScale({WORLD_CANVAS_SCALE, WORLD_CANVAS_SCALE, WORLD_CANVAS_SCALE});
    rect->SetPosition({0.0f, CAMERA_Y, 0.0f});

    auto* texts = engine::GameObject::Create("DamageTextManager")->AddComponent<DamageTextManager>();
    EffectTemplates::ApplyTo(*texts);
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
    engine::Camera* camera = CreateCamera();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    CreateBoard();
    CreateFloatingTexts(camera);
}

void Register() { engine::SceneManager::Register(Name, Build); }

}  // namespace game::KORMScene
