#include "game/props/PropEffects.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/HeroEffectPool.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <memory>
#include <vector>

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

// The effects that are playing, kept in the hero effect pool once they have played and taken
// again by the next effect of the same template, instead of destroyed and made anew. One per
// world. A copy leaves at the end of the frame its lifetime runs out, as a delayed destroy would,
// and then looks destroyed to everyone who held it; a copy gone with its scene is skipped.
class UnitEffectPool : public engine::WorldService {
public:
    static UnitEffectPool* Current() {
        engine::World* world = engine::World::Current();
        return world != nullptr ? &world->Service<UnitEffectPool>() : nullptr;
    }

    struct Kind {
        std::string templatePath;
        std::string setupLayer;   // the layer of a new copy's figure
    };

    // A kept copy of the template at the position, inactive, with a new identity; nullptr when
    // none waits.
    engine::GameObject* Take(std::string_view templatePath, const engine::Vector3& position) {
        HeroEffectPool* kept = HeroEffectPool::Current();
        engine::GameObject* effect = kept != nullptr ? kept->Take(templatePath) : nullptr;
        if (effect == nullptr) return nullptr;
        effect->TakeNewIdentities();
        effect->transform()->SetPosition(position);
        effect->transform()->SetRotation(engine::Quaternion::identity());
        return effect;
    }

    // The template's kind; the first call, on a new copy's figure, notes the template's layer.
    Kind& KindOf(std::string_view templatePath, const engine::SkeletonAnimation& newCopy) {
        if (Kind* kind = FindKind(templatePath)) return *kind;
        Kind& made = *kinds_.emplace_back(std::make_unique<Kind>());
        made.templatePath = templatePath;
        made.setupLayer = newCopy.sortingLayerName();
        return made;
    }

    // Keeps the playing copy once `lifetime` seconds of scaled time have passed.
    void KeepWhenPlayed(engine::GameObject& effect, Kind& kind, float lifetime) {
        if (endOfFrameHook_ < 0) {
            endOfFrameHook_ = engine::World::Current()->AddStageHook(engine::FrameStage::EndOfFrame,
                                                                     [this] { KeepPlayedEffects(); });
        }
        playing_.push_back({engine::Ref<engine::GameObject>(&effect), engine::Time::timeAsDouble() + lifetime, &kind});
    }

    // The name and its suffix in one string, held until the next call.
    const std::string& JoinedName(std::string_view name, std::string_view suffix) {
        joinedName_.assign(name).append(suffix);
        return joinedName_;
    }

private:
    struct Playing {
        engine::Ref<engine::GameObject> effect;
        double dueTime = 0.0;
        Kind* kind = nullptr;
    };

    Kind* FindKind(std::string_view templatePath) {
        for (const auto& kind : kinds_) {
            if (kind->templatePath == templatePath) return kind.get();
        }
        return nullptr;
    }
    // The same clock and margin as a delayed destroy.
    void KeepPlayedEffects() {
        const double now = engine::Time::timeAsDouble();
        for (size_t i = 0; i < playing_.size();) {
            Playing& entry = playing_[i];
            engine::GameObject* effect = entry.effect.get();
            if (effect != nullptr && !effect->IsPendingDestroy() && now + 1e-7 < entry.dueTime) {
                ++i;
                continue;
            }
            if (effect != nullptr && !effect->IsPendingDestroy()) Keep(*effect, *entry.kind);
            playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    void Keep(engine::GameObject& effect, const Kind& kind) {
        effect.SetActive(false);
        effect.TakeNewIdentities();   // before the pool takes its Ref
        if (HeroEffectPool* kept = HeroEffectPool::Current()) kept->Keep(kind.templatePath, effect);
    }

    std::vector<std::unique_ptr<Kind>> kinds_;
    std::vector<Playing> playing_;
    std::string joinedName_;
    int endOfFrameHook_ = -1;
};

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
    UnitEffectPool* pool = UnitEffectPool::Current();
    engine::GameObject* effect = pool != nullptr ? pool->Take(spec.templatePath, unit->transform()->position()) : nullptr;
    const bool kept = effect != nullptr;
    if (!kept) {
        effect = engine::Templates::Instantiate(spec.templatePath, unit->transform()->position(),
                                                engine::Quaternion::identity());
    }
    if (effect == nullptr) {
        engine::Log::Warning(std::string(spec.label) + "预制体不存在：" + std::string(spec.templatePath));
        return;
    }
    if (pool != nullptr) {
        effect->SetName(pool->JoinedName(spec.objectName, spec.objectNameSuffix));
    } else {
        effect->SetName(std::string(spec.objectName) + std::string(spec.objectNameSuffix));
    }
    effect->SetActive(true);
    auto* skeleton = effect->GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (skeleton == nullptr) {
        if (spec.warnWithoutSkeleton) engine::Log::Warning(std::string(spec.label) + "预制体上没有骨骼动画组件。");
        engine::Object::Destroy(effect);
        return;
    }
    skeleton->gameObject()->SetActive(true);
    skeleton->SetEnabled(true);
    skeleton->Initialize(false);
    const std::string animationName(spec.animationName);
    if (!skeleton->valid() || !skeleton->HasAnimation(animationName)) {
        engine::Log::Warning(std::string(spec.label) + "中找不到动画：" + animationName);
        engine::Object::Destroy(effect);
        return;
    }
    UnitEffectPool::Kind* kind = pool != nullptr ? &pool->KindOf(spec.templatePath, *skeleton) : nullptr;
    if (kept) {
        // Back to what a new copy holds: the template's layer, the setup pose.
        skeleton->SetSortingLayerName(kind->setupLayer);
        skeleton->Restart();
    }
    skeleton->animationState()->ClearTracks();
    const engine::TrackEntryPtr entry = skeleton->animationState()->SetAnimation(0, animationName, false);
    SortAbove(*skeleton, unit->gameObject());
    const float lifetime = EffectLifetime(entry != nullptr ? entry->animationDuration() : 0.0f);
    if (kind != nullptr && effect->transform()->parent() == nullptr) {
        pool->KeepWhenPlayed(*effect, *kind, lifetime);
    } else {
        engine::Object::Destroy(effect, lifetime);
    }
}

}  // namespace game::PropEffects
