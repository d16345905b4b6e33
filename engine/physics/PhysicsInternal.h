#pragma once
// Records the physics world keeps for its components, and conversions to Bullet's types.
// Used inside engine/physics only.

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace sneak {

class Rigidbody;

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 toVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat toQuat(const btQuaternion& q) { return makeQuat(q.x(), q.y(), q.z(), q.w()); }

/// What a broadphase entry stands for (btCollisionObject::getUserIndex).
enum class ProxyTag : int { Collider = 1, Body = 2 };

/// How a collider moves, for trigger reports: static against static never reports.
enum class Motion : uint8_t { Static, Kinematic, Dynamic, Character };

/// A collider's shape placed in the world, for the exact ray tests and the sweeps.
struct WorldShape {
    Collider::Kind kind = Collider::Kind::Box;
    /// World pose of the shape's centre.
    btTransform pose = btTransform::getIdentity();
    /// Box half extents, scaled. [Units: m]
    btVector3 halfExtents{0, 0, 0};
    /// Sphere or capsule radius, scaled. [Units: m]
    btScalar radius = 0;
    /// Capsule: half the distance between the two cap centres. [Units: m]
    btScalar halfSegment = 0;
    /// Capsule axis in the pose's frame: 0 x, 1 y, 2 z.
    int axis = 1;
    btVector3 aabbMin{0, 0, 0};
    btVector3 aabbMax{0, 0, 0};
};

/// The transforms carrying colliders that moved since the world last looked: only their
/// colliders are brought up to date, so colliders that stay put cost nothing per step.
struct MovedTransforms final : PoseWatcher {
    std::vector<Transform*> moved;
    void poseChanged(Transform& transform) override { moved.push_back(&transform); }
};

/// The world's record of one live collider.
struct ColliderState {
    /// Increasing number given at registration; orders trigger pairs deterministically.
    uint64_t serial = 0;
    std::unique_ptr<btConvexShape> shape;
    /// Own broadphase entry; null while the collider is part of a rigid body's compound shape.
    std::unique_ptr<btCollisionObject> object;
    /// The body the collider moves with, or null.
    Rigidbody* body = nullptr;
    /// Pose of the shape in the body's frame (compound child).
    btTransform localToBody = btTransform::getIdentity();
    /// Transform::changeStamp at the last sync.
    uint64_t stamp = 0;
    /// Lossy scale the shape was built for.
    Vec3 scale{1.0f};
    WorldShape world;
    Motion motion = Motion::Static;
    uint64_t motionEpoch = ~0ull;
    /// Position in the world's collider list.
    size_t listIndex = 0;
    /// Slot in the world's static index, or -1 while the collider is in its loose list.
    int indexSlot = -1;
    /// Position in the world's loose list (colliders not in the static index).
    size_t looseIndex = 0;
    /// The broadphase entry is not in Bullet's world yet, or has an older box: nothing in Bullet
    /// needs it until a body simulates or a query asks Bullet's broadphase.
    bool proxyStale = false;
    /// Position in the world's list of waiting broadphase entries while proxyStale.
    size_t staleIndex = 0;
    /// The own entry (object) is in Bullet's world, with these broadphase group and mask.
    bool inBullet = false;
    int group = 0;
    int mask = 0;
};

/// The world's record of one live rigid body.
struct BodyState {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    /// Solid colliders that make up the compound shape, in child order.
    std::vector<Collider*> colliders;
    /// Transform::changeStamp of the body's object after the last sync or write-back.
    uint64_t stamp = 0;
    size_t listIndex = 0;
};

/// Largest distance from the origin at which a collider is placed: Bullet's broadphase tree
/// multiplies box sizes, and a typo in scene data (a size, a scale, a position) far out overflows
/// the products and corrupts memory. 1000 km is far out of any level. [Units: m]
constexpr float kWorldLimit = 1e6f;

/// `p` held inside the world's limits (a non-finite coordinate becomes 0).
inline Vec3 insideWorld(Vec3 p) {
    for (int i = 0; i < 3; ++i) p[i] = std::isfinite(p[i]) ? std::clamp(p[i], -kWorldLimit, kWorldLimit) : 0.0f;
    return p;
}

/// The pose of a transform, as Bullet holds it.
inline btTransform objectPose(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(insideWorld(t.position())));
}

} // namespace sneak
