#include "game/heroes/HeroEffectPool.h"

#include "engine/core/GameObject.h"

namespace game {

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

}  // namespace game
