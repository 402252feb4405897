/*
 * Weakens a unit's attack and shows a swirl over it. Apply lowers the multiplier first, then
 * creates the swirl, starts its loop and has FitVisual size, centre and sort it. The swirl is held
 * in visual_, which decides whether a later Apply makes one; a failed setup clears it, so the next
 * Apply tries again. Clear ends both effects and destroys the component.
 */
#include "game/enemies/SandstormStatus.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace game {

namespace {

// The swirl's larger side in world units, whatever the size of its art.
constexpr float VISUAL_WORLD_SIZE = 0.9f;
// Sizes and scales at or below this count as zero, which keeps the divisions in FitVisual finite.
constexpr float MIN_SCALE = 0.0001f;
// How far into its loop the swirl starts, so its first frame already shows it turning.
constexpr float VISUAL_WARM_UP_SECONDS = 0.2f;
// Drawn this far above the unit's top renderer, or at this order when the unit draws nothing.
constexpr int SORTING_ORDER_ABOVE_UNIT = 10;
constexpr int SORTING_ORDER_WITHOUT_UNIT = 100;

struct DrawOrder {
    std::string layer;
    int order = 0;
};

// The top sorting order among the unit's own renderers and skeletons (not the swirl's); the first
// of equals.
std::optional<DrawOrder> TopDrawOrder(const engine::GameObject& unit, const engine::Transform* visual) {
    std::optional<DrawOrder> top;
    const auto consider = [&top, visual](const engine::Component* c, const std::string& layer, int order) {
        // Leaves out the swirl, which would otherwise be placed above itself.
        if (c->transform()->IsChildOf(visual)) return;
        // Only order numbers are compared; the layer comes along from whichever part wins.
        if (!top || order > top->order) top = DrawOrder{layer, order};
    };
    // Inactive children count too, so a part that is shown later is still covered if it was the
    // top one.
    for (const engine::Renderer* r : unit.GetComponentsInChildren<engine::Renderer>(true)) {
        consider(r, r->sortingLayerName(), r->sortingOrder());
    }
    for (const engine::SkeletonComponent* s : unit.GetComponentsInChildren<engine::SkeletonComponent>(true)) {
        consider(s, s->sortingLayerName(), s->sortingOrder());
    }
    return top;
}

}  // namespace

bool SandstormStatus::Apply(float reductionPercent, const std::string& effectPrefab,
                            std::shared_ptr<const engine::SkeletonData> fallbackSkeleton) {
    // First, so the reduction holds even when no swirl can be shown.
    const float fraction = std::clamp(reductionPercent / 100.0f, 0.0f, 1.0f);
    // The minimum keeps the strongest storm: 30 % gives 0.7, and a later 20 % (0.8) leaves 0.7.
    // Percentages above 100 give 0, negative ones change nothing.
    attackMultiplier_ = std::min(attackMultiplier_, 1.0f - fraction);
    // A swirl already showing is kept as it is, whatever effect this call names.
    if (visual_) return true;

    engine::GameObject* visual = CreateVisual(effectPrefab, fallbackSkeleton);
    if (visual == nullptr) {
        engine::Log::Error("[张奎] 无法创建风沙：特效预制体和骨骼资源均为空。", this);
        return false;
    }
    visual->SetName(VisualName);
    visual->SetActive(true);
    visual->transform()->SetLocalPosition(engine::Vector3::zero());
    visual->transform()->SetLocalRotation(engine::Quaternion::identity());
    // Stored before the checks below, so that ClearVisual can remove a swirl that fails them and
    // FitVisual can tell it from the unit's parts.
    visual_ = visual;

    auto* skeleton = visual->GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (skeleton == nullptr) {
        engine::Log::Error("[张奎] 风沙预制体上没有骨骼动画组件。", this);
        ClearVisual();
        return false;
    }
    skeleton->gameObject()->SetActive(true);
    skeleton->SetEnabled(true);
    skeleton->Initialize(false);
    if (!skeleton->valid() || !skeleton->HasAnimation(VisualAnimation)) {
        engine::Log::Error("[张奎] 风沙骨骼中缺少 xuanfeng 动画。", this);
        ClearVisual();
        return false;
    }
    // Pose and tracks are reset so that nothing the template was already playing mixes into the
    // loop.
    skeleton->skeleton()->SetToSetupPose();
    skeleton->animationState()->ClearTracks();
    skeleton->animationState()->SetAnimation(0, VisualAnimation, true);
    // Has to come before FitVisual, which measures the skeleton in its current pose.
    skeleton->Update(VISUAL_WARM_UP_SECONDS);
    FitVisual(*skeleton);
    // A zero step updates the skeleton once more after the fit without moving the loop on.
    skeleton->Update(0.0f);
    return true;
}

// Tries the template first and falls back to the skeleton. An empty path goes to the fallback
// silently; only a named template that can't be made logs a warning. Either way the object hangs
// under this unit.
engine::GameObject* SandstormStatus::CreateVisual(const std::string& effectPrefab,
                                                  const std::shared_ptr<const engine::SkeletonData>& fallbackSkeleton) {
    if (!effectPrefab.empty()) {
        if (engine::GameObject* instance = engine::Templates::Instantiate(effectPrefab, transform())) return instance;
        engine::Log::Warning("[张奎] 风沙特效预制体不存在：" + effectPrefab, this);
    }
    if (fallbackSkeleton) {
        if (auto* skeleton = engine::SkeletonAnimation::NewSkeletonAnimationGameObject(fallbackSkeleton, gameObject(),
                                                                                        VisualName)) {
            return skeleton->gameObject();
        }
    }
    return nullptr;
}

void SandstormStatus::FitVisual(engine::SkeletonAnimation& skeleton) const {
    engine::Transform* fitted = skeleton.transform();
    const engine::Rect bounds = skeleton.LocalBounds();
    const float size = std::max(bounds.width, bounds.height);
    // Empty or non-finite bounds skip the scaling and centring, but the swirl still gets its draw
    // order.
    if (size > MIN_SCALE && std::isfinite(size)) {
        const float k = VISUAL_WORLD_SIZE / size;
        const engine::Transform* parent = fitted->parent();
        const engine::Vector3 parentScale = parent != nullptr ? parent->lossyScale() : engine::Vector3::one();
        // Dividing by the parent's world scale keeps the size the same on any unit: art 3 units
        // wide gives k = 0.3, and under a parent scaled by 2 the local scale is 0.15. The absolute
        // value leaves a mirrored parent's sign out of it.
        fitted->SetLocalScale({k / std::max(std::fabs(parentScale.x), MIN_SCALE),
                               k / std::max(std::fabs(parentScale.y), MIN_SCALE), 1.0f});
        const engine::Vector3 centre(bounds.x + bounds.width / 2.0f, bounds.y + bounds.height / 2.0f, 0.0f);
        // Needs the scale set just above: the offset from the swirl's origin to the middle of its
        // art is taken at the final size, then subtracted so that the middle lands on the unit.
        fitted->SetPosition(transform()->position() - fitted->TransformVector(centre));
    }

    const std::optional<DrawOrder> top = TopDrawOrder(*gameObject(), visual_.get() ? visual_->transform() : nullptr);
    skeleton.SetEnabled(true);
    if (top) skeleton.SetSortingLayerName(top->layer);
    // A unit whose top part has order 20 gets its swirl at 30, on that part's layer.
    skeleton.SetSortingOrder(top ? top->order + SORTING_ORDER_ABOVE_UNIT : SORTING_ORDER_WITHOUT_UNIT);
}

void SandstormStatus::ClearVisual() {
    engine::GameObject* visual = visual_.get();
    // Dropped first, so Visual() returns nullptr from here on and a new Apply can make another
    // swirl. Hiding it before Destroy takes it off the screen even if the destruction happens
    // later.
    visual_.Reset();
    if (visual == nullptr) return;
    visual->SetActive(false);
    engine::Object::Destroy(visual);
}

void SandstormStatus::Clear() {
    // Reset before the component goes, so a caller still holding it reads full damage.
    attackMultiplier_ = 1.0f;
    ClearVisual();
    SetEnabled(false);
    engine::Object::Destroy(this);
}

}  // namespace game
