#include "engine/anim/SkeletonAnimation.h"

#include "engine/core/GameObject.h"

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

}  // namespace engine
