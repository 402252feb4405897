#pragma once
// A polyline through points, in world space or the object's local space, with a width that
// runs from startWidth to endWidth (times widthMultiplier) and a colour from startColor to
// endColor along its length. A loop joins the last point back to the first.

#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count);
    Vector3 GetPosition(int index) const;   // zero out of range
    void SetPosition(int index, const Vector3& p);
    void SetPositions(const std::vector<Vector3>& points) { positions_ = points; }
    const std::vector<Vector3>& positions() const { return positions_; }

    bool loop() const { return loop_; }
    void SetLoop(bool l) { loop_ = l; }
    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool w) { useWorldSpace_ = w; }
    float startWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }
    float widthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
    const Color& startColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    const Color& endColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }
    int numCornerVertices() const { return numCornerVertices_; }
    void SetNumCornerVertices(int n) { numCornerVertices_ = n; }
    int numCapVertices() const { return numCapVertices_; }
    void SetNumCapVertices(int n) { numCapVertices_ = n; }

    // The points in world space, as drawn.
    std::vector<Vector3> WorldPositions() const;

    void Draw(RenderContext& context) const override;

private:
    std::vector<Vector3> positions_;
    bool loop_ = false;
    bool useWorldSpace_ = true;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    float widthMultiplier_ = 1.0f;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    int numCornerVertices_ = 0;
    int numCapVertices_ = 0;
};

}  // namespace engine
