#pragma once
// Clips its children to its rect (on screen, the rect's bounding box); a Mask also hides its own
// graphic unless showMaskGraphic. Raycasts outside the rect miss the children.

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

class Mask : public Component {
public:
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool s);
    RectTransform* rectTransform() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool showMaskGraphic_ = true;
};

class RectMask2D : public Component {
public:
    RectTransform* rectTransform() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
