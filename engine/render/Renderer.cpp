/*
 * Keeps a renderer in the current world's draw list while it is enabled, and finds its sorting
 * layer's value by name through its own cache.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderService.h"
#include "engine/render/SortingLayer.h"

namespace engine {

int Renderer::sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_, sortingLayerCache_); }

void Renderer::OnEnable() {
    if (World* w = World::Current()) w->Service<RenderService>().AddRenderer(this);
}

void Renderer::OnDisable() {
    if (World* w = World::Current()) w->Service<RenderService>().RemoveRenderer(this);
}

}  // namespace engine
