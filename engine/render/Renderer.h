#pragma once
// Base of everything drawn in the world (sprites, lines): sorting layer and order, material,
// enabled. World renderers draw by sorting layer, then order, then creation, through the main
// camera, before any canvas.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/SortingLayer.h"

#include <memory>
#include <string>

namespace engine {

class Material;
class RenderContext;

class Renderer : public Component {
public:
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(const std::string& name) {
        sortingLayerName_ = name;
        sortingLayerCache_.Reset();
    }
    int sortingLayerValue() const;   // the layer's place in the draw order
    // The same, for a caller that has SortingLayer::stamp() at hand (many renderers at once).
    int sortingLayerValue(uint64_t layersStamp) const {
        return layersStamp != 0 && sortingLayerCache_.stamp == layersStamp ? sortingLayerCache_.value : sortingLayerValue();
    }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
    // Enabled and on an active object.
    bool isVisible() const { return isActiveAndEnabled(); }

    // -- used by the renderer --
    virtual void Draw(RenderContext& context) const = 0;
    uint64_t creationIndex() const { return GetInstanceID(); }

protected:
    Renderer() = default;
    // Subclasses that override these call them too.
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string sortingLayerName_ = "Default";
    mutable SortingLayerCache sortingLayerCache_;
    int sortingOrder_ = 0;
    std::shared_ptr<Material> material_;
};

}  // namespace engine
