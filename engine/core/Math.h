// Value types of the engine's geometry: vectors, quaternions, colours, rectangles, bounds, rays and
// 4x4 matrices, plus the Mathf helpers. Left-handed, Y up; angles in degrees at the API; Euler
// rotations apply Z, then X, then Y (so a camera's yaw never tilts its roll).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// Supplies the arithmetic for placing, turning, blending and testing things in 2D and 3D. The
// scalar helpers come first because the later types clamp and convert angles through them;
// quaternions are built from vectors, and matrices from both. Nothing here keeps state: the spring
// functions take their velocity by reference, and the caller must hand the same variable back on
// each step. Products of quaternions or matrices apply the right operand first. Vectors and Color
// compare within a small tolerance, while Rect and Color32 compare exactly.
struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The gap between 1 and the next larger float, not the smallest positive float.
  static constexpr float Epsilon = std::numeric_limits<float>::epsilon();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // NaN fails both comparisons and comes back unchanged.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  // Stops at the ends: Lerp(10, 20, 1.5) is 20, where LerpUnclamped gives 25.
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where `v` lies between a and b, clamped to 0..1 (0 when a == b).
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  // Equality within a tolerance scaled to the magnitude of the operands.
  static bool Approximately(float a, float b) {
    // The tolerance grows with the operands, about 0.001 around 1000, and has a floor of eight
    // epsilons so that values near zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
  }
  // Zero counts as positive, so the result is never 0.
  static float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
  static float Repeat(float t, float length) {
    // Floor rather than truncation keeps negative input in range: Repeat(-1, 3) is -1 + 3 = 2. The
    // clamp catches rounding that would land just outside 0..length.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  static float PingPong(float t, float length) {
    // One period is there and back, hence twice the length: PingPong(4, 3) keeps 4 within 0..6 and
    // returns 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2);
    return length - std::fabs(t - length);
  }
  static float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself ends the movement exactly on it, with no rounding left over. A
    // negative maxDelta never passes this test and moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  static float DeltaAngle(float current, float target) {
    // The signed shorter turn, above -180 and up to 180: from 350 to 10 the difference -340
    // repeats to 20; from 10 to 350 it is 340, which becomes -20.
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
  }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t^2 - 2t^3 has zero slope at both ends: t = 0.25 becomes 0.15625, so the start is
    // slower than a straight line.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

  // Angles and easing that scripts animate with.
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach the caller's own target is returned, not the unwrapped angle used below.
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at current + delta so that the move crosses 360 the short way. The result is not
    // wrapped: from 350 towards 10 with a step of 15 it is 365.
    return MoveTowards(current, current + delta, maxDelta);
  }
  // Interpolates along the shorter way round the circle.
  static float LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    // Not wrapped either: halfway from 350 to 10 is 360, not 0.
    return a + delta * Clamp01(t);
  }
  // A critically damped spring towards `target`: `velocity` is carried from call to call, and the
  // result never overshoots the target. `maxSpeed` caps the speed, `deltaTime` is the step.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                          float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    // The cap works by limiting the distance the spring sees: a speed of 10 with a smoothTime of
    // 0.5 lets it pull over at most 5 units.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Both sides are true when a rising value has passed the goal, and both are false when a
    // falling one has reached or passed it; in either case the result is set on the goal and the
    // velocity cleared.
    if ((goal - current > 0.0f) == (output > goal)) {
      output = goal;
      velocity = deltaTime > 0 ? (output - goal) / deltaTime : 0.0f;
    }
    return output;
  }
  // `value` raised to `gamma` within [-absmax, absmax], keeping its sign; larger values pass unchanged.
  static float Gamma(float value, float absmax, float gamma) {
    const bool negative = value < 0;
    const float absval = std::fabs(value);
    if (absval > absmax) return negative ? -absval : absval;
    // Normalised to 0..1 before the power, so absmax maps to itself: -0.5 with absmax 1 and gamma
    // 2 gives -0.25.
    const float result = std::pow(absval / absmax, gamma) * absmax;
    return negative ? -result : result;
  }
  static float Log(float v) { return std::log(v); }
  static float Log(float v, float base) { return std::log(v) / std::log(base); }
  // v & (v - 1) clears the lowest set bit, so only a single-bit value leaves 0: 8 & 7 is 0, but 6
  // & 5 is 4. The sign test excludes 0 and negative values.
  static bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
  // The smallest power of two at least `v` (0 for 0 and below).
  static int NextPowerOfTwo(int v) {
    if (v <= 0) return 0;
    int p = 1;
    // The second condition stops the doubling before it would overflow int, so the largest result
    // is 2^30.
    while (p < v && p <= (std::numeric_limits<int>::max() >> 1))
      p <<= 1;
    return p;
  }
  // The nearest power of two; halfway between two goes to the larger (0 for 0 and below).
  static int ClosestPowerOfTwo(int v) {
    if (v <= 0) return 0;
    int next = NextPowerOfTwo(v);
    int prev = next == v ? v : next >> 1;
    // For 5 the distances are 1 and 3, giving 4; for 6 they are 2 and 2, and the strict comparison
    // picks 8.
    return (v - prev) < (next - v) ? prev : next;
  }
};

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const {
    float m = magnitude();
    // A vector too short to have a reliable direction becomes zero instead of being divided by
    // almost nothing; callers must expect a zero result.
    return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  // Equal when the difference is below 1e-5 in length, as the engine compares vectors.
  friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  // Moves at most `maxDistanceDelta` along the straight line to `target`, stopping on it.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float distance = d.magnitude();
    // The zero test matters when maxDistanceDelta is negative: without it, a point already on the
    // target would be divided by a zero distance.
    if (distance <= maxDistanceDelta || distance == 0) return target;
    return current + d / distance * maxDistanceDelta;
  }
  // Mathf::SmoothDamp per axis, the speed cap applied to the whole vector.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Together with the conversion below, this lets 2D and 3D vectors mix without casts. Going to
  // Vector2 silently drops z, and coming back sets it to 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit as the engine allows
  constexpr operator Vector2() const { return {x, y}; }   // NOLINT
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
  }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    // In these axes right x up is forward: (1,0,0) x (0,1,0) = (0,0,1). Swapping the operands
    // flips the sign.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  // The squared length is compared with the square of 1e-5, which saves a root. Being a tolerance,
  // it is not transitive: a == b and b == c do not prove a == c.
  friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float distance = d.magnitude();
    if (distance <= maxDistanceDelta || distance == 0) return target;
    return current + d / distance * maxDistanceDelta;
  }
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
  // w = 0 makes this a direction: a matrix product then ignores translation. A point needs w = 1,
  // which MultiplyPoint passes explicitly.
  constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0) {}  // NOLINT
  static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 one() { return {1, 1, 1, 1}; }
  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  float magnitude() const { return std::sqrt(Dot(*this, *this)); }
  friend Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend bool operator==(Vector4 a, Vector4 b) { return Dot(a - b, a - b) < 1e-10f; }
};

// A rotation whose x, y, z are the unit axis times the sine of half the angle, and whose w is the
// cosine of that half. Rotating a vector and Matrix4x4::Rotate assume unit length and do not check
// it; long chains of products drift from it and need normalized().
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Rotation of `angle` degrees about `axis` (need not be normalised).
  static Quaternion AngleAxis(float angle, Vector3 axis) {
    Vector3 n = axis.normalized();
    // Half the angle, because rotating a vector applies the quaternion twice: 90 degrees about up
    // gives (0, 0.7071, 0, 0.7071).
    float half = angle * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }
  // Z, then X, then Y, in degrees.
  static Quaternion Euler(float ex, float ey, float ez) {
    // The rightmost factor acts first, so reading the product from right to left gives Z, X, Y.
    // eulerAngles() is derived for this order and must change with it.
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // The Euler angles (0..360) that Euler() turns back into this rotation.
  Vector3 eulerAngles() const {
    // Rotation matrix entries of the Y*X*Z order.
    float m12 = 2 * (y * z - w * x);
    // This entry equals minus the sine of the X angle. Rounding can push it slightly beyond 1,
    // where asin would return NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // Within about a quarter of a degree of straight up or down, the atan2 arguments in this
    // branch shrink towards zero and carry mostly noise.
    if (std::fabs(sx) < 0.99999f) {
      ay = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
      az = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {
      // Gimbal lock: fold the roll into the yaw.
      ay = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
      // At the pole only one combination of yaw and roll is defined: Euler(90, 30, 10) reads back
      // as about (90, 20, 0), which is the same rotation.
      az = 0;
    }
    auto wrap = [](float deg) {
      float r = std::fmod(deg, 360.0f);
      if (r < 0) r += 360.0f;
      // Maps a tiny negative angle left by rounding to 0 instead of to almost 360.
      return r < 359.9999f ? r : 0.0f;
    };
    // asin limits X to -90..90, seen here as 0..90 or 270..360. Other input returns as an
    // equivalent triple: Euler(100, 0, 0) reads as about (80, 180, 180).
    return {wrap(ax * Mathf::Rad2Deg), wrap(ay * Mathf::Rad2Deg), wrap(az * Mathf::Rad2Deg)};
  }
  static Quaternion Inverse(Quaternion q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // An all-zero quaternion has no inverse and yields identity. Dividing by the squared length
    // makes the result right for input that is not unit length.
    if (n <= 0) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Near 1, acos magnifies rounding, so rotations less than about 0.16 degrees apart report 0.
    // The factor 2 undoes the half angle held in the dot product.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
  }
  Quaternion normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    return n > 0 ? Quaternion(x / n, y / n, z / n, w / n) : identity();
  }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are one rotation, so flipping b when the dot product is negative makes the blend
    // take the shorter arc.
    if (d < 0) {
      b = {-b.x, -b.y, -b.z, -b.w};
      d = -d;
    }
    // Below about 3.6 degrees of rotation the sine used as divisor gets close to zero. A straight
    // blend is nearly the same there, but it must be normalised because it cuts inside the unit
    // sphere.
    if (d > 0.9995f) {
      return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                        a.w + (b.w - a.w) * t)
          .normalized();
    }
    float theta = std::acos(d);
    float sa = std::sin((1 - t) * theta) / std::sin(theta);
    float sb = std::sin(t * theta) / std::sin(theta);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
  }
  friend Quaternion operator*(Quaternion a, Quaternion b) {
    // The order of the operands matters: (a * b) * v equals a * (b * v).
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates a vector.
  friend Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u(q.x, q.y, q.z);
    // Gives the result of q * v * inverse(q) for a unit q with only two cross products. For 90
    // degrees about up and v = forward, t is (1.4142, 0, 0); t * w adds (1, 0, 0) and the last
    // term cancels z, leaving right.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  // Same rotation (q and -q are one rotation).
  friend bool operator==(Quaternion a, Quaternion b) { return std::fabs(Dot(a, b)) > 1.0f - 1e-6f; }
};

// Color names this type in its conversion operator before the type is defined.
struct Color32;

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  // Alpha is scaled along with the colour channels, and nothing is clamped until the conversion to
  // bytes.
  friend Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend bool operator==(Color x, Color y) {
    return Vector4::Dot(Vector4(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a),
                        Vector4(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a)) < 1e-10f;
  }
  // Only declared here, since returning a Color32 needs the complete type; the body follows after
  // it.
  inline operator Color32() const;  // NOLINT
};

// A colour as four bytes (vertex colours, pixels).
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }  // NOLINT
  friend bool operator==(Color32 x, Color32 y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

inline Color::operator Color32() const {
  // Clamped first, so 1.2 becomes 255 instead of wrapping. Rounding to nearest, with 0.5 giving
  // 128, makes a byte survive the trip to Color and back.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {byte(r), byte(g), byte(b), byte(a)};
}

// An axis-aligned rectangle by its minimum corner and size.
struct Rect {
  // The size may be negative. It is kept as given, and the edge getters put the two sides in
  // order.
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    // The corners are not sorted; swapped ones give a negative size.
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  float xMin() const { return std::min(x, x + width); }
  float yMin() const { return std::min(y, y + height); }
  float xMax() const { return std::max(x, x + width); }
  float yMax() const { return std::max(y, y + height); }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }
  // Inclusive of the minimum edges, exclusive of the maximum ones.
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  bool Overlaps(const Rect& o) const {
    // Strict comparisons: rectangles that only share an edge, such as 0..10 and 10..20, do not
    // overlap.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  friend bool operator==(const Rect& a, const Rect& b) {
    // Compares the stored fields exactly, so two rectangles covering the same area, one with a
    // negative width, are not equal.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

// An axis-aligned box kept as its centre and half size. The default is a box of size zero at the
// origin, not an empty one: encapsulating (5, 5, 5) gives 0..5 on each axis. To enclose a set of
// points, start from a box at the first of them.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Bounds() = default;
  // Takes the full size and stores half of it.
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 mn, Vector3 mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }
  void Encapsulate(Vector3 p) {
    // Both corners are read before SetMinMax overwrites the fields they are computed from.
    Vector3 mn = min(), mx = max();
    SetMinMax({std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)},
              {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)});
  }
  bool Contains(Vector3 p) const {
    Vector3 mn = min(), mx = max();
    // Both ends are inclusive, unlike Rect::Contains, so a box of zero size still contains its
    // centre.
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
};

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  Ray() = default;
  // Unit length makes the argument of GetPoint a true distance. Assigning `direction` directly
  // skips this step, and a zero direction stays zero, so that each point is the origin.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Ray2D {
  Vector2 origin;
  Vector2 direction{1, 0};
  Ray2D() = default;
  Ray2D(Vector2 o, Vector2 d) : origin(o), direction(d.normalized()) {}
  Vector2 GetPoint(float distance) const { return origin + direction * distance; }
};

// A plane by its normal and distance from the origin (points p with Dot(normal, p) + distance == 0).
struct Plane {
  Vector3 normal{0, 0, 1};
  float distance = 0;
  Plane() = default;
  // The distance is computed from the member `normal`, already of unit length, which works only
  // because `normal` is declared before `distance`: members are initialised in order of
  // declaration.
  Plane(Vector3 inNormal, Vector3 inPoint)
      : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
  // Distance along the ray to the plane; false when the ray is parallel or points away.
  bool Raycast(const Ray& ray, float& enter) const {
    float vdot = Vector3::Dot(ray.direction, normal);
    float ndot = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-6f) {
      // A parallel ray reports 0, while a plane behind the origin reports a negative distance, so
      // a caller can tell the two failures apart.
      enter = 0;
      return false;
    }
    // For the plane y = 0 and a ray from (0, 5, 0) pointing down, vdot is -1 and ndot is -5, so
    // enter is 5.
    enter = ndot / vdot;
    // A ray that starts exactly on the plane gets 0 and counts as a miss.
    return enter > 0;
  }
};

// Column-major 4x4 matrix (m[row + 4 * column]), transforming column vectors.
struct Matrix4x4 {
  // A new matrix is all zeros, not identity. Perspective and inverse() rely on this for the
  // entries they do not set.
  float m[16] = {0};
  static Matrix4x4 identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
  }
  float operator()(int row, int col) const { return m[row + 4 * col]; }
  float& operator()(int row, int col) { return m[row + 4 * col]; }

  static Matrix4x4 Translate(Vector3 t) {
    Matrix4x4 r = identity();
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
  }
  static Matrix4x4 Rotate(Quaternion q) {
    Matrix4x4 r = identity();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Gives the same rotation as q * v, with the rotated axes as columns. It holds for a unit
    // quaternion only.
    r(0, 0) = 1 - 2 * (yy + zz);
    r(0, 1) = 2 * (xy - wz);
    r(0, 2) = 2 * (xz + wy);
    r(1, 0) = 2 * (xy + wz);
    r(1, 1) = 1 - 2 * (xx + zz);
    r(1, 2) = 2 * (yz - wx);
    r(2, 0) = 2 * (xz - wy);
    r(2, 1) = 2 * (yz + wx);
    r(2, 2) = 1 - 2 * (xx + yy);
    return r;
  }
  static Matrix4x4 Scale(Vector3 s) {
    Matrix4x4 r = identity();
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
  }
  // Translation * rotation * scale.
  static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s) { return Translate(t) * Rotate(q) * Scale(s); }
  // Perspective projection (vertical field of view in degrees) to clip space -1..1.
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar) {
    Matrix4x4 r;
    float f = 1.0f / std::tan(fov * Mathf::Deg2Rad / 2);
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = -(zFar + zNear) / (zFar - zNear);
    r(2, 3) = -2 * zFar * zNear / (zFar - zNear);
    // Sets w to -z, so the visible range lies along negative z. With zNear 1 and zFar 3, z = -1
    // gives clip z -1 over w 1, which is -1, and z = -3 gives 3 over 3, which is 1.
    r(3, 2) = -1;
    return r;
  }
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity();
    // Scale and offset map each range to -1..1: with left 0 and right 800, x = 800 gives 800 *
    // 0.0025 - 1 = 1. Depth runs along negative z as in Perspective, but w stays 1.
    r(0, 0) = 2 / (right - left);
    r(1, 1) = 2 / (top - bottom);
    r(2, 2) = -2 / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
  }

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Built in a separate matrix, so the operands stay readable when the result is assigned back
    // to one of them.
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) {
        float s = 0;
        for (int k = 0; k < 4; ++k)
          s += a(row, k) * b(k, col);
        r(row, col) = s;
      }
    }
    return r;
  }
  friend Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
  }
  // A point through the full (projective) transform.
  Vector3 MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p.x, p.y, p.z, 1);
    // w = 0 means a point at infinity; dividing by 1 instead returns its direction and avoids
    // infinite or NaN coordinates.
    float w = r.w != 0 ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
  }
  // A point through an affine transform (ignores the projective row).
  Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {(*this)(0, 0) * p.x + (*this)(0, 1) * p.y + (*this)(0, 2) * p.z + (*this)(0, 3),
            (*this)(1, 0) * p.x + (*this)(1, 1) * p.y + (*this)(1, 2) * p.z + (*this)(1, 3),
            (*this)(2, 0) * p.x + (*this)(2, 1) * p.y + (*this)(2, 2) * p.z + (*this)(2, 3)};
  }
  // Leaves out the translation column, for directions and offsets. Scale still applies, so a unit
  // vector may come back with another length.
  Vector3 MultiplyVector(Vector3 v) const {
    return {(*this)(0, 0) * v.x + (*this)(0, 1) * v.y + (*this)(0, 2) * v.z,
            (*this)(1, 0) * v.x + (*this)(1, 1) * v.y + (*this)(1, 2) * v.z,
            (*this)(2, 0) * v.x + (*this)(2, 1) * v.y + (*this)(2, 2) * v.z};
  }
  // General inverse by cofactors; the zero matrix when singular.
  Matrix4x4 inverse() const;
};

}  // namespace engine
