/*
 * Flies an arrow on one coroutine and recycles its objects through the effect pool. Launch sets
 * target, damage and start, then Fly moves the arrow each frame until the hit, after which a
 * living bow takes it back or EndAsShell ends it. FromShell and MadeFrom record the template in
 * prefab_; without that record EndAsShell destroys the objects instead of keeping them.
 * AcceptShell and KeepShell do the keeping later, at the end of the frame.
 */
#include "game/heroes/Arrow.h"

#include "game/enemies/Monster.h"
#include "game/heroes/Gong.h"
#include "game/heroes/HeroEffectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Steps shorter than this keep the arrow's heading.
constexpr float MIN_HEADING_STEP_SQR = 0.0001f;

}  // namespace

void Arrow::Launch(Monster* target, int attackDamage, const engine::Vector3& startPosition) {
    targetMonster_ = target;
    damage_ = attackDamage;
    transform()->SetPosition(startPosition);
    // A flight still running is stopped first, or two coroutines would move the same arrow and
    // both deal damage. The position is set before Fly starts because Fly takes its start point
    // from the transform.
    if (flyCoroutine_.IsRunning()) StopRoutine(flyCoroutine_);
    flyCoroutine_ = StartRoutine(Fly());
}

// One step per frame. The target is followed while it lives; the damage lands on the step after
// the arrow reached it, so one frame after flightDuration.
engine::Routine Arrow::Fly() {
    const engine::Vector3 start = transform()->position();
    float elapsed = 0.0f;
    // With no target the curve ends where it starts, so the arrow only rises and falls: halfway it
    // stands 0.5 * arcHeight above the start.
    engine::Vector3 lastTargetPosition = targetMonster_ ? targetMonster_->transform()->position() : start;
    while (true) {
        // Tested before the step: at a flightDuration of 0.4 and frames of 0.2, two steps give t =
        // 0.5 and 1, and the third pass lands the hit. A duration of 0 or less hits on the first
        // pass, without a move.
        if (elapsed >= flightDuration) {
            if (Monster* target = targetMonster_.get()) target->TakeDamage(damage_);
            Gong* bow = bow_.get();
            if (bow != nullptr && !bow->IsPendingDestroy() && !IsPendingDestroy()) {
                bow->TakeBackArrow(this);
            } else {
                EndAsShell();
            }
            co_return;
        }
        elapsed += engine::Time::deltaTime();
        const float t = flightDuration > 0.0f ? std::clamp(elapsed / flightDuration, 0.0f, 1.0f) : 1.0f;
        // Once the target is gone, the last position seen stays the end point, so the flight
        // finishes without damage.
        if (const Monster* target = targetMonster_.get()) lastTargetPosition = target->transform()->position();

        // The control point is rebuilt each frame because the midpoint shifts with the target; the
        // start stays fixed. The three weights below add up to 1, and at t = 1 only the target's
        // position counts.
        const engine::Vector3 control = (start + lastTargetPosition) * 0.5f + engine::Vector3::up() * arcHeight;
        const float u = 1.0f - t;
        const engine::Vector3 next = start * (u * u) + control * (2.0f * u * t) + lastTargetPosition * (t * t);
        const engine::Vector3 step = next - transform()->position();
        transform()->SetPosition(next);
        if (step.SqrMagnitude() > MIN_HEADING_STEP_SQR) {
            const float heading = std::atan2(step.y, step.x) * engine::Mathf::Rad2Deg;
            transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, heading));
        }
        co_await engine::NextFrame();
    }
}

Arrow* Arrow::FromShell(std::string_view prefab, const engine::Vector3& start) {
    HeroEffectPool* pool = HeroEffectPool::Current();
    if (pool == nullptr || prefab.empty()) return nullptr;
    engine::GameObject* shell = pool->Take(prefab);
    if (shell == nullptr) return nullptr;
    // The shell is placed, turned back and given its Arrow before it is activated, so it never
    // shows at its old place.
    shell->TakeNewIdentities();
    shell->transform()->SetPosition(start);
    shell->transform()->SetRotation(engine::Quaternion::identity());
    auto* arrow = shell->AddComponent<Arrow>();
    // Points at the pool's key rather than the caller's text, which may be gone when the arrow
    // ends.
    arrow->prefab_ = &pool->TemplateKey(prefab);
    shell->SetActive(true);
    return arrow;
}

void Arrow::MadeFrom(std::string_view prefab) {
    HeroEffectPool* pool = HeroEffectPool::Current();
    prefab_ = pool != nullptr && !prefab.empty() ? &pool->TemplateKey(prefab) : nullptr;
}

void Arrow::PrewarmShells(const std::string& prefab, int count) {
    HeroEffectPool* pool = HeroEffectPool::Current();
    if (pool == nullptr || prefab.empty() || !engine::Templates::Exists(prefab)) return;
    while (pool->IdleCount(prefab) < count) {
        engine::GameObject* object = engine::Templates::Instantiate(prefab);
        Arrow* arrow = object != nullptr ? object->GetComponent<Arrow>() : nullptr;
        // A template without an Arrow must end the loop here, since it would never raise the idle
        // count.
        if (arrow == nullptr) {
            if (object != nullptr) engine::Object::DestroyImmediate(object);
            return;
        }
        engine::Object::DestroyImmediate(arrow);
        pool->Keep(prefab, *object);
    }
}

void Arrow::EndAsShell() {
    static constexpr engine::KeepHooks HOOKS{&Arrow::AcceptShell, &Arrow::KeepShell};
    if (prefab_ == nullptr || HeroEffectPool::Current() == nullptr) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // Ends as a destroy of the objects would; at the end of the frame they are kept instead.
    engine::Object::DestroyOrKeep(gameObject(), gameObject(), HOOKS);
}

bool Arrow::AcceptShell(engine::GameObject& object, engine::Object&) {
    // Asked again because the pool may have gone since EndAsShell. The first Arrow found decides;
    // an object without one is refused.
    if (HeroEffectPool::Current() == nullptr) return false;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* arrow = dynamic_cast<const Arrow*>(object.ComponentAt(i))) return arrow->prefab_ != nullptr;
    }
    return false;
}

void Arrow::KeepShell(engine::GameObject& object, engine::Object&) {
    Arrow* arrow = object.GetComponent<Arrow>();
    // Read before the Arrow is destroyed along with its field. The missing null checks rest on
    // AcceptShell, which tests the Arrow, its key and the pool.
    const std::string* prefab = arrow->prefab_;
    // The Arrow ends as a destroyed one does; the shell's next flight gets a new one.
    engine::Object::DestroyImmediate(arrow);
    HeroEffectPool::Current()->Keep(*prefab, object);
}

}  // namespace game
