/*
 * Implements the vector, quaternion, colour and scalar operations too long for the header.
 * Degenerate input is mostly answered with a neutral value instead of a division by zero: short
 * vectors normalise to zero, and the rotation builders test for that zero and return identity.
 * Euler, EulerAngles and the quaternion product share one convention for the order of rotations
 * and must change together. The clamped interpolations limit t and pass on to the same formula as
 * the unclamped ones.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
// Squared to match SqrMagnitude without a root; it equals a distance of 1e-5.
constexpr float kVectorEpsilonSq = 1e-10f;   // squared distance under which two vectors count as equal

// Gives -1 for anything that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    const Vector2 d = target - current;
    const float dist = d.Magnitude();
    // Snaps to the target when the step would reach it. The zero test covers a negative maxDelta,
    // where the division below would otherwise be by zero. From (0, 0) to (3, 4) with a step of 2:
    // dist is 5, the direction (0.6, 0.8), the result (1.2, 1.6).
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}
bool Vector2::operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < kVectorEpsilonSq; }

Vector3 Vector3::Normalized() const {
    const float m = Magnitude();
    // The result for a very short vector is exactly zero, which AngleAxis and LookRotation rely on
    // in their tests.
    return m > 1e-5f ? *this / m : Vector3::zero();
}
Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float dist = d.Magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}
bool Vector3::operator==(const Vector3& o) const { return (*this - o).SqrMagnitude() < kVectorEpsilonSq; }

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    const Quaternion qx = AngleAxis(xDeg, Vector3::right());
    const Quaternion qy = AngleAxis(yDeg, Vector3::up());
    const Quaternion qz = AngleAxis(zDeg, Vector3::forward());
    // The rightmost factor acts first on a vector. EulerAngles undoes exactly this product.
    return qy * qx * qz;
}

// The axis may have any length. 90 degrees about z gives a half angle of 45, so (0, 0, 0.707,
// 0.707).
Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
    const Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return identity();
    const float half = deg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Builds the rotation that takes +z to forward and keeps +y as near to up as it can.
Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // With up parallel to forward there is no sideways direction to derive, so the shortest turn
    // from +z is used.
    if (r.SqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward(), f);
    // Already of unit length, as f and r are unit vectors at right angles.
    const Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    Quaternion q;
    const float trace = m00 + m11 + m22;
    // Each branch computes one component from the diagonal and divides by s, four times that
    // component. Choosing a large one keeps the divisor away from zero. For no rotation the trace
    // is 3, s is 4 and w is 1; for a half turn about x the trace is -1, so the next branch finds x
    // = 1 instead.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    const float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product vanishes and names no axis. Any axis at right
    // angles to a will do; the second try is for a lying along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // The cross product carries the sine and 1 + d stands for 1 plus the cosine; normalising turns
    // them into the half-angle form. Right to up gives (0, 0, 1, 1), which becomes 90 degrees
    // about z. A zero input vector ends as identity here.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return identity();
    // Dividing by the squared length makes this right for quaternions that are not of unit length.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = bIn;
    float cosTheta = Dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations the sine below goes to zero, so a straight blend, normalised
    // again, takes over.
    if (cosTheta > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}.Normalized();
    }
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q alike, and the cap keeps rounding from pushing acos out
    // of its domain.
    const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // The dot product gives the cosine of half the angle, hence the doubling. Results lie between
    // 0 and 180.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    const Quaternion q = Normalized();
    const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex;
    float ey;
    float ez;
    // With x at 90 degrees up or down, y and z turn about the same line and cannot be told apart.
    // The whole turn goes to y: Euler(90, 50, 20) comes back as (90, 30, 0).
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
    }
    auto wrap = [](float a) {
        float r = std::fmod(a, 360.0f);
        if (r < 0.0f) r += 360.0f;
        // A tiny negative angle plus 360 can round to 360 itself, which would leave the promised
        // range.
        if (r >= 359.9999f) r = 0.0f;
        return r;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::Normalized() const {
    const float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

bool Quaternion::operator==(const Quaternion& o) const { return Dot(*this, o) > 0.999999f || Dot(*this, o) < -0.999999f; }

bool Color::TryParseHtml(const std::string& text, Color& out) {
    size_t start = (!text.empty() && text[0] == '#') ? 1 : 0;
    const size_t len = text.size() - start;
    if (len != 6 && len != 8) return false;
    // Alpha is preset, so six digits give an opaque colour.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < len / 2; ++i) {
        const int hi = HexDigit(text[start + i * 2]);
        const int lo = HexDigit(text[start + i * 2 + 1]);
        if (hi < 0 || lo < 0) return false;
        // "8A" becomes 8 * 16 + 10 = 138.
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The tolerance is far below one byte step (1/255, about 0.004), so neighbouring byte colours stay
// different.
bool Color::operator==(const Color& o) const {
    return std::fabs(r - o.r) < 1e-4f && std::fabs(g - o.g) < 1e-4f && std::fabs(b - o.b) < 1e-4f &&
           std::fabs(a - o.a) < 1e-4f;
}

bool Rect::operator==(const Rect& o) const {
    return Mathf::Approximately(x, o.x) && Mathf::Approximately(y, o.y) && Mathf::Approximately(width, o.width) &&
           Mathf::Approximately(height, o.height);
}

namespace Mathf {

// Works for a falling range as well: from 10 to 0, the value 2.5 gives 0.75.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float DeltaAngle(float current, float target) {
    // Repeat brings the difference into one turn first: 350 to 10 gives 20, and 10 to 350 gives
    // 340, then -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The result is not wrapped: from 350 towards 10 by 15 it is 365.
    return MoveTowards(current, current + d, maxDelta);
}

// floor, not truncation, makes negative input wrap upwards: Repeat(-30, 360) is 330. The clamp
// catches rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Folds the second half of the double period back: with length 3, t = 4 gives 3 - 1 = 2.
    return length - std::fabs(t - length);
}

bool Approximately(float a, float b) {
    // The tolerance grows with the values: 0.001 around 1000. Near zero it shrinks to almost
    // nothing, so 0 and 1e-7 are not equal.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Atan2Deg(float y, float x) { return std::atan2(y, x) * Rad2Deg; }
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
float Round(float v) { return std::nearbyint(v); }
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
double RoundHalfEven(double v) { return std::nearbyint(v); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

}  // namespace Mathf
}  // namespace engine
