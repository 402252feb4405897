/*
 * Defines the small value types for positions, rotations, colours and areas, with the scalar
 * helpers they share. All are plain floats without hidden state, so they can be copied freely and
 * much of the arithmetic is constexpr. Longer operations are only declared here. Equality on these
 * types is approximate, so equal values can still differ in their bits and should not be used as
 * exact keys. Nothing clamps or normalises on construction: unit quaternions, colour ranges and
 * positive sizes are up to the caller.
 */
#pragma once
// Vectors, quaternions, colours, rectangles and scalar helpers, in the conventions the game
// was designed against: y up, angles in degrees, left-handed rotation about z for 2D.

#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Enough for comparing lengths, and saves the root: compare it with the squared radius.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    Vector2 Normalized() const {
        const float m = Magnitude();
        // Too short to have a usable direction: gives zero instead of dividing by almost nothing,
        // so the result is not always of length 1.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{0.0f, 0.0f};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);            // t clamped to [0, 1]
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    // Moves by at most maxDelta and does not overshoot; a negative maxDelta moves away from the
    // target.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
    // Multiplies component by component; for one common factor use the operator.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // No check for zero: dividing by it gives infinities or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(Vector2 o) const;   // approximate, as the engine the game was designed for compares
    bool operator!=(Vector2 o) const { return !(*this == o); }
};
// Lets the factor stand on the left as well.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// A point or direction in space that converts to and from Vector2 without a cast, so 2D and 3D
// code can mix.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Puts the point on the plane z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}   // NOLINT: implicit like the original engine
    // Drops z silently, so a distance taken after this conversion ignores depth.
    constexpr operator Vector2() const { return {x, y}; }      // NOLINT

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const;
    // Counts z too; two sprites at one place but different depths are apart here, yet not by
    // Vector2::Distance.
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters, as swapping the arguments flips the sign. Right crossed with up gives
    // forward. Parallel vectors give zero, which LookRotation uses to detect them.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);   // t clamped to [0, 1]
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3& o) const;   // approximate
    bool operator!=(const Vector3& o) const { return !(*this == o); }
};
constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// A rotation held as axis times the sine of half the angle in x, y, z and the cosine of that half
// in w. Defaults to no rotation. Braces fill it directly without normalising, so hand-made values
// should have unit length.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // Rotation by z degrees about z, then x about x, then y about y (the usual Euler order).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, const Vector3& axis);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // The shortest turn that takes one direction to the other; the lengths of both are ignored.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q);
    // Clamps t to [0, 1], takes the shorter way round and expects unit quaternions.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static float Angle(const Quaternion& a, const Quaternion& b);   // degrees
    // For unit quaternions the cosine of half the angle between them; its sign means nothing for
    // the rotation, as q and -q turn alike.
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Gives angles for the same rotation, not always those once passed to Euler: an x of -30
    // returns as 330.
    Vector3 EulerAngles() const;     // each in [0, 360)
    Quaternion Normalized() const;
    // a * b turns by b first and then by a, so the order cannot be swapped.
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(const Vector3& v) const {   // inline: transforms and drawing turn points all frame
        const Vector3 u{x, y, z};
        // Two cross products replace the full product q * v * inverse(q); this holds only for unit
        // quaternions, others also scale the point. For 90 degrees about z and v = (1, 0, 0): t is
        // (0, 1.414, 0), t * w adds (0, 1, 0), the last cross product adds (-1, 0, 0), and the
        // result is (0, 1, 0).
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    bool operator==(const Quaternion& o) const;   // same rotation within a small tolerance
};

// Four channels where 1 is full strength. Sums and products are not clamped and may pass 1. The
// default is opaque black, not transparent.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Transparent black: adding it changes nothing, and multiplying by it wipes out the colour and
    // the alpha.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        // Divides by 255, not 256, so that a full byte gives exactly 1.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false on anything else.
    static bool TryParseHtml(const std::string& text, Color& out);
    static Color Lerp(const Color& a, const Color& b, float t);

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Tints one colour by another, alpha included; white leaves it unchanged.
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha too. To darken a colour and keep it opaque, follow with WithAlpha.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Alpha adds up as well: two opaque colours give an alpha of 2.
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    bool operator==(const Color& o) const;   // approximate
    bool operator!=(const Color& o) const { return !(*this == o); }
};

// An area held as its lower corner and its size. A negative width or height is stored as given,
// and Contains is then false for every point.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    // Takes the edges as they come and does not sort them: (1, 2, 4, 6) gives a corner at (1, 2)
    // and a size of 3 by 4.
    static Rect MinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 size() const { return {width, height}; }
    // Inclusive of the lower edges, exclusive of the upper ones.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons, so rectangles that only share an edge do not overlap: one ending at
        // x = 2 and one starting there are apart.
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    bool operator==(const Rect& o) const;
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, not the gap between 1 and the next float. It is useless as a general
// tolerance; Approximately is there for that.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = INFINITY;

// Expects lo <= hi. NaN fails both comparisons and comes back unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Keeps whole numbers out of float, where large ones lose digits. A call mixing int and float
// arguments is ambiguous, so give all three the same type.
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// A t outside [0, 1] carries on past the ends: from 10 to 20, t = 1.5 gives 25.
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v);   // 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
// Takes the shorter way round and may return an angle outside [0, 360).
float MoveTowardsAngle(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);   // shortest signed difference in (-180, 180]
// Wraps t into one period, for negative t too; length must not be zero.
float Repeat(float t, float length);
// Runs up from 0 to length and back down, over and over.
float PingPong(float t, float length);
bool Approximately(float a, float b);
// Takes y first, as atan2 does: (1, 0) is straight up and gives 90. Results lie between -180 and
// 180.
float Atan2Deg(float y, float x);
float Sign(float v);   // 1 for v >= 0, like the original engine
// Round to the nearest whole number, halves to the even neighbour.
float Round(float v);
// Halves go to the even neighbour here too, so 0.5 gives 0 and 1.5 gives 2. The value must fit an
// int.
int RoundToInt(float v);
double RoundHalfEven(double v);
// Rounds down, not towards zero: -0.5 gives -1, where a plain cast gives 0.
int FloorToInt(float v);
int CeilToInt(float v);
}  // namespace Mathf

}  // namespace engine
