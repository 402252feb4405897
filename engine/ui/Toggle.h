#pragma once
// An on/off control: a click flips isOn; its graphic shows only while on; onValueChanged hears
// every change of value (not SetIsOnWithoutNotify). Toggles in a ToggleGroup keep one on.

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

#include <vector>

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    CallbackList<bool> onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = true;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool a) { allowSwitchOff_ = a; }
    bool AnyTogglesOn() const;
    void SetAllTogglesOff();

    // -- used by Toggle --
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* t);
    bool CanSwitchOff(const Toggle* t) const;

private:
    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
