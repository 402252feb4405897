#include "game/props/PropEffects.h"

#include "game/heroes/CommonAndHeChengBase.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace game::PropEffects {

namespace {

// Effects draw just above the unit they play on; without a renderer to follow, above the board.
constexpr int ORDER_ABOVE_UNIT = 20;
constexpr int ORDER_WITHOUT_UNIT_RENDERER = 100;
constexpr float MIN_EFFECT_LIFETIME = 0.1f;
constexpr float EFFECT_LINGER_SECONDS = 0.1f;

// A world renderer or a skeleton, the two kinds of drawn components.
struct Drawn {
    engine::Renderer* renderer = nullptr;
    engine::SkeletonComponent* skeleton = nullptr;
    explicit operator bool() const { return renderer != nullptr || skeleton != nullptr; }
};

Drawn FirstDrawn(const engine::GameObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        engine::Component* component = object.ComponentAt(i);
        if (auto* renderer = dynamic_cast<engine::Renderer*>(component)) return {renderer, nullptr};
        if (auto* skeleton = dynamic_cast<engine::SkeletonComponent*>(component)) return {nullptr, skeleton};
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (const Drawn drawn = FirstDrawn(*object.ChildAt(i))) return drawn;
    }
    return {};
}

}  // namespace

bool TryGetDrawOrder(const engine::GameObject& object, std::string& sortingLayer, int& sortingOrder) {
    const Drawn drawn = FirstDrawn(object);
    if (drawn.renderer != nullptr) {
        sortingLayer = drawn.renderer->sortingLayerName();
        sortingOrder = drawn.renderer->sortingOrder();
        return true;
    }
    if (drawn.skeleton != nullptr) {
        sortingLayer = drawn.skeleton->sortingLayerName();
        sortingOrder = drawn.skeleton->sortingOrder();
        return true;
    }
    return false;
}

bool SetDrawOrder(engine::GameObject& object, const std::string& sortingLayer, int sortingOrder) {
    const Drawn drawn = FirstDrawn(object);
    if (drawn.renderer != nullptr) {
        drawn.renderer->SetSortingLayerName(sortingLayer);
        drawn.renderer->SetSortingOrder(sortingOrder);
    } else if (drawn.skeleton != nullptr) {
        drawn.skeleton->SetSortingLayerName(sortingLayer);
        drawn.skeleton->SetSortingOrder(sortingOrder);
    }
    return static_cast<bool>(drawn);
}

void SortAbove(engine::SkeletonAnimation& effect, const engine::GameObject* unit) {
    std::string layer;
    int order = 0;
    if (unit != nullptr && TryGetDrawOrder(*unit, layer, order)) {
        effect.SetSortingLayerName(layer);
        effect.SetSortingOrder(order + ORDER_ABOVE_UNIT);
    } else {
        effect.SetSortingOrder(ORDER_WITHOUT_UNIT_RENDERER);
    }
}

float EffectLifetime(float animationSeconds) {
    return std::max(MIN_EFFECT_LIFETIME, animationSeconds + EFFECT_LINGER_SECONDS);
}

void PlayUnitEffect(const UnitEffect& spec, const CommonAndHeChengBase* unit) {
    if (unit == nullptr || spec.templatePath.empty()) return;
    engine::GameObject* effect = engine::Templates::Instantiate(spec.templatePath, unit->transform()->position(),
                                                                engine::Quaternion::identity());
    if (effect == nullptr) {
        engine::Log::Warning(spec.label + "预制体不存在：" + spec.templatePath);
        return;
    }
    effect->SetName(spec.objectName);
    effect->SetActive(true);
    auto* skeleton = effect->GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (skeleton == nullptr) {
        if (spec.warnWithoutSkeleton) engine::Log::Warning(spec.label + "预制体上没有骨骼动画组件。");
        engine::Object::Destroy(effect);
        return;
    }
    skeleton->gameObject()->SetActive(true);
    skeleton->SetEnabled(true);
    skeleton->Initialize(false);
    if (!skeleton->valid() || !skeleton->HasAnimation(spec.animationName)) {
        engine::Log::Warning(spec.label + "中找不到动画：" + spec.animationName);
        engine::Object::Destroy(effect);
        return;
    }
    skeleton->animationState()->ClearTracks();
    const engine::TrackEntryPtr entry = skeleton->animationState()->SetAnimation(0, spec.animationName, false);
    SortAbove(*skeleton, unit->gameObject());
    engine::Object::Destroy(effect, EffectLifetime(entry != nullptr ? entry->animationDuration() : 0.0f));
}

}  // namespace game::PropEffects
