#pragma once
// Keeps a UI element at its on-screen size while its parent's local scale changes: the element's
// scale is divided by the parent's change since the first capture. Works on any element; the
// compensation runs in the late pass, after the frame's other work has scaled the parent.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class IgnoreParentScale : public engine::Component {
public:
    engine::Vector3 initialLocalScale = engine::Vector3::one();
    engine::Vector3 initialParentScale = engine::Vector3::one();
    bool initialized = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Capture();
    void Compensate();
};

}  // namespace game
