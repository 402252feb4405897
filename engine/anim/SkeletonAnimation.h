#pragma once
// A skeleton in the world: a SkeletonComponent drawn by the world renderer at its object's
// transform, sorted by its sorting layer and order like a sprite.
//
//   auto* anim = GetComponentInChildren<SkeletonAnimation>(true);
//   anim->Initialize(false);
//   if (anim->HasAnimation("atk")) {
//       TrackEntryPtr e = anim->animationState()->SetAnimation(0, "atk", false);
//       anim->animationState()->AddAnimation(0, "idle", true, 0.0f);
//       e->Complete.Add([](TrackEntry*) { ... });
//   }
//   anim->skeleton()->SetScaleX(-1.0f);   // face left

#include "engine/anim/SkeletonComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;

class SkeletonAnimation : public SkeletonComponent {
public:
    // A new active object under `parent` (or at the scene root) carrying a SkeletonAnimation of
    // `data`, initialised; nullptr without data or without a World.
    static SkeletonAnimation* NewSkeletonAnimationGameObject(std::shared_ptr<const SkeletonData> data,
                                                             GameObject* parent = nullptr,
                                                             const std::string& name = "Skeleton");
    // Adds one to an existing object and initialises it; nullptr without object or data.
    static SkeletonAnimation* AddToGameObject(GameObject* object, std::shared_ptr<const SkeletonData> data);

    // Where the figure's plane lies in the world: the points its transform takes the origin and
    // the unit x and y to (as TransformPoint takes them). Worked out again only after the world
    // pose changed.
    const Vector3* WorldPlane() const;
    // SkeletonComponent's, with the plane in stage 0.
    void PrefetchForDraw(int stage) const;

private:
    mutable const Transform* planeTransform_ = nullptr;   // the object's, kept for life once asked for
    mutable Vector3 plane_[3];
    mutable uint64_t planeVersion_ = 0;   // the transform's world version plane_ holds for; 0 none
};

}  // namespace engine
