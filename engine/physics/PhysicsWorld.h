#pragma once
// The physics service: the simulated world, its queries and the trigger reports.

#include "engine/core/Camera.h"
#include "engine/core/EngineService.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace sneak {

class CharacterController;
class Collider;
class GameObject;
class QueryIndex;
class Rigidbody;
class TriggerTracker;
struct MovedTransforms;
enum class Motion : uint8_t;

/// World-wide physics settings. A scene may override them in its settings block:
///   "settings": {"physics": {"gravity": [0, -9.81, 0], "queriesHitTriggers": false}}
/// A scene's "settings": {"physics": {...}}; limits and units where registerPhysicsTypes
/// describes the section.
struct PhysicsSettings {
    /// Acceleration of every body that uses gravity.
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Whether rays, sweeps and overlaps stop at trigger volumes (unless a query says otherwise).
    bool queriesHitTriggers = false;
    /// Solver iterations per fixed step.
    int solverIterations = 10;
};

/// The physics world. Colliders, rigid bodies and character controllers join it by themselves
/// when they become live; game code looks the service up once and runs queries on it:
///
///   auto* physics = engine().service<PhysicsWorld>();
///   if (auto hit = physics->raycast(origin, direction, 10.0f)) use(hit->transform);
///
/// Each fixed step (after every fixedUpdate): collider poses follow their transforms, the bodies
/// move, their transforms follow them, and trigger volumes report objects entering and leaving.
/// Queries see colliders as of the last fixed step (or controller move); syncTransforms() makes
/// them follow transforms moved since.
class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- queries ------------------------------------------------------------------------------
    // Directions are normalised inside; a zero direction, a negative or NaN distance hit nothing.
    // Colliders that hold the query's start point (or overlap a sweep's start) are not hit.

    /// The nearest collider on the ray within `maxDistance`, on a layer of `layerMask`.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kQueryInfinity,
                                      uint32_t layerMask = kDefaultRaycastMask,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kQueryInfinity,
                                      uint32_t layerMask = kDefaultRaycastMask,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal) const {
        return raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }
    /// The first collider a sphere of `radius` meets when swept from `origin` along `direction`.
    /// `distance` of the hit is how far the sphere's centre travelled.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         uint32_t layerMask = kDefaultRaycastMask,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    /// Every collider overlapping the sphere, into `out` (cleared first). Returns the count.
    int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::UseGlobal) const;

    // --- settings -----------------------------------------------------------------------------
    Vec3 gravity() const { return m_settings.gravity; }
    void setGravity(Vec3 gravity);
    /// The scene-wide "queries hit triggers" setting (default false).
    bool queriesHitTriggers() const { return m_settings.queriesHitTriggers; }
    const PhysicsSettings& settings() const { return m_settings; }

    /// Makes colliders follow transforms moved since the last fixed step (every fixed step does it).
    void syncTransforms();
    /// Marks an object whose transform something else moves (a navigation agent) as a mover, so
    /// its colliders report to static triggers. Rigid bodies and character controllers are movers
    /// by themselves. Unmark before the object goes away.
    void setMover(GameObject& object, bool mover);

    /// True for a live collider that nothing moves: not part of a body, not a controller or on
    /// one, not on a mover. The navigation bake takes these as the level's geometry.
    bool isStatic(const Collider& collider) const;
    /// Live colliders in the world.
    size_t colliderCount() const { return m_colliders.size(); }

    // --- frame hooks --------------------------------------------------------------------------
    void sceneReady(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void fixedStep(float fixedDt) override;

    // --- used by the physics components -------------------------------------------------------
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    /// Rebuilds the collider's shape after a size or trigger change.
    void colliderChanged(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    /// Puts a live body where its transform now is (Rigidbody::setPosition/setRotation).
    void placeBody(Rigidbody& body);
    /// Re-applies mass, gravity, kinematic and rotation settings of a live body.
    void bodyChanged(Rigidbody& body);
    /// Live colliders whose bounds touch the box (triggers only with `includeTriggers`), for
    /// sweeps and trigger tests. `out` is cleared first.
    void collidersInBox(Vec3 min, Vec3 max, std::vector<Collider*>& out, bool includeTriggers = false) const;
    /// Places a standalone collider's broadphase entry at its current world shape pose.
    void placeCollider(Collider& collider);
    /// How a live collider moves (static, kinematic, dynamic, character).
    Motion motionOf(const Collider& collider) const;
    /// Bumped whenever a body, controller or mover joins or leaves: cached motions are redone.
    uint64_t motionEpoch() const { return m_motionEpoch; }
    /// Live colliders that move (motionOf is not static), for the trigger volumes that stay put.
    /// Rebuilt only after colliders, bodies or movers came, went or changed.
    const std::vector<Collider*>& movingColliders() const;
    /// Bullet's world. Broadphase entries of moved colliders are brought up to date only when
    /// something needs them (syncBroadphase): call it before reading Bullet's broadphase.
    btDiscreteDynamicsWorld& bulletWorld();
    /// Brings every broadphase entry up to date with its collider.
    void syncBroadphase() const;
    /// Bullet's broadphase, every entry up to date (made on first use), for queries that ask it.
    btBroadphaseInterface& syncedBroadphase() const;
    /// Live colliders, in the order they joined the world (removals swap the last one in).
    const std::vector<Collider*>& colliders() const { return m_colliders; }
    /// Bumped whenever a collider joins, leaves or changes shape.
    uint64_t membershipEpoch() const { return m_membership; }
    /// Live colliders in the static index (the rest are looked at one by one), for tests.
    size_t indexedColliderCount() const;

private:
    struct QueryFilter;
    void applySceneSettings(Scene& scene);
    /// Makes Bullet's world on first use.
    void ensureBullet() const;
    void applyBulletSettings() const;
    /// Attaches a live collider to its nearest live body above it, or makes it standalone.
    void attach(Collider& collider);
    void detach(Collider& collider);
    /// Re-attaches every live collider under `object` (down to other bodies).
    void reattachSubtree(GameObject& object, Rigidbody* leaving);
    void rebuildBody(Rigidbody& body);
    void buildShape(Collider& collider);
    void updateWorldShape(Collider& collider);
    void syncBodies();
    void syncColliders();
    /// Brings one collider up to date with its transform, if that changed.
    void syncCollider(Collider& collider);
    /// Stops watching the collider's transform when no other live collider rides on it.
    void unwatch(Collider& collider);
    void writeBackBodies();
    void wakeBodiesNear(Vec3 min, Vec3 max);
    bool passes(const Collider& c, uint32_t layerMask, bool hitTriggers) const;
    // Broadphase entries Bullet gets only when it needs them (PhysicsWorld.cpp).
    void markProxyStale(Collider& collider);
    void dropStaleProxy(Collider& collider);
    bool hitTriggers(QueryTriggers triggers) const;
    Rigidbody* bodyAbove(GameObject& object, Rigidbody* except) const;

    PhysicsSettings m_defaults;
    PhysicsSettings m_settings;
    // Bullet's world, made on first use (ensureBullet).
    mutable std::unique_ptr<btCollisionConfiguration> m_config;
    mutable std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    mutable std::unique_ptr<btBroadphaseInterface> m_broadphase;
    mutable std::unique_ptr<btConstraintSolver> m_solver;
    mutable std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::unique_ptr<TriggerTracker> m_triggers;
    std::unique_ptr<MovedTransforms> m_moved;

    std::vector<Collider*> m_colliders;
    std::vector<Rigidbody*> m_bodies;
    std::unordered_set<const GameObject*> m_movers;
    uint64_t m_nextSerial = 1;
    uint64_t m_motionEpoch = 1;
    /// Bumped whenever a collider joins, leaves or changes shape.
    uint64_t m_membership = 1;
    mutable std::vector<Collider*> m_moving;
    mutable uint64_t m_movingEpoch = 0;
    mutable uint64_t m_movingMembership = 0;
    /// Scratch list for queries (kept to reuse its memory).
    mutable std::vector<Collider*> m_scratch;
    /// Where the queries find colliders: the ones that stay put in a tree built when a scene is
    /// ready, the rest in a loose list. The const queries bring it up to date as they go.
    std::unique_ptr<QueryIndex> m_queryIndex;
    mutable std::vector<Collider*> m_staleProxies;
};

} // namespace sneak
