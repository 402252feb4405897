#pragma once
// Points worked on four at a time: each lane gets the same operations in the same order as one
// point would, so the results are bit for bit those of the one-point functions.

#include "engine/core/Transform.h"

namespace engine {

using Lanes = float __attribute__((vector_size(16)));

// What TransformPoint does to each of four points (x, y, z by lane), one hierarchy walk for all.
inline void TransformPointLanes(const Transform& transform, Lanes& x, Lanes& y, Lanes& z) {
    for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
        const Vector3& position = t->localPosition();
        // A plain level only adds its position (plus zero) to finite points; for those the full
        // turn gives the same bits, so lanes that are not all finite take it.
        const auto finite = (x - x == 0.0f) & (y - y == 0.0f) & (z - z == 0.0f);
        if (t->plain() && (finite[0] & finite[1] & finite[2] & finite[3])) {
            x = x + 0.0f + position.x;
            y = y + 0.0f + position.y;
            z = z + 0.0f + position.z;
            continue;
        }
        // rotation * Vector3::Scale(scale, p) + position, as Quaternion and Vector3 work it out.
        const Quaternion& q = t->localRotation();
        const Vector3& scale = t->localScale();
        const Lanes sx = scale.x * x;
        const Lanes sy = scale.y * y;
        const Lanes sz = scale.z * z;
        const Lanes tx = (q.y * sz - q.z * sy) * 2.0f;
        const Lanes ty = (q.z * sx - q.x * sz) * 2.0f;
        const Lanes tz = (q.x * sy - q.y * sx) * 2.0f;
        x = sx + tx * q.w + (q.y * tz - q.z * ty) + position.x;
        y = sy + ty * q.w + (q.z * tx - q.x * tz) + position.y;
        z = sz + tz * q.w + (q.x * ty - q.y * tx) + position.z;
    }
}

}  // namespace engine
