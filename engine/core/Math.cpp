/*
 * Implements the rotation, interpolation and angle helpers on top of glm. Degenerate input, such
 * as a near-zero axis or direction, gets a fixed fallback before any division, and cosines and
 * sines are clamped before acos or asin, since rounding just past 1 would give NaN. Angles are
 * degrees at the interface and radians inside.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace sneak {

Quat angleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-8f) return identityQuat();
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat fromEuler(float x, float y, float z) {
    return angleAxis(y, vec3::up) * angleAxis(x, vec3::right) * angleAxis(z, vec3::forward);
}

Vec3 toEuler(Quat q) {
    // Decompose q = Ry(yaw)·Rx(pitch)·Rz(roll). With the rotation matrix M of q:
    // M[2][1] (row 1 of column 2, i.e. the y of the rotated +z) = -sin(pitch).
    q = glm::normalize(q);
    Mat4 m = glm::mat4_cast(q);
    // glm is column-major: m[c][r].
    float sinPitch = -m[2][1];
    sinPitch = glm::clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Near ±90 degrees of pitch, cos(pitch) approaches zero and both atan2 calls below would work
    // on rounding noise.
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        // Only yaw and roll combined are determined here. At pitch 90, yaw 50 with roll 20 comes
        // back as yaw 30 with roll 0, the same rotation.
        roll = 0.0f;
    }
    return {wrapDegrees(pitch * kRadToDeg), wrapDegrees(yaw * kRadToDeg), wrapDegrees(roll * kRadToDeg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-8f) return identityQuat();
    Vec3 f = forward / len;
    // The order matters: up × forward gives +x for +y and +z, while the reverse would mirror the
    // basis.
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is parallel to up: pick any perpendicular right.
        r = glm::cross(std::abs(f.y) < 0.9f ? vec3::up : vec3::right, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    // The columns are the images of +x, +y and +z.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat nlerp(Quat a, Quat b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    // b and -b are the same rotation; the sign with a non-negative dot product is the nearer one.
    if (dot(a, b) < 0.0f) b = -b;
    Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    float len = std::sqrt(dot(r, r));
    if (len < 1e-12f) return identityQuat();
    return Quat(r.w / len, r.x / len, r.y / len, r.z / len);
}

Quat slerp(Quat a, Quat b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    if (dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float angleBetween(Quat a, Quat b) {
    // The absolute value makes q and -q count as equal, so the result lies in 0..180. The dot
    // product is the cosine of half the angle: about 0.7071 means 90 degrees.
    float d = std::min(std::abs(dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

float angleBetween(Vec3 a, Vec3 b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    float c = glm::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

float easeInOut(float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * glm::clamp(t, 0.0f, 1.0f); }

float moveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot and lets callers reach it exactly.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len < 1e-12f) return target;
    return current + d / len * maxDelta;
}

Vec3 normalizedOrZero(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0.0f);
}

Vec3 clampLength(Vec3 v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0.0f ? v * (maxLength / len) : v;
}

Vec3 projectOnPlane(Vec3 v, Vec3 normal) { return v - normal * glm::dot(v, normal); }

float wrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (r < 0.0f) r += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 after the addition, which is outside the
    // range.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

float wrapDegreesSigned(float degrees) {
    float r = wrapDegrees(degrees);
    // 270 becomes -90, while 180 stays 180.
    return r > 180.0f ? r - 360.0f : r;
}

bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

} // namespace sneak
