/*
 * Assembles the login scene in code. Register ties Build to the scene's name, and Build makes the
 * camera, the event system, the services and finally the canvas with its login panel. Nothing is
 * kept here between calls: the created objects live in the active scene, and the canvas is passed
 * straight to the panel's builder.
 */
#include "game/scenes/LoginScene.h"

#include "game/online/ApiTest.h"
#include "game/online/NetManager.h"
#include "game/online/TapTapLoginButton.h"
#include "game/scenes/SceneAudio.h"
#include "game/ui/AvatarPageTemplates.h"
#include "game/ui/LobbyPageTemplates.h"
#include "game/ui/MatchPageTemplates.h"
#include "game/ui/ShopPageTemplates.h"
#include "game/ui/StartPageTemplates.h"
#include "game/ui/UITemplates.h"
#include "game/ui/UIWidgets.h"
#include "game/ui/WeaponPageTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace game::LoginScene {

namespace {

using engine::GameObject;

// Layout numbers below are in this 1080 by 1920 space: the 900 wide title leaves 180 units of the
// width free.
constexpr float REFERENCE_WIDTH = 1080.0f;
constexpr float REFERENCE_HEIGHT = 1920.0f;
// Half the visible height, so the view spans 20 world units from top to bottom.
constexpr float CAMERA_SIZE = 10.0f;
constexpr float CAMERA_Z = -10.0f;
const engine::Color BACKGROUND = engine::Color::FromBytes(0x0B, 0x10, 0x1A);
const engine::Color PANEL_COLOR = engine::Color::FromBytes(0x10, 0x17, 0x24);
const engine::Color TITLE_COLOR = engine::Color::FromBytes(0xFF, 0xD8, 0x6A);
const engine::Color LOGIN_COLOR = engine::Color::FromBytes(0x2E, 0x8B, 0x57);
constexpr int TITLE_FONT_SIZE = 150;

// The camera is not handed to the canvas, which is a screen overlay; what it adds to the scene is
// the view and the background colour.
void CreateCamera() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0.0f, 0.0f, CAMERA_Z});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(CAMERA_SIZE);
    camera->SetBackgroundColor(BACKGROUND);
}

// The persistent services: the first scene's copies stay, a reload's copies destroy themselves.
void CreateServices() {
    GameObject::Create("NetManager")->AddComponent<NetManager>();
    // Gathers the page templates of six modules into one list, match pages first and avatar pages
    // last. Each further list is held in a local so that both iterators of its insert come from
    // the same vector. A new page module has to be appended before CreateManager, which is called
    // once with the full list.
    std::vector<PageTemplate> pages = MatchPageTemplates::Pages();
    const std::vector<PageTemplate> startPages = StartPageTemplates::Pages();
    pages.insert(pages.end(), startPages.begin(), startPages.end());
    const std::vector<PageTemplate> weaponPages = WeaponPageTemplates::Pages();
    pages.insert(pages.end(), weaponPages.begin(), weaponPages.end());
    const std::vector<PageTemplate> lobbyPages = LobbyPageTemplates::Pages();
    pages.insert(pages.end(), lobbyPages.begin(), lobbyPages.end());
    const std::vector<PageTemplate> shopPages = ShopPageTemplates::Pages();
    pages.insert(pages.end(), shopPages.begin(), shopPages.end());
    const std::vector<PageTemplate> avatarPages = AvatarPageTemplates::Pages();
    pages.insert(pages.end(), avatarPages.begin(), avatarPages.end());
    UITemplates::CreateManager(pages);
    SceneAudio::CreateAudioManager();
    GameObject::Create("ApiTest")->AddComponent<ApiTest>();
}

GameObject* CreateCanvas() {
    // Created with a RectTransform from the start, as UI objects are laid out by one instead of a
    // plain Transform.
    GameObject* canvasObject = GameObject::CreateWith<engine::RectTransform>("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({REFERENCE_WIDTH, REFERENCE_HEIGHT});
    // Lets the event system find the canvas's graphics under the pointer; without it the login
    // button would get no clicks.
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    return canvasObject;
}

void CreateLoginPanel(GameObject& canvas) {
    // The object names made here must match the header's paths: LoginPanel holding LoginButton
    // gives "LoginPanel/LoginButton". Renaming one without the other breaks lookups by path.
    GameObject* panel = GameObject::CreateWith<engine::RectTransform>(LoginPanel, &canvas);
    UIWidgets::AddPanel(*panel, PANEL_COLOR);
    UIWidgets::AddLabel(*panel, "Title", "KORM", TITLE_FONT_SIZE, TITLE_COLOR, {0.0f, 300.0f}, {900.0f, 240.0f});
    engine::Button* login =
        UIWidgets::AddButton(*panel, "LoginButton", "登录", {0.0f, -420.0f}, {520.0f, 150.0f}, LOGIN_COLOR);
    login->gameObject()->AddComponent<TapTapLoginButton>();
}

}  // namespace

void Build() {
    CreateCamera();
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    CreateServices();
    CreateLoginPanel(*CreateCanvas());
}

// Only hands over the function; no object is made until the scene is loaded.
void Register() { engine::SceneManager::Register(Name, Build); }

}  // namespace game::LoginScene
