/*
 * Keeps a toggle's on/off state, matches its graphic's alpha to it, and lets a group switch the
 * other toggles off when one comes on. Clicks and setters meet in Set, which asks the group before
 * going off and tells it after going on. The group switches others off through that same path, so
 * their listeners hear it too.
 */
#include "engine/ui/Toggle.h"

#include "engine/input/EventData.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = g;
    if (g != nullptr) {
        g->Register(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

// With A on and B switched on in one group, isOn_ of B is set first, A goes off and its listeners
// hear false, then B's listeners hear true. A refused switch-off changes nothing and calls nobody.
void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group_.get();
    if (!on && g != nullptr && !g->CanSwitchOff(this)) return;
    isOn_ = on;
    if (on && g != nullptr) g->NotifyToggleOn(this);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
    const bool old = allowSwitchOff_;
    allowSwitchOff_ = true;
    // Iterates a copy because listeners run inside SetIsOn and may register or unregister toggles,
    // which would invalidate iterators into toggles_.
    const auto list = toggles_;
    for (const Ref<Toggle>& t : list) {
        if (t) t->SetIsOn(false);
    }
    allowSwitchOff_ = old;
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(t)) == toggles_.end()) toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return !r || r == t; }),
                   toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
    const auto list = toggles_;
    const bool old = allowSwitchOff_;
    // Lifted so CanSwitchOff refuses none of the others; a nested call from a listener saves and
    // restores true, leaving the outer call to restore the group's own setting.
    allowSwitchOff_ = true;
    for (const Ref<Toggle>& t : list) {
        if (t && t.get() != on && t->isOn()) t->SetIsOn(false);
    }
    allowSwitchOff_ = old;
}

bool ToggleGroup::CanSwitchOff(const Toggle* t) const {
    if (allowSwitchOff_) return true;
    for (const Ref<Toggle>& other : toggles_) {
        if (other && other.get() != t && other->isOn()) return true;
    }
    return false;
}

}  // namespace engine
