/*
 * Blacks out the screen around one circle of the board and refuses the player's manual actions
 * outside it. Show makes the controller on first use, stores circle and end time, and reveals the
 * overlay; Update then refits the circle to the camera each frame until the time is up or the
 * match is over. Drawing and the input gate read the same centre, radius and active flag, so what
 * is visible and what is operable agree.
 */
#include "game/enemies/HighMingDarknessController.h"

#include "game/match/GameManager.h"
#include "game/match/PlacedItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/render/Vector4.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

const engine::Vector2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};
constexpr float MATCH_WIDTH_OR_HEIGHT = 0.5f;

// Held by the world, so each world has its own controller.
struct HighMingDarknessSlot : engine::WorldService {
    engine::Ref<HighMingDarknessController> instance;
};

// Creates the slot when the world has none, unlike Instance, which only looks for it; asking
// whether darkness is active therefore adds nothing to the world.
HighMingDarknessSlot* Slot() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? &world->Service<HighMingDarknessSlot>() : nullptr;
}

// Ignores z, so an item's depth does not count against the circle.
float PlanarDistance(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// -- the one instance --

HighMingDarknessController* HighMingDarknessController::Instance() {
    const engine::World* world = engine::World::Current();
    const HighMingDarknessSlot* slot = world != nullptr ? world->FindService<HighMingDarknessSlot>() : nullptr;
    return slot != nullptr ? slot->instance.get() : nullptr;
}

bool HighMingDarknessController::IsActive() {
    const HighMingDarknessController* current = Instance();
    return current != nullptr && current->darknessActive_;
}

void HighMingDarknessController::EnsureInstance() {
    if (Instance() != nullptr) return;
    HighMingDarknessSlot* slot = Slot();
    if (slot == nullptr) return;
    auto* controller = engine::GameObject::Create(ObjectName)->AddComponent<HighMingDarknessController>();
    slot->instance = controller;
    controller->CreateOverlay();
}

void HighMingDarknessController::OnDestroy() {
    darknessMaterial_.reset();
    // Clears the slot only if it still names this controller, so that destroying another one
    // cannot drop the registered instance.
    if (Instance() == this) {
        if (HighMingDarknessSlot* slot = Slot()) slot->instance.Reset();
    }
}

// -- the overlay --

void HighMingDarknessController::CreateOverlay() {
    engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>(CanvasName, gameObject());
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(CanvasSortingOrder);
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(REFERENCE_RESOLUTION);
    scaler->SetMatchWidthOrHeight(MATCH_WIDTH_OR_HEIGHT);
    overlayCanvas_ = canvas;

    engine::GameObject* imageObject = engine::GameObject::CreateWith<engine::RectTransform>(ImageName, canvasObject);
    auto* rect = static_cast<engine::RectTransform*>(imageObject->transform());
    // Anchors at opposite corners with zero offsets stretch the image over the whole canvas at any
    // resolution.
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    auto* image = imageObject->AddComponent<engine::Image>();
    // Clear until the material is in place, so a missing shader cannot leave a plain image
    // covering the screen.
    image->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    // The overlay lets pointer input through to the board; refusing it is the work of
    // CanManuallyOperate.
    image->SetRaycastTarget(false);
    darknessImage_ = image;

    const engine::Shader* shader = engine::Shader::Find(ShaderName);
    if (shader == nullptr || !shader->isSupported()) {
        // Without a material IsOverlayReady stays false, so each later Show warns and returns
        // before it restricts any input.
        engine::Log::Error(std::string("高明黑暗遮罩 Shader 缺失或当前设备不支持：") + ShaderName, this);
    } else {
        darknessMaterial_ = engine::Material::Create(shader);
        image->SetMaterial(darknessMaterial_);
        image->SetColor(engine::Color::white());
    }
    SetOverlayVisible(false);
}

bool HighMingDarknessController::IsOverlayReady() const {
    return overlayCanvas_ && darknessImage_ && darknessMaterial_ && darknessMaterial_->isSupported();
}

void HighMingDarknessController::SetOverlayVisible(bool visible) {
    if (engine::Canvas* canvas = overlayCanvas_.get()) canvas->gameObject()->SetActive(visible);
}

void HighMingDarknessController::UpdateMaterialParameters() {
    engine::Material* material = darknessMaterial_.get();
    const engine::Camera* camera = engine::Camera::main();
    const int screenHeight = engine::Screen::height();
    // Returning early leaves the material with its last values until a camera and a screen size
    // are available again.
    if (material == nullptr || camera == nullptr || screenHeight <= 0) return;
    const engine::Vector3 centre = camera->WorldToScreenPoint(visibleCenterWorld_);
    // The radius is measured by projecting a second point, one radius above the centre, and taking
    // the distance on screen.
    const engine::Vector3 edge =
        camera->WorldToScreenPoint(visibleCenterWorld_ + engine::Vector3::up() * visibleRadiusWorld_);
    const float width = static_cast<float>(std::max(engine::Screen::width(), 1));
    const float height = static_cast<float>(std::max(screenHeight, 1));
    // The centre is a fraction of width and height, the radius a fraction of height alone. On a
    // 1080 × 1920 screen, a centre at (540, 960) with its edge at (540, 1200) gives (0.5, 0.5) and
    // 240 / 1920 = 0.125.
    material->SetVector("_Center", engine::Vector4(centre.x / width, centre.y / height, 0.0f, 0.0f));
    material->SetFloat("_Radius", std::hypot(edge.x - centre.x, edge.y - centre.y) / height);
    material->SetColor("_DarkColor", engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
}

// -- showing --

void HighMingDarknessController::Show(const engine::Vector3& centerWorld, float radiusWorld, float duration) {
    // Written as negated comparisons so that NaN is refused as well.
    if (!(radiusWorld > 0.0f) || !(duration > 0.0f)) return;
    EnsureInstance();
    HighMingDarknessController* controller = Instance();
    if (controller == nullptr || !controller->IsOverlayReady()) {
        engine::Log::Warning("高明黑暗遮罩不可用，本次跳过屏幕表现。", controller);
        return;
    }
    controller->visibleCenterWorld_ = centerWorld;
    controller->visibleRadiusWorld_ = radiusWorld;
    // The end is replaced, not extended: 5 seconds from time 10 end at 15, but a new call at 12
    // for 2 seconds ends it at 14.
    controller->hideAtTime_ = engine::Time::time() + duration;
    controller->darknessActive_ = true;
    controller->SetOverlayVisible(true);
    controller->UpdateMaterialParameters();
    if (GameManager* manager = GameManager::Instance()) manager->DeselectCharacter();
    // Must come after the circle and the active flag are set, because it asks CanManuallyOperate,
    // which allows everything while no darkness is active.
    CancelRefusedDrags();
}

void HighMingDarknessController::CancelRefusedDrags() {
    for (PlacedItemBase* item : engine::FindObjectsOfType<PlacedItemBase>()) {
        if (item->Faction == GridFaction::Player && item->IsDragging() && !CanManuallyOperate(item)) {
            item->CancelManualDrag();
        }
    }
}

void HighMingDarknessController::Update() {
    if (!darknessActive_) return;
    // The end of the match stops its clock: the darkness goes with it, so the result page shows.
    const GameManager* manager = GameManager::Instance();
    if (engine::Time::time() >= hideAtTime_ || (manager != nullptr && manager->IsGameOver())) {
        // Clearing the flag lifts the input gate in the same step that hides the canvas. The
        // controller itself stays, ready for the next Show.
        darknessActive_ = false;
        SetOverlayVisible(false);
        return;
    }
    // The circle stays on its board spot when the camera moves.
    UpdateMaterialParameters();
}

// -- the gate --

bool HighMingDarknessController::CanManuallyOperate(const PlacedItemBase* item) {
    if (item == nullptr || item->Faction != GridFaction::Player) return true;
    return CanManuallyOperate(item->transform()->position());
}

bool HighMingDarknessController::CanManuallyOperate(const engine::Vector3& worldPosition) {
    const HighMingDarknessController* controller = Instance();
    if (controller == nullptr || !controller->darknessActive_) return true;
    // The rim counts as inside. With radius 2, an offset of (1, 1) is about 1.41 away and allowed,
    // while (2, 1) is about 2.24 away and refused.
    return PlanarDistance(worldPosition, controller->visibleCenterWorld_) <= controller->visibleRadiusWorld_;
}

}  // namespace game
