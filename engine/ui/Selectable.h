#pragma once
// Base of the controls (Button, Toggle, Slider): interactable (together with the canvas groups
// above), and a colour-tint transition on its target graphic for normal, highlighted, pressed and
// disabled states.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"

#include <vector>

namespace engine {

class CanvasGroup;
class Graphic;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color(0.9607843f, 0.9607843f, 0.9607843f, 1.0f);
    Color pressedColor = Color(0.7843137f, 0.7843137f, 0.7843137f, 1.0f);
    Color selectedColor = Color(0.9607843f, 0.9607843f, 0.9607843f, 1.0f);
    Color disabledColor = Color(0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool i);
    // Interactable and allowed by every canvas group above.
    bool IsInteractable() const;
    Transition transition() const { return transition_; }
    void SetTransition(Transition t) { transition_ = t; }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) { colors_ = c; }
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);
    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    // Subclasses that override these call them too.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ApplyState(bool instant);

private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    int lastState_ = -1;
    // The canvas groups above, asked every frame: kept while no object or component changes.
    mutable std::vector<const CanvasGroup*> groups_;
    mutable uint64_t groupsHierarchy_ = ~uint64_t{0};
    mutable uint64_t groupsState_ = ~uint64_t{0};
};

}  // namespace engine
