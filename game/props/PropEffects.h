#pragma once
// The one-shot effects props show: an effect template made over a unit, playing its skeletal
// animation once above the unit and gone when it has played, and the draw-order rules that put
// effects and mines above what they stand on.

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class CommonAndHeChengBase;

namespace PropEffects {

// Views for the length of the call.
struct UnitEffect {
    std::string_view label;           // names the effect in warnings
    std::string_view objectName;      // the made object's name (followed by objectNameSuffix)
    std::string_view templatePath;    // empty: no effect
    std::string_view animationName;
    bool warnWithoutSkeleton = true;
    std::string_view objectNameSuffix = {};
};

// Makes the effect at the unit's position (not attached to it) and plays its animation once,
// drawn 20 above the unit's first renderer (at 100 without one); the effect goes 0.1 s after the
// animation ends. A missing unit or template shows nothing; a template without a skeleton or
// without the animation is removed at once with a warning.
void PlayUnitEffect(const UnitEffect& effect, const CommonAndHeChengBase* unit);

// The first drawn component (a world renderer or a skeleton) of the object or its children,
// inactive ones included; false when there is none.
bool TryGetDrawOrder(const engine::GameObject& object, std::string& sortingLayer, int& sortingOrder);
// Gives that first drawn component a sorting layer and order; false when there is none.
bool SetDrawOrder(engine::GameObject& object, const std::string& sortingLayer, int sortingOrder);
// Sorts an effect's skeleton above a unit: the unit's layer and order + 20, else order 100.
void SortAbove(engine::SkeletonAnimation& effect, const engine::GameObject* unit);
// How long an effect that plays `animationSeconds` stays: max(0.1, animation + 0.1).
float EffectLifetime(float animationSeconds);

}  // namespace PropEffects

}  // namespace game
