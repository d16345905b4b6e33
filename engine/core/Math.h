#pragma once
// Vectors and rotations of the engine, over glm.
//
// World axes: +x right, +y up, +z forward. Rotations are unit quaternions, Hamilton product,
// vectors rotated as q·v·q*. A positive yaw (about +y) turns +z towards +x; a positive pitch
// (about +x) tilts +z down. Euler angles are degrees; fromEuler(x, y, z) = Yaw(y)·Pitch(x)·Roll(z),
// so roll is applied first. Angles read back lie in [0, 360).

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sneak {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
} // namespace vec3

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

/// The identity rotation.
inline Quat identityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
/// A quaternion from its components in (x, y, z, w) order; no normalisation.
inline Quat makeQuat(float x, float y, float z, float w) { return Quat(w, x, y, z); }

/// Rotation of `degrees` about `axis` (normalised inside; a zero axis gives identity).
Quat angleAxis(float degrees, Vec3 axis);
/// Yaw(y)·Pitch(x)·Roll(z), degrees.
Quat fromEuler(float x, float y, float z);
inline Quat fromEuler(Vec3 e) { return fromEuler(e.x, e.y, e.z); }
/// The Euler angles (degrees, each in [0, 360)) that fromEuler turns back into q.
Vec3 toEuler(Quat q);
/// Rotation whose +z looks along `forward` with +y as close to `up` as possible.
/// A zero forward gives identity.
Quat lookRotation(Vec3 forward, Vec3 up = vec3::up);
/// Normalised linear interpolation, t clamped to 0..1, taking the short way round.
Quat nlerp(Quat a, Quat b, float t);
/// Spherical interpolation, t clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
/// Quaternion dot product.
float dot(Quat a, Quat b);
/// The angle in degrees between two rotations.
float angleBetween(Quat a, Quat b);
/// q·v·q*.
inline Vec3 rotate(Quat q, Vec3 v) { return q * v; }
/// Angle in degrees between two vectors, 0..180 (0 when either is zero).
float angleBetween(Vec3 a, Vec3 b);

/// The smooth ease-in-out curve from 0 to 1: 3t² − 2t³, t clamped to 0..1.
float easeInOut(float t);
/// Linear interpolation, t clamped to 0..1.
inline float lerp(float a, float b, float t) { return a + (b - a) * glm::clamp(t, 0.0f, 1.0f); }
Vec3 lerp(Vec3 a, Vec3 b, float t);
/// Moves `current` towards `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Normalised vector, or zero when the length is (nearly) zero.
Vec3 normalizedOrZero(Vec3 v);
/// `v` with length at most `maxLength`.
Vec3 clampLength(Vec3 v, float maxLength);
/// `v` without its component along the unit `normal`.
Vec3 projectOnPlane(Vec3 v, Vec3 normal);
/// Angle wrapped into [0, 360).
float wrapDegrees(float degrees);
/// Angle wrapped into (-180, 180].
float wrapDegreesSigned(float degrees);
/// True when every component is a finite number.
bool isFinite(Vec3 v);
bool isFinite(Quat q);

} // namespace sneak
