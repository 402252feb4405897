// Monster: knock-back by a road distance, push-back by road cells, and the road geometry they use.

#include "game/enemies/Monster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using engine::Vector3;
using Road = std::vector<Vector3>;

// Segments this short (or squared this short) count as none: two vertices on one spot.
constexpr float DEGENERATE_SEGMENT = 1e-6f;
// Keeps the reverse path from repeating the vertex it starts on or lands on.
constexpr float REVERSE_PATH_MARGIN = 0.0001f;
// A push-back never snaps: even a tiny one takes this long.
constexpr float MIN_PUSH_BACK_SECONDS = 0.12f;
// Floor for the divisor of a push-back's duration: with a speed of 0, half a unit takes 50 seconds
// instead of dividing by zero.
constexpr float MIN_PUSH_BACK_SPEED = 0.01f;

struct RoadProjection {
    int segment = -1;        // start vertex of the winning segment; -1 without a usable segment
    float progress = 0.0f;   // road distance from vertex 0 to the projected point
};

// The point of the road nearest to `position`, over the segments that `usable` accepts; the
// first segment wins a tie.
template <class Usable>
RoadProjection ProjectOntoRoad(const Road& path, const Vector3& position, Usable usable) {
    RoadProjection best;
    float bestDistance = 0.0f;
    // A negative best.segment marks that no candidate was found yet, so the starting bestDistance
    // is never compared. A road of fewer than two vertices leaves segment at -1 and progress at 0.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Vector3& a = path[i];
        const Vector3 ab = path[i + 1] - a;
        const float lengthSquared = Vector3::Dot(ab, ab);
        // The filter must reject zero-length segments, as the next step divides by lengthSquared.
        if (!usable(lengthSquared)) continue;
        // The clamp keeps the point on the segment: from (0,0) to (2,0), a position at (3,1) gives
        // 6 / 4 = 1.5, which becomes 1, the segment's end.
        const float t = std::clamp(Vector3::Dot(position - a, ab) / lengthSquared, 0.0f, 1.0f);
        const Vector3 q = a + ab * t;
        const float distance = (position - q).SqrMagnitude();
        if (best.segment < 0 || distance < bestDistance) {
            best.segment = static_cast<int>(i);
            best.progress = Monster::GetPathDistance(path, static_cast<int>(i)) + (q - a).Magnitude();
            bestDistance = distance;
        }
    }
    if (best.segment < 0) best.progress = 0.0f;
    return best;
}

// Compares the squared length, so segments up to about 0.001 long are skipped. ReversePathProgress
// compares the length itself and skips only those up to 0.000001.
RoadProjection RoadProgress(const Road& path, const Vector3& position) {
    return ProjectOntoRoad(path, position,
                           [](float lengthSquared) { return lengthSquared > DEGENERATE_SEGMENT; });
}

RoadProjection ReversePathProgress(const Road& path, const Vector3& position) {
    return ProjectOntoRoad(path, position,
                           [](float lengthSquared) { return std::sqrt(lengthSquared) > DEGENERATE_SEGMENT; });
}

}  // namespace

// -- road geometry --

float Monster::GetPathDistance(const Road& path, int endIndex) {
    float distance = 0.0f;
    // The size is made signed before the subtraction, so an empty road gives -1 and a sum of 0; an
    // endIndex past the end yields the whole road's length.
    const int last = std::min(endIndex, static_cast<int>(path.size()) - 1);
    for (int i = 0; i < last; ++i) {
        const size_t index = static_cast<size_t>(i);
        distance += Vector3::Distance(path[index], path[index + 1]);
    }
    return distance;
}

Vector3 Monster::GetPositionAtPathDistance(const Road& path, float distance) {
    if (path.empty()) return Vector3::zero();
    float remaining = distance;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const float length = Vector3::Distance(path[i], path[i + 1]);
        if (length <= DEGENERATE_SEGMENT) continue;
        if (length >= remaining) return Vector3::LerpUnclamped(path[i], path[i + 1], remaining / length);
        remaining -= length;
    }
    return path.back();
}

Vector3 Monster::GetPositionBehindPathByDistance(const Road& path, const Vector3& position, float distance) {
    const float progress = RoadProgress(path, position).progress;
    return GetPositionAtPathDistance(path, std::max(0.0f, progress - distance));
}

// Collects the corners that Knockback's path tween passes, so the monster goes back along the road
// and not straight across a bend. With vertices at 0, 1, 2 and 3, a position at 2.5 and distance 2
// give 2.5, 2, 1, 0.5.
Road Monster::GetReversePathPoints(const Road& path, const Vector3& position, float distance,
                                   const Vector3& targetPosition) {
    Road points{position};
    const RoadProjection projection = ReversePathProgress(path, position);
    const float progress = projection.progress;
    const float lowest = std::max(0.0f, progress - distance) + REVERSE_PATH_MARGIN;
    for (int k = projection.segment; k >= 0; --k) {
        const float vertexDistance = GetPathDistance(path, k);
        if (lowest < vertexDistance && vertexDistance < progress - REVERSE_PATH_MARGIN) {
            points.push_back(path[static_cast<size_t>(k)]);
        }
    }
    // A target within about 0.001 of the last point is left out, so the result can be the starting
    // position alone.
    if ((targetPosition - points.back()).SqrMagnitude() > DEGENERATE_SEGMENT) points.push_back(targetPosition);
    return points;
}

Vector3 Monster::GetPositionBehindPath(const Road& path, int startIndex, float cellCount) {
    if (path.empty()) return Vector3::zero();
    int index = std::clamp(startIndex, 0, static_cast<int>(path.size()) - 1);
    float remaining = cellCount;
    // Stops with at most one cell left for the interpolation below. From vertex 5, a count of 2.5
    // steps to vertex 3 with 0.5 left and lands midway to vertex 2; a count of 2 stops at vertex 4
    // with 1 left and lands on vertex 3.
    while (remaining > 1.0f && index > 0) {
        --index;
        remaining -= 1.0f;
    }
    if (index <= 0) return path.front();
    const size_t i = static_cast<size_t>(index);
    return Vector3::LerpUnclamped(path[i], path[i - 1], remaining);
}

int Monster::FindNearestPathIndex(const Road& path, const Vector3& position) {
    int nearest = -1;
    float nearestDistance = 0.0f;
    for (size_t i = 0; i < path.size(); ++i) {
        const float distance = (path[i] - position).SqrMagnitude();
        if (nearest < 0 || distance < nearestDistance) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

// -- displacement --

bool Monster::CanBeDisplaced() const {
    // Callers dereference SideRoad() right after this check. A running displacement refuses a new
    // one instead of being replaced, while a stunned monster can still be moved.
    return !isDead_ && !immuneToKnockback_ && !IsBeingPushedBack() && SideRoad() != nullptr;
}

void Monster::StopDisplacement() {
    // The routine is stopped before its tween is killed, so nothing is left waiting on the tween
    // that could go on to restart the walk.
    StopRoutine(pushBackCoroutine_);
    pushBackCoroutine_ = engine::RoutineHandle();
    if (displacementTween_.IsActive()) displacementTween_.Kill(false);
    displacementTween_ = engine::Tween();
}

void Monster::Knockback(float distance, float duration) {
    // The negated comparisons also refuse NaN.
    if (!(duration > 0.0f) || !(distance > 0.0f) || !CanBeDisplaced()) return;
    const Road& road = *SideRoad();
    if (road.size() < 2) return;

    // The walk has to end first, or its sequence and the knock-back tween would both move the
    // transform.
    StopMoving();
    const Vector3 position = transform()->position();
    const Vector3 target = GetPositionBehindPathByDistance(road, position, distance);
    Road reversePath = GetReversePathPoints(road, position, distance, target);
    pushBackCoroutine_ = StartRoutine(KnockbackRoutine(std::move(reversePath), duration));
}

engine::Routine Monster::KnockbackRoutine(Road reversePath, float duration) {
    displacementTween_ = engine::Tween::Path(transform(), std::move(reversePath), duration)
                             .SetEase(engine::Ease::Linear)
                             .SetLink(gameObject());
    co_await engine::WaitForCompletion(displacementTween_);
    displacementTween_ = engine::Tween();
    RefreshCurrentGridCell();
    // Emptied before the walk restarts: near the last vertex StartRoadWalk goes through
    // ReachRoadEnd to StopDisplacement, which stops the routine this handle names, and that would
    // be this one.
    pushBackCoroutine_ = engine::RoutineHandle();
    if (!isDead_ && !useCustomMovement_) StartRoadWalk();
}

void Monster::PushBackAlongPath(float cellCount, bool resumeAfterPush, float knockbackMoveSpeed,
                                float resumeDelay) {
    StartPushBack(cellCount, resumeAfterPush, knockbackMoveSpeed, resumeDelay, 0.0f);
}

void Monster::PushBackAndStunAlongPath(float cellCount, float stunDuration, bool resumeAfterPush,
                                       float knockbackMoveSpeed, float resumeDelay) {
    // Handled before StartPushBack, whose CanBeDisplaced check would refuse an immune monster and
    // lose the stun with the push.
    if (immuneToKnockback_) {
        AddStunLayer(stunDuration);
        return;
    }
    StartPushBack(cellCount, resumeAfterPush, knockbackMoveSpeed, resumeDelay, stunDuration);
}

void Monster::StartPushBack(float cellCount, bool resumeAfterPush, float knockbackMoveSpeed, float resumeDelay,
                            float stunAfterPushDuration) {
    if (!(cellCount > 0.0f) || !CanBeDisplaced()) return;
    const Road& road = *SideRoad();
    if (road.empty()) return;

    // The count starts at the nearest vertex, not at the monster's exact position.
    const int startIndex = FindNearestPathIndex(road, transform()->position());
    StopMoving();
    const Vector3 target = GetPositionBehindPath(road, startIndex, cellCount);
    pushBackCoroutine_ = StartRoutine(
        PushBackRoutine(target, knockbackMoveSpeed, resumeAfterPush, resumeDelay, stunAfterPushDuration));
}

engine::Routine Monster::PushBackRoutine(Vector3 targetPosition, float knockbackMoveSpeed, bool resumeAfterPush,
                                         float resumeDelay, float stunAfterPushDuration) {
    // The speed multiplier does not apply: slows hold the walk, not the push.
    const float speed = knockbackMoveSpeed > 0.0f ? knockbackMoveSpeed : moveSpeed_;
    const float distance = Vector3::Distance(transform()->position(), targetPosition);
    // Three units at speed 2 take 1.5 seconds; 0.1 units would take 0.05 and are raised to 0.12.
    const float duration = std::max(MIN_PUSH_BACK_SECONDS, distance / std::max(speed, MIN_PUSH_BACK_SPEED));
    // One straight move to the target, unlike Knockback's path through the road's vertices.
    displacementTween_ = engine::Tween::Move(transform(), targetPosition, duration)
                             .SetEase(engine::Ease::OutQuad)
                             .SetLink(gameObject());
    co_await engine::WaitForCompletion(displacementTween_);
    displacementTween_ = engine::Tween();
    RefreshCurrentGridCell();

    // Without a resume the monster stands where it landed until something restarts its walk, and
    // the stun is not applied either.
    if (!resumeAfterPush) {
        pushBackCoroutine_ = engine::RoutineHandle();
        co_return;
    }
    // The handle stays set through the delay, so IsBeingPushedBack holds and both
    // ResumePathMovement and new displacements are refused.
    if (resumeDelay > 0.0f) co_await engine::WaitSeconds(resumeDelay);
    if (!isDead_) {
        if (!useCustomMovement_) StartRoadWalk();
        // Comes after StartRoadWalk because a stun pauses only a walk that already exists; a walk
        // started later would run despite it. The check for 0 matters, since a layer without a
        // duration gets no timer.
        if (stunAfterPushDuration > 0.0f) AddStunLayer(stunAfterPushDuration);
    }
    pushBackCoroutine_ = engine::RoutineHandle();
}

}  // namespace game
