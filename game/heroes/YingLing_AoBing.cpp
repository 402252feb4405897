/*
 * Counts the hero's normal attacks and turns each multiple of AttacksPerDragon into a dragon
 * release. The dash path is taken from the road at the moment of the attack and handed through the
 * pre-delay routine to the spawned dragon. Two flags allow one release at a time: the pending flag
 * covers the wait, the dashing flag covers the run until the dragon's callback clears it.
 */
#include "game/heroes/YingLing_AoBing.h"

#include "game/heroes/AoBingDragon.h"
#include "game/match/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace game {

namespace {

constexpr const char* FALLBACK_DRAGON_NAME = "AoBingDragon";

// Leaves z out and stays squared, so callers compare it with a squared radius.
float PlaneDistanceSqr(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// A deactivated hero's routines end, the wait for the pre-delay with them.
void YingLing_AoBing::OnDisable() {
    YingLing::OnDisable();
    // The ended routine can no longer clear this flag, and a flag left set would block every later
    // release. The dashing flag is left to the dragon's callback.
    isDragonSkillPending_ = false;
}

void YingLing_AoBing::AttackOnce() {
    YingLing::AttackOnce();
    ++attackCount_;
    if (attackCount_ % AttacksPerDragon == 0) TryReleaseDragon();
}

std::vector<engine::Vector3> YingLing_AoBing::BuildDashPath() const {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return {};
    const std::vector<engine::Vector3>& road =
        Faction == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    const engine::Vector3 centre = transform()->position();
    const float radius = GetAttackRadius();
    const float radiusSqr = radius * radius;
    int first = -1;
    int last = -1;
    for (int i = 0; i < static_cast<int>(road.size()); ++i) {
        if (PlaneDistanceSqr(road[static_cast<size_t>(i)], centre) > radiusSqr) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0 || first == last) return {};
    // The end iterator is exclusive, hence the + 1: with points 3, 4 and 7 inside the circle, the
    // path is points 3 to 7, with 5 and 6 included.
    return {road.begin() + first, road.begin() + last + 1};
}

void YingLing_AoBing::TryReleaseDragon() {
    if (isDashing_ || isDragonSkillPending_) return;
    std::vector<engine::Vector3> dashPath = BuildDashPath();
    if (dashPath.empty()) return;
    isDragonSkillPending_ = true;
    BeginSkillAnimation();
    StartRoutine(ReleaseAfterPreDelay(std::move(dashPath)));
}

// A hero picked up during the wait releases nothing.
engine::Routine YingLing_AoBing::ReleaseAfterPreDelay(std::vector<engine::Vector3> dashPath) {
    co_await WaitForSkillPreDelay();
    // Cleared before the placement check, so a hero that was picked up can release again later.
    isDragonSkillPending_ = false;
    if (!IsPlacedOnMap() || dashPath.empty()) co_return;
    // Set before the dragon starts, so that its callback always comes after it.
    isDashing_ = true;
    SpawnDragon(dashPath);
}

void YingLing_AoBing::SpawnDragon(const std::vector<engine::Vector3>& dashPath) {
    AoBingDragon* dragon = nullptr;
    if (!dragonPrefab.empty()) {
        engine::GameObject* object =
            engine::Templates::Instantiate(dragonPrefab, dashPath.front(), engine::Quaternion::identity());
        if (object != nullptr) {
            dragon = object->GetComponent<AoBingDragon>();
            if (dragon == nullptr) engine::Object::Destroy(object);
        }
        // Warns only when a template was named; an empty name goes straight to the bare dragon
        // below.
        if (dragon == nullptr) {
            engine::Log::Warning("[敖丙] 龙的模板 " + std::string(dragonPrefab) + " 不存在或没有 AoBingDragon 组件，改用无外观的龙。",
                                 this);
        }
    }
    if (dragon == nullptr) {
        engine::GameObject* fallback = engine::GameObject::Create(FALLBACK_DRAGON_NAME);
        fallback->transform()->SetPosition(dashPath.front());
        dragon = fallback->AddComponent<AoBingDragon>();
    }
    // The dragon may outlive its hero (merged away mid-dash): it reaches back through a Ref.
    dragon->Play(this, dashPath, dashCount, dragonDashDuration, dragonHeadHitRadius,
                 [hero = engine::Ref<YingLing_AoBing>(this)] {
                     if (YingLing_AoBing* self = hero.get()) self->isDashing_ = false;
                 });
}

}  // namespace game
