#include "game/heroes/HeroEffectPool.h"

#include "game/heroes/Arrow.h"
#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroEffectTemplates.h"
#include "game/heroes/NeZhaFireWheel.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/heroes/WeaponTemplates.h"

#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"


namespace game {

namespace {

// The figures of the effects released in play; each effect template draws the figure of its own path.
constexpr const char* PLAYED_EFFECT_FIGURES[] = {
    HeroEffectTemplates::AoBingDragon,          HeroEffectTemplates::NuWaProjectile,
    HeroEffectTemplates::ShenGongBaoBlackWind,  HeroEffectTemplates::DiamondBracelet,
    HeroEffectTemplates::DiamondBraceletHit,    HeavenlyHostTemplates::SwordQi,
    HeavenlyHostTemplates::HuaHuDiaoBeast,      HeavenlyHostTemplates::HuaHuDiaoBite,
    HeavenlyHostTemplates::FireWheel,           WeaponTemplates::DoubleMacesProjectile,
    WeaponTemplates::ExquisitePagodaStunZone,   WeaponTemplates::FangTianDragon,
    WeaponTemplates::QingYunSwordQi,            WeaponTemplates::ThreePointedBurn,
    WeaponTemplates::WindThunderShockwave,
};
// Fire wheels made ahead: a hero casts one at a time, and the flight ends before the next cast.
constexpr int PREWARMED_FIRE_WHEELS = 1;
// Arrows made ahead, shared by every bow: a bow has one or two in the air, and a side seldom has
// more than a dozen bows shooting at once.
constexpr int PREWARMED_ARROWS = 16;

}  // namespace

HeroEffectPool* HeroEffectPool::Current() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? &world->Service<HeroEffectPool>() : nullptr;
}

HeroEffectPool::Kind* HeroEffectPool::FindKind(std::string_view templatePath) {
    for (const auto& kind : kinds_) {
        if (kind->templatePath == templatePath) return kind.get();
    }
    return nullptr;
}

HeroEffectPool::Kind& HeroEffectPool::KindOf(std::string_view templatePath) {
    if (Kind* kind = FindKind(templatePath)) return *kind;
    Kind& made = *kinds_.emplace_back(std::make_unique<Kind>());
    made.templatePath = templatePath;
    return made;
}

const std::string& HeroEffectPool::TemplateKey(std::string_view templatePath) {
    return KindOf(templatePath).templatePath;
}

engine::GameObject* HeroEffectPool::Take(std::string_view templatePath) {
    Kind* kind = FindKind(templatePath);
    if (kind == nullptr) return nullptr;
    while (!kind->idle.empty()) {
        engine::GameObject* object = kind->idle.back().get();
        kind->idle.pop_back();
        if (object != nullptr && !object->IsPendingDestroy()) return object;
    }
    return nullptr;
}

void HeroEffectPool::Keep(std::string_view templatePath, engine::GameObject& object) {
    object.SetActive(false);
    KindOf(templatePath).idle.emplace_back(&object);
}

int HeroEffectPool::IdleCount(std::string_view templatePath) const {
    for (const auto& kind : kinds_) {
        if (kind->templatePath != templatePath) continue;
        int live = 0;
        for (const auto& object : kind->idle) live += object && !object->IsPendingDestroy() ? 1 : 0;
        return live;
    }
    return 0;
}

void HeroEffectPool::PrewarmForBattle() {
    // Copies kept in an earlier battle went with its scene.
    if (HeroEffectPool* pool = Current()) {
        for (const auto& kind : pool->kinds_) {
            std::erase_if(kind->idle, [](const engine::Ref<engine::GameObject>& object) {
                return !object || object->IsPendingDestroy();
            });
        }
    }
    for (const char* figure : PLAYED_EFFECT_FIGURES) engine::Assets::Load<engine::SkeletonData>(figure);
    NeZhaFireWheel::Prewarm(HeavenlyHostTemplates::FireWheel, PREWARMED_FIRE_WHEELS);
    Arrow::PrewarmShells(SoldierTemplates::ArrowProjectile, PREWARMED_ARROWS);
}

}  // namespace game
