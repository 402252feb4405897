#pragma once

#include "engine/core/Math.h"

namespace engine {

class Transform;

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty (z rotation and scale only).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float z = 0;   // world z of the object's plane

    static Affine2D FromTransformLocal(const Transform& t);
    Affine2D operator*(const Affine2D& o) const;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2D Inverse() const;
    bool operator==(const Affine2D& o) const;
};

}  // namespace engine
