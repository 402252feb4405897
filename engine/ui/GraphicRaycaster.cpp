/*
 * Turns a pointer position into a list of the UI graphics under it. Raycast hands the position to
 * RaycastAt, which finds the flattened root of this object's canvas in the UI state, walks its
 * batches and nodes, and appends a hit for each graphic that passes the rect, target, clip and
 * group tests. The other queries read the same canvas and fall back to fixed answers when there is
 * none.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

int GraphicRaycaster::sortingLayer() const {
    const Canvas* c = canvas();
    return c ? c->sortingLayerValue() : 0;
}

int GraphicRaycaster::sortingOrder() const {
    const Canvas* c = canvas();
    return c ? c->sortingOrder() : 0;
}

// A missing canvas counts as overlay, which agrees with the null camera that eventCamera returns
// in that case.
bool GraphicRaycaster::overlay() const {
    const Canvas* c = canvas();
    return c == nullptr || c->renderMode() == RenderMode::ScreenSpaceOverlay;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    RaycastAt(eventData.position, results);
}

// Appends without clearing, so results from an earlier call stay ahead of the new ones.
void GraphicRaycaster::RaycastAt(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    Canvas* own = canvas();
    UiState* ui = CurrentUiState();
    // A nested canvas's graphics are hit through its root's raycaster.
    if (own == nullptr || ui == nullptr || !own->isActiveAndEnabled() || !own->isRootCanvas()) return;
    const UiState::Root* root = ui->RootOf(own);
    if (root == nullptr) return;
    const auto& nodes = root->nodes;
    const auto& clips = root->clips;
    // Every object of a root brought up to date is there (one destroyed or taken out is flattened
    // away), so the cheapest test comes first: most graphics are not under the point.
    for (const UiState::Batch& b : root->batches) {
        Vector2 world;
        if (!UiState::ScreenToWorld(b, screenPoint, world)) continue;
        // Runs from the last node to the first: later nodes are drawn on top, so they must be
        // reported first.
        for (int i = static_cast<int>(b.nodes.size()) - 1; i >= 0; --i) {
            const UiState::Node& n = nodes[static_cast<size_t>(b.nodes[static_cast<size_t>(i)])];
            if (n.graphic == nullptr || n.rect == nullptr) continue;
            // Bringing the point into the node's own space lets a rotated or scaled graphic be
            // tested against its plain rect.
            const Vector2 local = n.Inverse().Apply(world);
            const Rect r = n.rect->rect();
            // Edges count as inside: with a rect from 0 to 100, a local x of 100 hits and 100.5
            // does not.
            if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) continue;
            if (!n.graphic->raycastTarget()) continue;
            GameObject* go = n.object.get();
            if (go == nullptr || !n.graphic->enabled()) continue;
            // The clip rect is in screen space, so it takes the screen point, not the local one. A
            // negative index means the node has no clip.
            if (n.clip >= 0 && !clips[static_cast<size_t>(n.clip)].screenRect.Contains(screenPoint)) continue;
            if (!UiState::GroupBlocksRaycasts(*root, n.group)) continue;
            RaycastResult hit;
            hit.gameObject = go;
            hit.module = this;
            hit.depth = i;
            hit.sortingLayer = b.sortingLayer;
            hit.sortingOrder = b.sortingOrder;
            hit.isUI = true;
            hit.canvasRenderMode = b.mode;
            hit.canvasOrder = b.creation;
            hit.worldPosition = {world.x, world.y, n.world.z};
            hit.screenPosition = screenPoint;
            // Without a camera the distance keeps the default of RaycastResult.
            if (const Camera* cam = b.camera.get()) hit.distance = cam->WorldToScreenPoint(hit.worldPosition).z;
            results.push_back(hit);
        }
    }
}

}  // namespace engine
