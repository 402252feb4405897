/*
 * Builds a component's skeleton and animation state from its data asset and steps them once per
 * frame while it is enabled. OnEnable enters the component in the world's animator list; the
 * Animation stage then calls Update, which advances the tracks, runs waiting event handlers and
 * hands the current entries to the skeleton. A handler may empty or destroy the component, so
 * Update checks again before it poses.
 */
#include "engine/anim/SkeletonComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Room in the per-frame list from the start: a full battle board's figures and effects fit in it.
constexpr size_t RESERVED_FIGURES = 512;

}  // namespace

// The world's list of enabled skeleton components, stepped in the Animation stage.
class SkeletonAnimator : public WorldService {
public:
    explicit SkeletonAnimator(World& world) : world_(world) {
        hookId_ = world_.AddStageHook(FrameStage::Animation, [this] { Tick(); });
        list_.reserve(RESERVED_FIGURES);
    }
    ~SkeletonAnimator() override {
        world_.RemoveStageHook(hookId_);
        // Components can outlive the animator; with slot -1 their later OnDisable returns at once
        // and touches no list.
        for (SkeletonComponent* c : list_) {
            if (c != nullptr) c->animatorSlot_ = -1;
        }
    }

    void Add(SkeletonComponent* c) {
        if (c->animatorSlot_ >= 0) return;
        c->animatorSlot_ = static_cast<int>(list_.size());
        list_.push_back(c);
    }
    void Remove(SkeletonComponent* c) {
        if (c->animatorSlot_ < 0) return;
        // A hole instead of an erase keeps the other slots right and lets a handler disable
        // components while Tick walks the list.
        list_[c->animatorSlot_] = nullptr;
        c->animatorSlot_ = -1;
        ++holes_;
    }
    const std::vector<SkeletonComponent*>& list() const { return list_; }   // with holes

private:
    void Tick() {
        const float scaled = Time::deltaTime();
        const float unscaled = Time::unscaledDeltaTime();
        const size_t n = list_.size();   // components enabled meanwhile start next frame
        // By index, not iterator: an Update may enable a component, and the push_back can move the
        // list's storage.
        for (size_t i = 0; i < n; ++i) {
            // The figures are far apart in memory: what the figures a few places on will read is
            // fetched while this one steps, each stage once the one before it is at hand.
            if (i + 3 * PREFETCH_AHEAD < n) PrefetchFigure(list_[i + 3 * PREFETCH_AHEAD]);
            if (i + 2 * PREFETCH_AHEAD < n) PrefetchLists(list_[i + 2 * PREFETCH_AHEAD]);
            if (i + PREFETCH_AHEAD < n) PrefetchEntries(list_[i + PREFETCH_AHEAD]);
            SkeletonComponent* c = list_[i];
            if (c != nullptr) c->Update(c->unscaledTime() ? unscaled : scaled);
        }
        // Only after the walk, since compacting moves components to other places. With 100 places
        // the 26th hole triggers it (26 > 25); with fewer than 4 a single hole does.
        if (holes_ > list_.size() / 4) Compact();
    }
    // At 2, stepping place 10 fetches the component at 16, the lists at 14 and the entries at 12.
    static constexpr size_t PREFETCH_AHEAD = 2;
    static void PrefetchFigure(const SkeletonComponent* c) {
        if (c == nullptr) return;
        __builtin_prefetch(&c->timeScale_);
        __builtin_prefetch(&c->state_);
        __builtin_prefetch(&c->skeleton_);
    }
    static void PrefetchLists(const SkeletonComponent* c) {
        if (c == nullptr || !c->valid()) return;
        c->state_->Prefetch(0);
        c->skeleton_->PrefetchMotionSources();
    }
    static void PrefetchEntries(const SkeletonComponent* c) {
        if (c != nullptr && c->valid()) c->state_->Prefetch(1);
    }

    void Compact() {
        size_t out = 0;
        for (SkeletonComponent* c : list_) {
            if (c == nullptr) continue;
            c->animatorSlot_ = static_cast<int>(out);
            list_[out++] = c;
        }
        list_.resize(out);
        holes_ = 0;
    }

    World& world_;
    int hookId_ = 0;
    std::vector<SkeletonComponent*> list_;
    size_t holes_ = 0;
};

// Without overwrite a running figure is kept. With it both halves are rebuilt, so scale and colour
// set on the old skeleton are gone.
void SkeletonComponent::Initialize(bool overwrite) {
    if (valid() && !overwrite) return;
    if (state_) state_->ClearTracks();   // the old entries end
    if (!dataAsset_) {
        skeleton_.reset();
        state_.reset();
        return;
    }
    skeleton_.emplace(dataAsset_);
    state_.emplace(dataAsset_);
    if (!animationName_.empty()) {
        if (const SkeletonClip* clip = dataAsset_->FindAnimation(animationName_)) {
            state_->SetAnimation(0, clip, loop_);
            // Poses at once instead of waiting for the next Update. A Start handler may have
            // emptied the state, hence the second look.
            if (state_) state_->Apply(*skeleton_);
        }
    }
}

void SkeletonComponent::Restart() {
    if (!valid()) return;
    state_->ClearTracks();
    // Clearing the tracks leaves the last motion on the skeleton; this drops it, so an unknown
    // name ends in the setup pose.
    skeleton_->SetToSetupPose();
    if (const SkeletonClip* clip = FindAnimation(animationName_)) {
        state_->SetAnimation(0, clip, loop_);
        if (valid()) state_->Apply(*skeleton_);   // a start handler may have emptied the figure
    }
}

void SkeletonComponent::SetAnimationName(const std::string& name) {
    if (valid() && name == animationName_) {
        // The same name with the same loop flag plays on instead of starting over, even when the
        // entry has finished and holds its last pose; Restart replays it.
        const TrackEntryPtr current = state_->GetCurrent(0);
        if (current && current->loop() == loop_ && current->animationName() == name) return;
    }
    animationName_ = name;
    if (!valid()) return;
    if (name.empty()) {
        state_->ClearTrack(0);
    } else if (const SkeletonClip* clip = dataAsset_->FindAnimation(name)) {
        // Reached only for a name the data has; with an unknown one track 0 goes on with what it
        // had.
        state_->SetAnimation(0, clip, loop_);
    }
}

bool SkeletonComponent::HasAnimation(std::string_view name) const { return FindAnimation(name) != nullptr; }

const SkeletonClip* SkeletonComponent::FindAnimation(std::string_view name) const {
    return dataAsset_ ? dataAsset_->FindAnimation(name) : nullptr;
}

const SkeletonClip* SkeletonComponent::FirstAnimation() const {
    return dataAsset_ ? dataAsset_->FirstAnimation() : nullptr;
}

const SkeletonPose& SkeletonComponent::CurrentPose() const {
    static const SkeletonPose none;
    return skeleton_ ? skeleton_->pose() : none;
}

Rect SkeletonComponent::LocalBounds() const { return skeleton_ ? skeleton_->LocalBounds() : Rect{}; }

Rect SkeletonComponent::WorldBounds() const {
    const Transform* t = transform();
    if (!skeleton_ || !skeleton_->HasParts()) {
        const Vector3 p = t->position();
        return {p.x, p.y, 0.0f, 0.0f};
    }
    const Rect local = skeleton_->LocalBounds();
    const Vector2 corners[4] = {local.min(), {local.xMax(), local.yMin()}, {local.xMin(), local.yMax()}, local.max()};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // All four are needed once the object is turned: at 45 degrees the corners (-1, -1) and (1, 1)
    // both land on x = 0, and only the other two give the width.
    for (const Vector2& c : corners) {
        const Vector3 w = t->TransformPoint(Vector3(c));
        x0 = std::min(x0, w.x);
        y0 = std::min(y0, w.y);
        x1 = std::max(x1, w.x);
        y1 = std::max(y1, w.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

// Stage 0 is the component and its skeleton; the object's stages come with the pose's lists.
void SkeletonComponent::PrefetchForDraw(int stage) const {
    if (stage == 0) {
        __builtin_prefetch(this);
        PrefetchBytes(&skeleton_, sizeof(skeleton_));
        return;
    }
    if (stage == 1 && skeleton_) skeleton_->PrefetchPose();
    PrefetchObjectForDraw(gameObject(), stage);
}

void SkeletonComponent::Update(float deltaTime) {
    if (!valid()) return;
    const float delta = deltaTime * timeScale_;
    // At time scale 0 the tracks stand still, but Apply below still runs, so an animation set
    // meanwhile shows.
    if (delta > 0.0f && state_->AdvanceTracks(delta)) {
        // Taken before the handlers run, as this may be gone afterwards; steps without events skip
        // it.
        const Ref<SkeletonComponent> self(this);
        state_->DispatchEvents();
        if (!self || !valid()) return;   // a handler may have destroyed or emptied it
    }
    state_->Apply(*skeleton_);
}

// The list has nullptr holes where components were disabled, which callers must skip. Without a
// world or an animator the result is nullptr.
const std::vector<SkeletonComponent*>* SkeletonComponent::EnabledList() {
    World* world = World::Current();
    SkeletonAnimator* animator = world ? world->FindService<SkeletonAnimator>() : nullptr;
    return animator != nullptr ? &animator->list() : nullptr;
}

void SkeletonComponent::Awake() { Initialize(false); }

void SkeletonComponent::OnEnable() {
    if (World* world = World::Current()) world->Service<SkeletonAnimator>().Add(this);
}

void SkeletonComponent::OnDisable() {
    if (animatorSlot_ < 0) return;
    if (World* world = World::Current()) {
        if (SkeletonAnimator* animator = world->FindService<SkeletonAnimator>()) animator->Remove(this);
    }
}

void SkeletonComponent::OnDestroy() {
    // Entries still playing report End here, while the component still exists for their handlers.
    if (state_) state_->ClearTracks();
}

}  // namespace engine
