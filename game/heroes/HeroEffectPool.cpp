#include "game/heroes/HeroEffectPool.h"

#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroEffectTemplates.h"
#include "game/heroes/NeZhaFireWheel.h"
#include "game/heroes/WeaponTemplates.h"

#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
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

}  // namespace

HeroEffectPool* HeroEffectPool::Current() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? &world->Service<HeroEffectPool>() : nullptr;
}

HeroEffectPool::Kind* HeroEffectPool::FindKind(const std::string& templatePath) {
    for (Kind& kind : kinds_) {
        if (kind.templatePath == templatePath) return &kind;
    }
    return nullptr;
}

engine::GameObject* HeroEffectPool::Take(const std::string& templatePath) {
    Kind* kind = FindKind(templatePath);
    if (kind == nullptr) return nullptr;
    while (!kind->idle.empty()) {
        engine::GameObject* object = kind->idle.back().get();
        kind->idle.pop_back();
        if (object != nullptr && !object->IsPendingDestroy()) return object;
    }
    return nullptr;
}

void HeroEffectPool::Keep(const std::string& templatePath, engine::GameObject& object) {
    object.SetActive(false);
    Kind* kind = FindKind(templatePath);
    if (kind == nullptr) {
        kind = &kinds_.emplace_back();
        kind->templatePath = templatePath;
    }
    kind->idle.emplace_back(&object);
}

int HeroEffectPool::IdleCount(const std::string& templatePath) const {
    for (const Kind& kind : kinds_) {
        if (kind.templatePath == templatePath) return static_cast<int>(kind.idle.size());
    }
    return 0;
}

void HeroEffectPool::PrewarmForBattle() {
    for (const char* figure : PLAYED_EFFECT_FIGURES) engine::Assets::Load<engine::SkeletonData>(figure);
    NeZhaFireWheel::Prewarm(HeavenlyHostTemplates::FireWheel, PREWARMED_FIRE_WHEELS);
}

}  // namespace game
