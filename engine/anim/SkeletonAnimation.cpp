/*
 * Puts a skeleton figure on a world object and caches where its plane lies there. Both factories
 * hand back a component already initialised from its data. WorldPlane recomputes its three points
 * only when the transform's world version differs from the stored one.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"
#include "engine/render/PointLanes.h"

namespace engine {

SkeletonAnimation* SkeletonAnimation::NewSkeletonAnimationGameObject(std::shared_ptr<const SkeletonData> data,
                                                                     GameObject* parent, const std::string& name) {
    if (!data || World::Current() == nullptr) return nullptr;
    return AddToGameObject(GameObject::Create(name, parent), std::move(data));
}

SkeletonAnimation* SkeletonAnimation::AddToGameObject(GameObject* object, std::shared_ptr<const SkeletonData> data) {
    if (object == nullptr || !data) return nullptr;
    auto* animation = object->AddComponent<SkeletonAnimation>();
    animation->SetSkeletonDataAsset(std::move(data));
    animation->Initialize(false);
    return animation;
}

void SkeletonAnimation::PrefetchForDraw(int stage) const {
    SkeletonComponent::PrefetchForDraw(stage);
    // One fetch covers both because planeVersion_ is declared right behind plane_; keep the two
    // together.
    if (stage == 0) PrefetchBytes(plane_, sizeof(plane_) + sizeof(planeVersion_));
}

const Vector3* SkeletonAnimation::WorldPlane() const {
    if (planeTransform_ == nullptr) planeTransform_ = transform();
    const Transform& t = *planeTransform_;
    const uint64_t version = t.worldVersion();
    if (version == planeVersion_) return plane_;
    // The three points up the hierarchy together.
    Lanes x = {0.0f, 1.0f, 0.0f, 0.0f};
    Lanes y = {0.0f, 0.0f, 1.0f, 0.0f};
    Lanes z = {0.0f, 0.0f, 0.0f, 0.0f};
    // Lane 0 is the origin, lane 1 is (1, 0, 0) and lane 2 is (0, 1, 0); lane 3 only fills the set
    // and is not copied out.
    TransformPointLanes(t, x, y, z);
    for (int i = 0; i < 3; ++i) plane_[i] = {x[i], y[i], z[i]};
    planeVersion_ = version;
    return plane_;
}

}  // namespace engine
