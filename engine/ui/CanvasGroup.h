#pragma once
// Alpha and input switches for a whole subtree. Alphas multiply down the tree; a group that is
// not interactable or does not block raycasts does so for everything below it. A group with
// ignoreParentGroups stops the walk up at itself. Only enabled groups count.

#include "engine/core/Component.h"

#include <vector>

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool i) { interactable_ = i; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool b) { blocksRaycasts_ = b; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool i) { ignoreParentGroups_ = i; }

    // The product of the alphas of the groups on the object and above it.
    static float EffectiveAlpha(const GameObject* go);
    // False when a group on or above the object does not block raycasts.
    static bool AllowsRaycasts(const GameObject* go);

    // The live enabled groups on the object and above it, nearest first, past any that ignores
    // its parents (that switch can change while the list is kept). The list holds while
    // GameObject::hierarchyStamp and Component::stateStamp stay.
    static void CollectAbove(const GameObject* go, std::vector<const CanvasGroup*>& out);
    // False when a group of such a list is not interactable, up to the first that ignores its parents.
    static bool AllowInteraction(const std::vector<const CanvasGroup*>& groups);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
