#pragma once
// The screen darkness of the boss 高明: a full-screen overlay that blacks out everything but one
// circle of the board for a while. One per scene, made by the first Show; it lives until the
// scene ends. While it shows, the player may click units and drag items only inside the circle
// (CanManuallyOperate); opponent items are never refused. Its clock is scaled time, so a pause
// holds it; the end of the match ends it.
//
// The overlay's material uses the shader "UI/HighMingDarkness", which BossTemplates registers as
// a second name of the engine's "UI/ScreenDarkness" pass ("_Center", "_Radius", "_DarkColor").

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class Canvas;
class Image;
class Material;
}  // namespace engine

namespace game {

class PlacedItemBase;

class HighMingDarknessController : public engine::Component {
public:
    static constexpr const char* ObjectName = "HighMingDarknessController";
    static constexpr const char* CanvasName = "HighMingDarknessCanvas";
    static constexpr const char* ImageName = "Darkness";
    static constexpr const char* ShaderName = "UI/HighMingDarkness";
    static constexpr int CanvasSortingOrder = 32000;

    // The scene's controller, or nullptr before the first darkness.
    static HighMingDarknessController* Instance();
    // An instance exists and its darkness is showing.
    static bool IsActive();
    // Darkens the screen but the circle of radiusWorld around centerWorld for duration seconds
    // (a new call while it shows replaces circle and end), deselects the selected unit and puts
    // back every item the player is dragging outside the circle. Nothing for a radius or
    // duration of 0 or less; a warning when the overlay cannot be drawn.
    static void Show(const engine::Vector3& centerWorld, float radiusWorld, float duration);
    // Makes the controller and its overlay when the scene has none.
    static void EnsureInstance();
    // True for no item, an opponent's item, or the item's position being operable.
    static bool CanManuallyOperate(const PlacedItemBase* item);
    // True while no darkness shows, else only inside the circle (measured in the board plane).
    static bool CanManuallyOperate(const engine::Vector3& worldPosition);

    // Canvas, image and a material whose shader this device can draw.
    bool IsOverlayReady() const;
    // Circle centre and radius in screen terms from the main camera.
    void UpdateMaterialParameters();
    void CreateOverlay();

    engine::Canvas* OverlayCanvas() const { return overlayCanvas_.get(); }
    engine::Image* DarknessImage() const { return darknessImage_.get(); }
    const std::shared_ptr<engine::Material>& DarknessMaterial() const { return darknessMaterial_; }
    const engine::Vector3& VisibleCenterWorld() const { return visibleCenterWorld_; }
    float VisibleRadiusWorld() const { return visibleRadiusWorld_; }
    float HideAtTime() const { return hideAtTime_; }
    bool DarknessActive() const { return darknessActive_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void SetOverlayVisible(bool visible);
    // Every dragged player's item outside the circle goes back to its slot.
    static void CancelRefusedDrags();

    engine::Ref<engine::Canvas> overlayCanvas_;
    engine::Ref<engine::Image> darknessImage_;
    std::shared_ptr<engine::Material> darknessMaterial_;
    engine::Vector3 visibleCenterWorld_;
    float visibleRadiusWorld_ = 0.0f;
    float hideAtTime_ = 0.0f;
    bool darknessActive_ = false;
};

}  // namespace game
