#pragma once
// An orthographic camera looking along its forward axis (+z). It sees orthographicSize world
// units above and below its position and aspect() times that to each side, and maps that view
// onto the whole logical screen (Screen). The main camera is the first enabled camera on an
// active object tagged "MainCamera".

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;   // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    // nullptr when no enabled camera on an active object is tagged "MainCamera".
    static Camera* main();
    // Enabled cameras on active objects, by depth, then creation.
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return true; }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    float aspect() const;   // screen width / height
    const Color& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    float nearClipPlane() const { return nearClipPlane_; }
    float farClipPlane() const { return farClipPlane_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Screen points are pixels from the bottom left; their z is the distance along the view axis.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // Starts on the near plane and runs along the view axis.
    Ray ScreenPointToRay(const Vector3& screen) const;
    // The world rectangle in view (x and y, for an unrotated camera).
    Rect ViewRect() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize_ = 5.0f;
    Color backgroundColor_ = Color(0.19f, 0.30f, 0.47f, 1.0f);
    float depth_ = 0.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
};

}  // namespace engine
