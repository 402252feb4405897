/*
 * Keeps an element's visible size steady by writing a local scale that cancels what its parent's
 * local scale has changed since a baseline. Awake and OnEnable both try to take that baseline, and
 * the first try that finds a parent fixes it. Each later pass computes from the baseline and not
 * from its own last result, so rounding does not build up.
 */
#include "game/ui/IgnoreParentScale.h"

#include "engine/core/Transform.h"

#include <cmath>
#include <limits>

namespace game {

namespace {

// A parent scaled to 0 on an axis leaves nothing to divide by: the element keeps its own scale there.
float CompensatedAxis(float initialLocal, float initialParent, float currentParent) {
    if (std::fabs(currentParent) <= std::numeric_limits<float>::min()) return initialLocal;
    // An element at 1 whose parent goes from 1 to 2 gets 0.5, so the product stays 1.
    return initialLocal * initialParent / currentParent;
}

}  // namespace

void IgnoreParentScale::Awake() { Capture(); }

void IgnoreParentScale::OnEnable() {
    Capture();
    Compensate();
}

void IgnoreParentScale::LateUpdate() { Compensate(); }

void IgnoreParentScale::Capture() {
    const engine::Transform* parent = transform()->parent();
    // Without a parent the baseline stays open for a later OnEnable; once taken, it survives
    // disabling and enabling.
    if (initialized || parent == nullptr) return;
    initialLocalScale = transform()->localScale();
    initialParentScale = parent->localScale();
    initialized = true;
}

void IgnoreParentScale::Compensate() {
    const engine::Transform* parent = transform()->parent();
    if (!initialized || parent == nullptr) return;
    const engine::Vector3 current = parent->localScale();
    const engine::Vector3 scale{CompensatedAxis(initialLocalScale.x, initialParentScale.x, current.x),
                                CompensatedAxis(initialLocalScale.y, initialParentScale.y, current.y),
                                CompensatedAxis(initialLocalScale.z, initialParentScale.z, current.z)};
    if (scale != transform()->localScale()) transform()->SetLocalScale(scale);
}

}  // namespace game
