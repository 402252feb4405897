#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace engine {

namespace {

bool Usable(const Component* c) { return c->IsAlive() && !c->IsPendingDestroy() && c->isActiveAndEnabled(); }

// The usable components of a kind on an object, in component order: held in place for the few an
// object has, so the layout pass, run every frame, allocates nothing.
template <class T>
class EnabledOf {
public:
    explicit EnabledOf(const GameObject* go) {
        for (size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (!Usable(c)) continue;
            T* t = ComponentCast<T>(c);
            if (t == nullptr) continue;
            if (count_ < INLINE) {
                inline_[count_] = t;
            } else {
                if (more_.empty()) more_.assign(inline_, inline_ + INLINE);
                more_.push_back(t);
            }
            ++count_;
        }
    }
    T* const* begin() const { return count_ <= INLINE ? inline_ : more_.data(); }
    T* const* end() const { return begin() + count_; }
    bool empty() const { return count_ == 0; }
    T* front() const { return *begin(); }

private:
    static constexpr size_t INLINE = 8;
    T* inline_[INLINE] = {};
    std::vector<T*> more_;
    size_t count_ = 0;
};

LayoutGroup* GroupOf(const GameObject* go) {
    for (size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!Usable(c)) continue;
        if (auto* group = ComponentCast<LayoutGroup>(c)) return group;
    }
    return nullptr;
}

RectTransform* RectOf(GameObject* go) { return ComponentCast<RectTransform>(go->transform()); }

// Children first: a group's size comes from its children's.
void Calculate(RectTransform* rect, int axis) {
    if (rect == nullptr || !rect->gameObject()->activeInHierarchy()) return;
    GameObject* go = rect->gameObject();
    if (GroupOf(go) != nullptr) {
        for (size_t i = 0; i < go->ChildCount(); ++i) {
            if (RectTransform* child = RectOf(go->ChildAt(i))) Calculate(child, axis);
        }
    }
    for (ILayoutElement* e : EnabledOf<ILayoutElement>(go)) {
        if (axis == 0) {
            e->CalculateLayoutInputHorizontal();
        } else {
            e->CalculateLayoutInputVertical();
        }
    }
}

// Parents first: a child's room is set before it places its own children.
void Control(RectTransform* rect, int axis) {
    if (rect == nullptr || !rect->gameObject()->activeInHierarchy()) return;
    GameObject* go = rect->gameObject();
    const EnabledOf<ILayoutController> controllers(go);
    if (controllers.empty()) return;
    for (bool selfPass : {true, false}) {
        for (ILayoutController* c : controllers) {
            if (c->controlsChildren() == selfPass) continue;
            if (axis == 0) {
                c->SetLayoutHorizontal();
            } else {
                c->SetLayoutVertical();
            }
        }
    }
    for (size_t i = 0; i < go->ChildCount(); ++i) Control(RectOf(go->ChildAt(i)), axis);
}

unsigned long long Mix(unsigned long long h, unsigned long long v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }
unsigned long long MixF(unsigned long long h, float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return Mix(h, b);
}

// What the layout of a subtree depends on, along one axis (positions excluded, so a moved child
// is not pulled back until something really changed).
unsigned long long Hash(RectTransform* rect, int axis) {
    if (rect == nullptr || !rect->gameObject()->activeInHierarchy()) return 1;
    GameObject* go = rect->gameObject();
    unsigned long long h = Mix(0, go->GetInstanceID());
    const Vector2 size = rect->rect().size();
    h = MixF(MixF(h, size.x), size.y);
    h = MixF(MixF(h, rect->pivot().x), rect->pivot().y);
    h = MixF(MixF(h, rect->localScale().x), rect->localScale().y);
    h = Mix(h, LayoutUtility::IgnoresLayout(go) ? 1 : 0);
    for (ILayoutElement* e : EnabledOf<ILayoutElement>(go)) {
        if (axis == 0) {
            h = MixF(MixF(MixF(h, e->minWidth()), e->preferredWidth()), e->flexibleWidth());
        } else {
            h = MixF(MixF(MixF(h, e->minHeight()), e->preferredHeight()), e->flexibleHeight());
        }
    }
    for (ILayoutController* c : EnabledOf<ILayoutController>(go)) h = Mix(h, c->ConfigHash());
    if (GroupOf(go) != nullptr) {
        for (size_t i = 0; i < go->ChildCount(); ++i) {
            GameObject* child = go->ChildAt(i);
            h = Mix(h, child->activeInHierarchy() ? Hash(RectOf(child), axis) : 2);
        }
    }
    return h;
}

// Last applied hashes of each layout root, by instance.
class LayoutHashes : public WorldService {
public:
    std::unordered_map<uint64_t, std::pair<unsigned long long, unsigned long long>> roots;
};

void RunRoot(RectTransform* root, bool force) {
    auto& stored = World::Current()->Service<LayoutHashes>().roots[root->gameObject()->GetInstanceID()];
    Calculate(root, 0);
    const unsigned long long h0 = Hash(root, 0);
    const bool applyH = force || h0 != stored.first;
    if (applyH) Control(root, 0);
    Calculate(root, 1);
    const unsigned long long v0 = Hash(root, 1);
    const bool applyV = force || applyH || v0 != stored.second;
    if (applyV) Control(root, 1);
    // Remember the state after applying, so an unchanged frame applies nothing.
    stored.first = applyH || applyV ? Hash(root, 0) : h0;
    stored.second = applyV ? Hash(root, 1) : v0;
}

bool HasController(const GameObject* go) {
    for (size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (Usable(c) && ComponentCast<ILayoutController>(c) != nullptr) return true;
    }
    return false;
}

}  // namespace

// The layout roots of a canvas tree, parents first: active objects with a usable controller whose
// parent is not a usable layout group (the canvas's own object counts as a root when it has one).
// Only the tree's objects with a controller are looked at, not the whole tree.
void RunLayoutRoots(Canvas* canvas, bool force) {
    if (canvas == nullptr || !canvas->gameObject()->activeInHierarchy()) return;
    const GameObject* top = canvas->gameObject();
    const std::vector<GameObject*>* candidates = &canvas->LayoutCandidates();
    for (size_t i = 0; i < candidates->size(); ++i) {
        GameObject* go = (*candidates)[i];
        if (!go->activeInHierarchy() || !HasController(go)) continue;
        if (go != top && GroupOf(go->parent()) != nullptr) continue;
        RectTransform* rt = RectOf(go);
        if (rt == nullptr) continue;
        const uint64_t version = top->subtreeVersion();
        RunRoot(rt, force);
        if (top->subtreeVersion() == version) continue;
        // The pass made, moved or destroyed objects: go on after this root in the tree as it is now.
        candidates = &canvas->LayoutCandidates();
        const auto at = std::find(candidates->begin(), candidates->end(), go);
        if (at != candidates->end()) i = static_cast<size_t>(at - candidates->begin());
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect == nullptr || World::Current() == nullptr) return;
    RunRoot(rect, true);
    if (UiState* ui = CurrentUiState()) ui->MarkTransformChanged();
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (rect == nullptr) return;
    if (UiState* ui = CurrentUiState()) ui->MarkLayoutDirty(rect->gameObject());
}

namespace {
float LayoutProperty(RectTransform* rect, const std::function<float(ILayoutElement*)>& get, float fallback) {
    if (rect == nullptr) return fallback;
    float value = fallback;
    int maxPriority = INT_MIN;
    for (ILayoutElement* e : EnabledOf<ILayoutElement>(rect->gameObject())) {
        const int priority = e->layoutPriority();
        if (priority < maxPriority) continue;
        const float prop = get(e);
        if (prop < 0.0f) continue;
        if (priority > maxPriority) {
            value = prop;
            maxPriority = priority;
        } else if (prop > value) {
            value = prop;
        }
    }
    return value;
}
}  // namespace

float LayoutUtility::GetMinSize(RectTransform* rect, int axis) {
    return LayoutProperty(rect, [axis](ILayoutElement* e) { return axis == 0 ? e->minWidth() : e->minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int axis) {
    const float min = GetMinSize(rect, axis);
    const float pref =
        LayoutProperty(rect, [axis](ILayoutElement* e) { return axis == 0 ? e->preferredWidth() : e->preferredHeight(); }, 0.0f);
    return std::max(min, pref);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int axis) {
    return LayoutProperty(rect, [axis](ILayoutElement* e) { return axis == 0 ? e->flexibleWidth() : e->flexibleHeight(); }, 0.0f);
}

bool LayoutUtility::IgnoresLayout(const GameObject* go) {
    for (ILayoutIgnorer* i : EnabledOf<ILayoutIgnorer>(go)) {
        if (i->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace engine
