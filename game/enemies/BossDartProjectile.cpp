/*
 * Flies darts at a soldier and reuses their objects between flights. Launch takes an idle object
 * or instantiates the template, then sets target, speed and callback; Update steers the dart until
 * it arrives or the target is gone. EndFlight then passes the object to DestroyOrKeep with two
 * hooks: AcceptIdle tells whether it can be kept, and KeepIdle strips it and lists it in the
 * world's IdleDarts. The BossDartProjectile itself is not reused: KeepIdle destroys it and
 * TakeIdle adds a new one, so only the animation name is carried over.
 */
#include "game/enemies/BossDartProjectile.h"

#include "game/enemies/BossProjectileFlight.h"
#include "game/heroes/CommonCharacter.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace game {

namespace {

constexpr float MIN_SPEED = 0.01f;
constexpr size_t IDLE_ROOM = 8;   // darts in flight at once in a busy match

// The world's darts whose flights ended, each with what its template gave its BossDartProjectile.
struct IdleDarts : engine::WorldService {
    struct Entry {
        engine::Ref<engine::GameObject> object;
        // Saved here because the component that held it is destroyed while the object waits.
        std::string flightAnimationName;
    };
    IdleDarts() { entries.reserve(IDLE_ROOM); }
    std::vector<Entry> entries;
};

}  // namespace

BossDartProjectile* BossDartProjectile::Launch(const engine::Vector3& start, CommonCharacter* target,
                                               float projectileSpeed, std::function<void()> onHit) {
    if (target == nullptr) return nullptr;
    if (!engine::Templates::Exists(TemplatePath)) {
        engine::Log::Error(std::string("[陈桐] 找不到飞镖预制体：Resources/") + TemplatePath);
        return nullptr;
    }
    engine::GameObject* instance = TakeIdle(start);
    if (instance == nullptr) instance = engine::Templates::Instantiate(TemplatePath, start, engine::Quaternion::identity());
    if (instance == nullptr) return nullptr;
    auto* dart = instance->GetComponent<BossDartProjectile>();
    if (dart == nullptr) {
        engine::Log::Error("[陈桐] 飞镖预制体缺少 BossDartProjectile。");
        engine::Object::Destroy(instance);
        return nullptr;
    }
    dart->target = target->transform();
    // A zero or negative speed becomes 0.01, so the dart still closes in on its target and the
    // flight can end.
    dart->speed = std::max(MIN_SPEED, projectileSpeed);
    dart->onHit = std::move(onHit);
    dart->PlayFlightAnimation();
    return dart;
}

void BossDartProjectile::Prewarm(int count) {
    engine::World* world = engine::World::Current();
    if (world == nullptr || !engine::Templates::Exists(TemplatePath)) return;
    const IdleDarts& idle = world->Service<IdleDarts>();
    // Entries whose object is gone stay listed until TakeIdle drops them, so only live ones count.
    // With three entries, one of them dead, Prewarm(4) starts at 2 and makes two more.
    const auto waiting = [&idle] {
        return static_cast<int>(std::count_if(idle.entries.begin(), idle.entries.end(),
                                               [](const IdleDarts::Entry& entry) { return static_cast<bool>(entry.object); }));
    };
    for (int made = waiting(); made < count; ++made) {
        engine::GameObject* instance = engine::Templates::Instantiate(TemplatePath, engine::Vector3::zero(),
                                                                      engine::Quaternion::identity());
        if (instance == nullptr) return;
        // The same test that a finished flight has to pass. Further copies of the template would
        // be refused like this one, so the first refusal ends the loop.
        if (!AcceptIdle(*instance, *instance)) {
            engine::Object::DestroyImmediate(instance);
            return;
        }
        // KeepIdle leaves the active flag alone, so it is cleared here; TakeIdle sets it again.
        instance->SetActive(false);
        KeepIdle(*instance, *instance);
    }
}

engine::GameObject* BossDartProjectile::TakeIdle(const engine::Vector3& start) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    IdleDarts& idle = world->Service<IdleDarts>();
    while (!idle.entries.empty()) {
        IdleDarts::Entry entry = std::move(idle.entries.back());
        idle.entries.pop_back();
        engine::GameObject* object = entry.object.get();
        // Dead entries are already off the list at this point, so skipping one also cleans it up,
        // and the loop ends when the list is empty.
        if (object == nullptr || object->IsPendingDestroy()) continue;
        engine::Transform* transform = object->transform();
        transform->SetPosition(start);
        transform->SetRotation(engine::Quaternion::identity());
        if (auto* figure = object->GetComponentInChildren<engine::SkeletonAnimation>(true)) figure->Restart();
        object->SetActive(true);
        // KeepIdle destroyed the previous component, so Launch's GetComponent finds this one, with
        // arrived_ false and no target or callback from an earlier flight.
        auto* dart = object->AddComponent<BossDartProjectile>();
        dart->flightAnimationName = std::move(entry.flightAnimationName);
        return object;
    }
    return nullptr;
}

void BossDartProjectile::EndFlight() {
    static constexpr engine::KeepHooks HOOKS{&BossDartProjectile::AcceptIdle, &BossDartProjectile::KeepIdle};
    engine::GameObject* object = gameObject();
    // The object keeps itself: the darts outlive whoever launched them.
    engine::Object::DestroyOrKeep(object, object, HOOKS);
}

bool BossDartProjectile::AcceptIdle(engine::GameObject& object, engine::Object&) {
    // Only a dart as the template made it: at the scene's root, unscaled, with its one BossDartProjectile.
    if (object.transform()->parent() != nullptr || engine::World::Current() == nullptr) return false;
    // The comparison is exact because TakeIdle resets position and rotation but not scale: a dart
    // scaled to 1.1 on one axis would carry that into its next flight.
    const engine::Vector3 scale = object.transform()->localScale();
    if (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f) return false;
    // KeepIdle destroys only the component that GetComponent returns, so a second one would
    // survive into the next flight.
    int darts = 0;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (engine::ComponentCast<BossDartProjectile>(object.ComponentAt(i)) != nullptr) ++darts;
    }
    return darts == 1;
}

// Relies on AcceptIdle having passed: the component and the current world are used without a test.
void BossDartProjectile::KeepIdle(engine::GameObject& object, engine::Object&) {
    BossDartProjectile* dart = object.GetComponent<BossDartProjectile>();
    IdleDarts::Entry entry;
    entry.flightAnimationName = std::move(dart->flightAnimationName);
    // The dart ends as a destroyed one does; the next flight gets a new one.
    engine::Object::DestroyImmediate(dart);
    // Whoever held the dart or its object sees them gone.
    object.TakeNewIdentity();
    for (size_t i = 0; i < object.ComponentCount(); ++i) object.ComponentAt(i)->TakeNewIdentity();
    entry.object = &object;
    engine::World::Current()->Service<IdleDarts>().entries.push_back(std::move(entry));
}

void BossDartProjectile::PlayFlightAnimation() {
    if (!skeletonAnimation) skeletonAnimation = GetComponentInChildren<engine::SkeletonAnimation>(true);
    engine::SkeletonAnimation* animation = skeletonAnimation.get();
    if (animation == nullptr) return;
    animation->Initialize(false);
    if (animation->valid() && animation->HasAnimation(flightAnimationName)) {
        animation->animationState()->SetAnimation(0, flightAnimationName, true);
    }
}

void BossDartProjectile::Update() {
    // The object stays pending until the end of the frame, so this keeps another update from
    // running the hit or ending the flight a second time.
    if (arrived_) return;
    const engine::Transform* aimAt = target.get();
    // A soldier destroyed, sold or merged away takes the hit with it.
    if (aimAt == nullptr || aimAt->gameObject()->IsPendingDestroy()) {
        arrived_ = true;
        EndFlight();
        return;
    }
    engine::Transform& self = *transform();
    // The aim is taken anew each frame, so the dart follows a soldier that moves.
    const engine::Vector3 aim = BossProjectileFlight::AimPoint(self, aimAt->position());
    BossProjectileFlight::Face(self, aim);
    if (!BossProjectileFlight::Advance(self, aim, speed)) return;
    arrived_ = true;
    // The callback is moved out and the member cleared before the call, so code that reaches this
    // dart from inside it finds onHit empty and cannot replace the function while it runs.
    const std::function<void()> hit = std::move(onHit);
    onHit = nullptr;
    if (hit) hit();
    // Tested after the callback, so the level that counts is the one the callback left.
    if (CommonCharacter* soldier = downgradeOnHit.get(); soldier != nullptr && soldier->level > 1) soldier->Downgrade();
    EndFlight();
}

}  // namespace game
