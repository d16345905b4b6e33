#pragma once
// What physics queries report.

#include "engine/core/Math.h"

#include <cstdint>
#include <limits>

namespace sneak {

class Collider;
class Rigidbody;
class Transform;

/// Layer mask that meets every layer.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// Stand-in for "no length limit" in queries; longer queries are cut to this. [Units: m]
inline constexpr float kQueryInfinity = 100000.0f;

/// Whether one query meets trigger volumes.
enum class QueryTriggers {
    /// Follow the scene's "queries hit triggers" setting (PhysicsWorld::queriesHitTriggers).
    UseGlobal,
    /// Pass through trigger volumes.
    Ignore,
    /// Stop at trigger volumes too.
    Collide,
};

/// The nearest collider a ray or a sweep met.
/// The pointers are valid in the frame the query ran in: do not keep them across frames
/// (keep a Ref<Collider> instead).
struct RaycastHit {
    /// World point of contact.
    Vec3 point{0.0f};
    /// Surface normal at the point, unit length, facing the query.
    Vec3 normal{0.0f};
    /// Distance travelled along the query direction to the contact. [Units: m]
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// Transform of the collider's object (a child's own transform for a collider on a child).
    Transform* transform = nullptr;
    /// The rigid body the collider belongs to, if any.
    Rigidbody* rigidbody = nullptr;
};

} // namespace sneak
