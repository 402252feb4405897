/*
 * Attaches a skeleton graphic to an object in one call, setting the data before Initialize because
 * the skeleton is built from it.
 */
#include "engine/anim/SkeletonGraphic.h"

#include "engine/core/GameObject.h"

namespace engine {

SkeletonGraphic* SkeletonGraphic::AddToGameObject(GameObject* object, std::shared_ptr<const SkeletonData> data) {
    if (object == nullptr || !data) return nullptr;
    auto* graphic = object->AddComponent<SkeletonGraphic>();
    graphic->SetSkeletonDataAsset(std::move(data));
    graphic->Initialize(false);
    return graphic;
}

}  // namespace engine
