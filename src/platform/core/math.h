// Small vector maths for the game and the engine layers.
// Conventions: y up, the play plane is x = 0, the camera looks along +x so
// screen right is -z. Rotations compose like the usual left-handed game engines:
// Euler angles in degrees applied z, then x, then y.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lb {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1e-6f;

namespace mathf {
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// An empty range gives 0 instead of dividing by zero. A reversed range works too: from 10 to 0,
// the value 2.5 gives -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Landing on the target when it is within reach prevents overshoot: 9 towards 10 by at most 3
    // gives 10, not 12.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + Sign(target - cur) * maxDelta;
}
/// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float from, float to) {
    // fmod keeps the sign of its input, so d lies strictly between -360 and 360 and one turn of
    // correction is enough. From 350 to 10, d is -340 and becomes 20; from 10 to 350, it is 340
    // and becomes -20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
/// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 37.5 -> 38).
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline bool IsFinite(float v) { return std::isfinite(v); }
}  // namespace mathf

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(const Vec2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    float SqrMagnitude() const { return x * x + y * y; }
    // A vector too short to have a reliable direction becomes zero, so the result is not always of
    // unit length.
    Vec2 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vec2{}; }
    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
    static Vec2 ClampMagnitude(Vec2 v, float maxLen) {
        float m = v.Magnitude();
        // Scaling both parts by one factor keeps the direction: (3, 4) limited to 2.5 is scaled by
        // 0.5 to (1.5, 2).
        return m > maxLen && m > 0 ? v * (maxLen / m) : v;
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Compares each part exactly, with no tolerance, so results of different calculations may
    // differ by rounding.
    bool operator==(const Vec3&) const = default;
    // Any index other than 0 or 1 selects z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vec3{}; }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }

    static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Magnitude(); }
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * mathf::Clamp01(t); }
    static Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static Vec3 Project(const Vec3& v, const Vec3& n) {
        float d = Dot(n, n);
        // Dividing by the squared length of n means n need not be a unit vector: (3, 4, 0) onto
        // (2, 0, 0) gives 6 / 4 = 1.5 times n, or (3, 0, 0). An n too short to use gives zero,
        // which makes ProjectOnPlane return v unchanged.
        return d < kEpsilon ? Vec3{} : n * (Dot(v, n) / d);
    }
    static Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) { return v - Project(v, n); }
    static Vec3 ClampMagnitude(const Vec3& v, float maxLen) {
        float m = v.Magnitude();
        return m > maxLen && m > 0 ? v * (maxLen / m) : v;
    }
    static Vec3 MoveTowards(const Vec3& cur, const Vec3& target, float maxDelta) {
        Vec3 d = target - cur;
        float m = d.Magnitude();
        // The m == 0 test still matters when maxDelta is negative, since the first test then fails
        // and d / m would divide by zero.
        return (m <= maxDelta || m == 0) ? target : cur + d / m * maxDelta;
    }
    /// Unsigned angle in degrees.
    static float Angle(const Vec3& a, const Vec3& b) {
        float den = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (den < 1e-15f) return 0;
        // Rounding can push the cosine of nearly parallel vectors just past 1, where acos returns
        // NaN; the clamp prevents that.
        return std::acos(mathf::Clamp(Dot(a, b) / den, -1, 1)) * kRad2Deg;
    }
    /// Angle in degrees, signed by the direction of the rotation about `axis`.
    static float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
        float ang = Angle(a, b);
        // The cross product points along the axis of the turn from a to b, so its side of `axis`
        // gives the sign. From +x to +y is 90 about +z and -90 about -z.
        return Dot(axis, Cross(a, b)) < 0 ? -ang : ang;
    }
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

// Rotation stored as a quaternion; the default is the identity. The constructor does not
// normalise, and rotating a vector and Slerp both take unit length for granted.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    bool operator==(const Quat&) const = default;

    // The right-hand factor acts first: (a * b) * v equals a * (b * v). Swapping the factors
    // generally gives a different rotation.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 operator*(const Vec3& v) const {
        // v' = v + 2w(u x v) + 2u x (u x v)
        Vec3 u{x, y, z};
        // Putting the factor 2 into t lets both terms of the formula share one cross product.
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    Quat Inverse() const {
        float n = x * x + y * y + z * z + w * w;
        if (n < 1e-12f) return Identity();
        // Dividing by the squared length, not the length, makes this a true inverse even for a
        // quaternion that is not of unit length.
        return {-x / n, -y / n, -z / n, w / n};
    }
    Quat Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (n < 1e-12f) return Identity();
        return {x / n, y / n, z / n, w / n};
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

    static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    static Quat AngleAxis(float degrees, const Vec3& axis) {
        Vec3 n = axis.Normalized();
        // A quaternion holds half the angle: 90 degrees about y gives sin 45 and cos 45, so about
        // (0, 0.707, 0, 0.707).
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    /// Rotation by z degrees about z, then x about x, then y about y.
    static Quat Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vec3::Up()) * AngleAxis(ex, Vec3::Right()) * AngleAxis(ez, Vec3::Forward());
    }
    static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }

    /// Angles in degrees in [0, 360), the inverse of Euler().
    Vec3 EulerAngles() const {
        // Rotation matrix elements needed for the z-x-y decomposition.
        float m21 = 2 * (y * z - w * x);  // -sin(ex)
        float ex = std::asin(mathf::Clamp(-m21, -1, 1));
        float ey, ez;
        // When x is close to 90 or -90 degrees, y and z turn about the same line and cannot be
        // told apart. The other branch sets z to 0 and gives y the combined turn, so Euler(90, 30,
        // 10) reads back as (90, 20, 0): the same rotation, with different angles.
        if (std::fabs(m21) < 0.99999f) {
            float m20 = 2 * (x * z + w * y), m22 = 1 - 2 * (x * x + y * y);
            float m01 = 2 * (x * y - w * z), m11 = 1 - 2 * (x * x + z * z);
            // Both arguments carry the factor cos(ex), which is positive in this branch, so atan2
            // cancels it and keeps the right quadrant. The same holds for ez.
            ey = std::atan2(m20, m22);
            ez = std::atan2(2 * (x * y + w * z), m11);
            (void)m01;
        } else {
            float m00 = 1 - 2 * (y * y + z * z), m02 = 2 * (x * z + w * y);
            ey = std::atan2(-(2 * (x * z - w * y)), m00);
            ez = 0;
            (void)m02;
        }
        // atan2 and asin can return negative angles; adding a turn moves them into range, so -30
        // becomes 330.
        auto wrap = [](float d) { d = std::fmod(d * kRad2Deg, 360.0f); return d < 0 ? d + 360.0f : d; };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }

    static Quat FromToRotation(const Vec3& from, const Vec3& to) {
        Vec3 a = from.Normalized(), b = to.Normalized();
        float d = Vec3::Dot(a, b);
        if (d > 0.999999f) return Identity();
        // For opposite vectors the cross product vanishes and 1 + d is near 0, so the general
        // formula has no axis to use. Any half turn about a perpendicular axis will do; the second
        // cross product covers `from` lying along x, where the first is zero.
        if (d < -0.999999f) {
            Vec3 axis = Vec3::Cross(Vec3::Right(), a);
            if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
            return AngleAxis(180.0f, axis);
        }
        Vec3 c = Vec3::Cross(a, b);
        // Normalising (axis * sin, 1 + cos) of the full angle gives the half-angle quaternion
        // without any trigonometry. From +x to +y it is (0, 0, 1, 1), scaled to (0, 0, 0.707,
        // 0.707), a 90 degree turn about z. A zero vector on either side ends up as the identity.
        return Quat{c.x, c.y, c.z, 1 + d}.Normalized();
    }

    /// Rotation whose forward (+z) points along `forward` with `up` as the hint for +y.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up()) {
        Vec3 f = forward.Normalized();
        if (f.SqrMagnitude() < 1e-10f) return Identity();
        Vec3 r = Vec3::Cross(up, f);
        if (r.SqrMagnitude() < 1e-10f) {
            // Up parallel to forward: pick any perpendicular right.
            r = Vec3::Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Right(), f);
        }
        r = r.Normalized();
        // Recomputed from f and r because `up` is only a hint: it need not be perpendicular to
        // forward, and the matrix must have perpendicular axes.
        Vec3 u = Vec3::Cross(f, r);
        // Columns r, u, f form the rotation matrix.
        float m00 = r.x, m01 = u.x, m02 = f.x;
        float m10 = r.y, m11 = u.y, m12 = f.y;
        float m20 = r.z, m21 = u.z, m22 = f.z;
        float tr = m00 + m11 + m22;
        Quat q;
        // Each branch first finds one component that is well away from zero, with s being four
        // times it, and divides by s to get the others; a fixed choice could divide by nearly 0.
        // Looking along -z gives a diagonal of -1, 1, -1, so the m11 branch runs with s = 4 and
        // yields y = 1, a half turn about y.
        if (tr > 0) {
            float s = std::sqrt(tr + 1.0f) * 2;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.Normalized();
    }

    static float Angle(const Quat& a, const Quat& b) {
        // q and -q are the same rotation, so the sign of the dot product is dropped. The cutoff
        // below makes angles under roughly 0.16 degrees read as exactly 0.
        float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
        return d > 0.999999f ? 0.0f : 2.0f * std::acos(mathf::Clamp(d, -1, 1)) * kRad2Deg;
    }

    static Quat Slerp(const Quat& a, Quat b, float t) {
        t = mathf::Clamp01(t);
        float d = Dot(a, b);
        // Negating b keeps its rotation but makes the blend take the shorter way round.
        if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
        // For nearly equal rotations sin(th) approaches 0 and the weights below would divide by
        // it, so a normalised straight blend is used. This also keeps a dot product rounded above
        // 1 away from acos.
        if (d > 0.9995f) {
            return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                        a.w + (b.w - a.w) * t}.Normalized();
        }
        float th = std::acos(d), s = std::sin(th);
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }

    /// Angle (degrees) and unit axis of this rotation, angle in [0, 360).
    void ToAngleAxis(float& degrees, Vec3& axis) const {
        Quat q = Normalized();
        if (q.w > 1) q.w = 1;
        degrees = 2.0f * std::acos(mathf::Clamp(q.w, -1, 1)) * kRad2Deg;
        float s = std::sqrt(std::max(0.0f, 1 - q.w * q.w));
        // With almost no turn the axis is undefined and dividing by s would magnify noise, so +x
        // stands in as a valid unit axis.
        axis = s < 1e-4f ? Vec3::Right() : Vec3{q.x / s, q.y / s, q.z / s};
    }
};

/// Colour with float channels in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color Bytes(int r, int g, int b, int a = 255) {
        // Inputs are not clamped; values outside 0 to 255 give channels outside [0, 1].
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    bool operator==(const Color&) const = default;
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    uint32_t ToRGBA8() const {
        // Clamping comes first so that no channel can spill into its neighbour's bits when packed.
        // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
        auto c = [](float v) { return static_cast<uint32_t>(mathf::Clamp01(v) * 255.0f + 0.5f); };
        // Red takes the highest byte and alpha the lowest, so opaque red is 0xFF0000FF. The order
        // of the bytes in memory depends on the machine's endianness.
        return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a);
    }
};

}  // namespace lb
