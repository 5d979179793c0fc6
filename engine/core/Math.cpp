// Out-of-line pieces of the math types.
#include "engine/core/Math.h"

namespace engine {

namespace {

// The spring of Mathf::SmoothDamp on any vector: the cap limits the length of the change, and the
// overshoot test looks along the direction of travel.
template <typename V>
V SmoothDampVector(V current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  // Keeps the division below finite when the caller passes zero or a negative time.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // The real target is kept here because `target` is moved below when the cap applies.
  const V goal = target;
  V change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float length = change.magnitude();
  // Scaling the whole vector keeps its direction, which a clamp on each axis would bend. The test
  // for a positive length avoids dividing by zero.
  if (length > maxChange && length > 0) change = change / length * maxChange;
  // With the cap in force the spring pulls towards a nearer point on the same line; otherwise this
  // gives the target back, apart from rounding.
  target = current - change;
  const V temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  // With deltaTime 0, decay is 1 and temp is zero, so the result is `current` and the velocity
  // stays as it was.
  V output = target + (change + temp) * decay;
  // A positive product means the output lies beyond the goal as seen from `current`, so it is put
  // exactly on the goal.
  if (V::Dot(goal - current, output - goal) > 0) {
    output = goal;
    // The output equals the goal by now, so the velocity becomes zero; the test on deltaTime
    // avoids 0 / 0, which would carry NaN into later calls.
    velocity = deltaTime > 0 ? (output - goal) / deltaTime : V();
  }
  return output;
}

}  // namespace

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  return SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  return SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Matrix4x4 Matrix4x4::inverse() const {
  const float* a = m;
  float inv[16];
  // The sixteen entries form the adjugate: signed 3x3 determinants, already transposed, so that
  // dividing them by the determinant gives the inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The first column of the matrix times the first row of the adjugate is the determinant. It is
  // summed in double to lose less when large terms cancel.
  double det = double(a[0]) * inv[0] + double(a[1]) * inv[4] + double(a[2]) * inv[8] + double(a[3]) * inv[12];
  Matrix4x4 r;
  // A fresh matrix is all zeros, which is what a caller gets for a singular input. Only an exact
  // zero counts, so a nearly singular matrix still yields an inverse, with very large entries.
  if (det == 0) return r;
  float invDet = static_cast<float>(1.0 / det);
  for (int i = 0; i < 16; ++i)
    r.m[i] = inv[i] * invDet;
  return r;
}

}  // namespace engine
