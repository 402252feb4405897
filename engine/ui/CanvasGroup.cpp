/*
 * Works out what the groups on an object and above it add up to, by walking from the object to the
 * top. Alpha and raycast questions walk afresh and stop after a group that ignores its parents.
 * Interaction is split in two: CollectAbove gathers the full list for a caller to keep, and
 * AllowInteraction applies the stop when it reads the list, so the switches count as they stand
 * then.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiState.h"

namespace engine {

namespace {
// The live groups on the object and above it, nearest first (asked every frame by selectables:
// the components are looked at in place).
template <class F>
void ForEachLiveGroup(const GameObject* go, F&& f) {
    for (const GameObject* g = go; g != nullptr; g = g->parent()) {
        for (size_t i = 0; i < g->ComponentCount(); ++i) {
            Component* c = g->ComponentAt(i);
            if (c->IsPendingDestroy() || !c->IsAlive()) continue;
            CanvasGroup* cg = ComponentCast<CanvasGroup>(c);
            if (cg == nullptr || !cg->enabled()) continue;
            // False from the callback ends the whole walk, not just this object's components.
            if (!f(*cg)) return;
        }
    }
}

// Up to the first group that ignores its parents.
template <class F>
void ForEachGroup(const GameObject* go, F&& f) {
    // The callback runs before the stop is tested, so a group that ignores its parents still
    // counts itself: alpha 0.5 on such a group under one of 0.2 gives 0.5.
    ForEachLiveGroup(go, [&](const CanvasGroup& g) { return f(g) && !g.ignoreParentGroups(); });
}
}  // namespace

void CanvasGroup::CollectAbove(const GameObject* go, std::vector<const CanvasGroup*>& out) {
    out.clear();
    ForEachLiveGroup(go, [&](const CanvasGroup& g) {
        out.push_back(&g);
        return true;
    });
}

bool CanvasGroup::AllowInteraction(const std::vector<const CanvasGroup*>& groups) {
    for (const CanvasGroup* g : groups) {
        // Tested before the stop, so a non-interactable group blocks even when it ignores its
        // parents. The list must be nearest first.
        if (!g->interactable()) return false;
        if (g->ignoreParentGroups()) return true;
    }
    return true;
}

void CanvasGroup::SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }

void CanvasGroup::OnEnable() {
    if (UiState* ui = CurrentUiState()) ui->MarkStructureChanged(gameObject());
}

void CanvasGroup::OnDisable() {
    if (UiState* ui = CurrentUiState()) ui->MarkStructureChanged(gameObject());
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float alpha = 1.0f;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool ok = true;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        if (!g.blocksRaycasts()) ok = false;
        return ok;
    });
    return ok;
}

}  // namespace engine
