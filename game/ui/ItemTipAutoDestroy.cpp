/*
 * Polls for a left press and destroys the tip's object when the press lands outside its rectangle.
 * Initialize supplies the canvas, rectangle and frame number that Update works from, so it belongs
 * right after the tip is created.
 */
#include "game/ui/ItemTipAutoDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderMode.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ItemTipAutoDestroy::Initialize(engine::Canvas* ownerCanvas) {
    canvas = ownerCanvas;
    rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    createdFrame = engine::Time::frameCount();
}

void ItemTipAutoDestroy::Update() {
    if (engine::Time::frameCount() == createdFrame || !engine::Input::GetMouseButtonDown(0)) return;
    const engine::Camera* camera = nullptr;
    // An overlay canvas is hit-tested in screen pixels with a null camera; other modes need the
    // canvas's camera to project the pointer.
    if (canvas && canvas->renderMode() != engine::RenderMode::ScreenSpaceOverlay) camera = canvas->worldCamera();
    const engine::Vector3 pointer = engine::Input::mousePosition();
    // With no rectangle to test, a press anywhere closes the tip.
    if (rectTransform && engine::RectTransform::RectangleContainsScreenPoint(rectTransform.get(), {pointer.x, pointer.y}, camera)) {
        return;
    }
    Destroy(gameObject());
}

}  // namespace game
