#include "engine/physics/CharacterController.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

/// Moves shorter than this are not swept. [Units: m]
constexpr btScalar kMinMove = btScalar(1e-5);
/// Slide iterations of the sideways part of a move: enough for a corner of two walls and a floor.
constexpr int kSideIterations = 4;
constexpr int kDownIterations = 3;
/// Rounds of pushing out of colliders that moved into the capsule.
constexpr int kRecoverIterations = 4;
const btVector3 kUp(0, 1, 0);

} // namespace

Collider::ShapeSize CharacterController::shapeSize() const {
    ShapeSize s;
    s.radius = std::fabs(m_radius);
    s.height = std::max(std::fabs(m_height), 2.0f * s.radius);
    s.axis = 1;
    return s;
}

void CharacterController::setRadius(float radius) {
    m_radius = radius;
    shapeChanged();
}

void CharacterController::setHeight(float height) {
    m_height = height;
    shapeChanged();
}

/// One move: the sweeps of the capsule against the colliders around it.
class CharacterController::Mover {
public:
    enum class Pass { Up, Side, Down };

    Mover(CharacterController& cc, PhysicsWorld& world)
        : m_cc(cc), m_world(world), m_state(*cc.state()), m_shape(static_cast<const btConvexShape&>(*m_state.shape)),
          m_skin(btMax(btScalar(cc.m_skinWidth), btScalar(1e-4))),
          m_minWalkY(std::cos(std::clamp(cc.m_slopeLimit, 0.0f, 90.0f) * kDegToRad) - 1e-4f) {}

    /// Collects the solid colliders the move could touch.
    void gather(const btVector3& start, const btVector3& displacement) {
        btVector3 lo, hi;
        m_shape.getAabb(btTransform(btQuaternion::getIdentity(), start), lo, hi);
        btScalar reach = displacement.length() + btScalar(m_cc.m_stepOffset) + 2 * m_skin + btScalar(0.05);
        btVector3 pad(reach, reach, reach);
        m_world.collidersInBox(toVec3(lo - pad), toVec3(hi + pad), m_cc.m_candidates, false);
        auto& list = m_cc.m_candidates;
        const Transform& own = m_cc.transform();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](Collider* c) {
                                      // Its own capsule and the colliders that ride along with it.
                                      return c == &m_cc || c->transform().isChildOf(own);
                                  }),
                   list.end());
    }

    /// Pushes the capsule out of colliders that moved into it (a door swinging shut).
    void recover(btVector3& pos) {
        for (int round = 0; round < kRecoverIterations; ++round) {
            bool pushed = false;
            btVector3 lo, hi;
            btTransform pose(btQuaternion::getIdentity(), pos);
            m_shape.getAabb(pose, lo, hi);
            for (Collider* c : m_cc.m_candidates) {
                const ColliderState& s = *c->state();
                if (!aabbOverlap(lo, hi, s.world.aabbMin, s.world.aabbMax)) continue;
                ConvexContact contact;
                if (!convexContact(m_shape, pose, *s.shape, s.world.pose, contact)) continue;
                if (contact.distance < -btScalar(1e-4)) {
                    pos += contact.normalOnB * (-contact.distance + btScalar(1e-4));
                    pose.setOrigin(pos);
                    m_shape.getAabb(pose, lo, hi);
                    pushed = true;
                }
            }
            if (!pushed) return;
        }
    }

    struct Sweep {
        btScalar distance = 0;
        btVector3 normal{0, 0, 0};
        btVector3 point{0, 0, 0};
        Collider* collider = nullptr;
    };

    /// The first collider the capsule meets from `from` along the unit `dir` within `length`.
    /// Touches where the capsule moves away from the surface do not count.
    bool sweep(const btVector3& from, const btVector3& dir, btScalar length, Sweep& out) {
        const btVector3 to = from + dir * length;
        const btTransform fromPose(btQuaternion::getIdentity(), from);
        const btTransform toPose(btQuaternion::getIdentity(), to);
        btVector3 lo, hi, lo2, hi2;
        m_shape.getAabb(fromPose, lo, hi);
        m_shape.getAabb(toPose, lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);

        struct Closest : btCollisionWorld::ConvexResultCallback {
            btVector3 dir;
            btVector3 normal{0, 0, 0};
            btVector3 point{0, 0, 0};
            bool found = false;
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
                btVector3 n = r.m_hitNormalLocal;
                if (n.dot(dir) > -btScalar(1e-3)) return m_closestHitFraction; // moving away or along
                m_closestHitFraction = r.m_hitFraction;
                normal = n;
                point = r.m_hitPointLocal;
                found = true;
                return r.m_hitFraction;
            }
        };
        btScalar best = 1;
        bool any = false;
        for (Collider* c : m_cc.m_candidates) {
            const ColliderState& s = *c->state();
            if (!aabbOverlap(lo, hi, s.world.aabbMin, s.world.aabbMax)) continue;
            if (sweepSupported(s.world)) {
                // Upright boxes (walls, floors, furniture) are swept exactly, at a fraction of the
                // cost of Bullet's convex cast, which takes the rest.
                SweepContact touch;
                if (sweepCapsuleBox(from, m_state.world.halfSegment, m_state.world.radius, s.world, dir, length,
                                    touch) &&
                    touch.normal.dot(dir) <= -btScalar(1e-3) && touch.distance < best * length) {
                    best = touch.distance / length;
                    out.normal = touch.normal;
                    out.point = touch.point;
                    out.collider = c;
                    any = true;
                }
                continue;
            }
            Closest cb;
            cb.dir = dir;
            cb.m_closestHitFraction = best;
            btCollisionObject* object = s.object ? s.object.get() : s.body->state()->body.get();
            btCollisionWorld::objectQuerySingle(&m_shape, fromPose, toPose, object, s.shape.get(), s.world.pose, cb, 0);
            if (cb.found && cb.m_closestHitFraction <= best) {
                best = cb.m_closestHitFraction;
                btScalar len = cb.normal.length();
                out.normal = len > btScalar(1e-9) ? cb.normal / len : -dir;
                out.point = cb.point;
                out.collider = c;
                any = true;
            }
        }
        out.distance = best * length;
        return any;
    }

    bool walkable(const btVector3& n) const { return n.y() >= m_minWalkY; }

    /// Collide and slide along `disp` from `pos`; returns where the capsule ends.
    btVector3 slide(btVector3 pos, btVector3 disp, int iterations, Pass pass) {
        const btVector3 original = disp;
        for (int i = 0; i < iterations; ++i) {
            btScalar length = disp.length();
            if (length < kMinMove) break;
            btVector3 dir = disp / length;
            Sweep hit;
            if (!sweep(pos, dir, length + m_skin, hit)) {
                pos += disp;
                break;
            }
            // Stop a skin's width short of the surface, measured along its normal.
            const btScalar approach = btMax(-dir.dot(hit.normal), btScalar(0.05));
            btScalar travel = btClamped(hit.distance - m_skin / approach, btScalar(0), length);
            pos += dir * travel;
            btVector3 n = hit.normal;
            touch(hit, dir, travel, pass);
            btVector3 remaining = dir * (length - travel);
            if (pass == Pass::Up) break;
            if (pass == Pass::Down) {
                // Standing on walkable ground ends the fall; a steep slope is slid down.
                if (walkable(n) || groundPastEdge(hit, pos)) {
                    m_groundY = hit.point.y();
                    break;
                }
                m_steepBelow = true;
            }
            if (pass == Pass::Side && n.y() > 0 && !walkable(n)) {
                // Too steep to walk up: it stops the capsule like a wall.
                n.setY(0);
                btScalar nl = n.length();
                n = nl > btScalar(1e-6) ? n / nl : -dir;
            }
            disp = remaining - n * remaining.dot(n);
            // Never slide back against the requested direction (corners make that jitter).
            if (disp.dot(original) <= 0) break;
        }
        return pos;
    }

    /// The round bottom resting on an edge touches it at a steep angle: it stands there when the
    /// surface just past the edge, away from the capsule, is walkable (a step's top, a ledge).
    bool groundPastEdge(const Sweep& hit, const btVector3& centre) const {
        btVector3 away = hit.point - centre;
        away.setY(0);
        btScalar len = away.length();
        if (len < btScalar(1e-4)) return false;
        const btVector3 origin = hit.point + away * (btScalar(0.02) / len) + kUp * btScalar(0.05);
        btScalar t;
        btVector3 normal;
        return rayShape(hit.collider->state()->world, origin, -kUp, btScalar(0.15), t, normal) && walkable(normal);
    }

    void touch(const Sweep& hit, const btVector3& dir, btScalar travel, Pass pass) {
        if (pass == Pass::Up)
            m_flags |= CollisionFlags::Above;
        else if (pass == Pass::Down)
            m_flags |= CollisionFlags::Below;
        else if (walkable(hit.normal))
            m_flags |= CollisionFlags::Below;
        else if (hit.normal.y() < -btScalar(0.5))
            m_flags |= CollisionFlags::Above;
        else
            m_flags |= CollisionFlags::Sides;
        for (const auto& h : m_cc.m_hits)
            if (h.collider == hit.collider) return;
        ControllerColliderHit report;
        report.controller = &m_cc;
        report.collider = hit.collider;
        report.point = toVec3(hit.point);
        report.normal = toVec3(hit.normal);
        report.moveDirection = toVec3(dir);
        report.moveLength = static_cast<float>(travel);
        m_cc.m_hits.push_back(report);
    }

    /// One try at the whole move: up (jump and step), sideways, down (gravity and step).
    btVector3 run(const btVector3& from, const btVector3& d, bool allowStep) {
        m_flags = CollisionFlags::None;
        m_steepBelow = false;
        m_groundY = -BT_LARGE_FLOAT;
        m_cc.m_hits.clear();
        const btVector3 side(d.x(), 0, d.z());
        const bool hasSide = side.length() > kMinMove;
        const btScalar rise = btMax(d.y(), btScalar(0));
        const btScalar fall = btMax(-d.y(), btScalar(0));
        const btScalar step = (allowStep && hasSide && m_cc.isGrounded()) ? btScalar(m_cc.m_stepOffset) : 0;
        btVector3 pos = from;
        if (rise + step > kMinMove) pos = slide(pos, kUp * (rise + step), 1, Pass::Up);
        const btScalar stepRaised = btClamped(pos.y() - from.y() - rise, btScalar(0), step);
        if (hasSide) pos = slide(pos, side, kSideIterations, Pass::Side);
        if (fall + stepRaised > kMinMove) pos = slide(pos, -kUp * (fall + stepRaised), kDownIterations, Pass::Down);
        m_stepped = step > 0;
        return pos;
    }

    CollisionFlags flags() const { return m_flags; }
    bool steepBelow() const { return m_steepBelow; }
    bool stepped() const { return m_stepped; }
    /// Height of the ground the last run stood on at its end (very low when none).
    btScalar groundY() const { return m_groundY; }
    /// Lowest point of the capsule centred at `centre`.
    btScalar footOf(const btVector3& centre) const {
        return centre.y() - m_state.world.halfSegment - m_state.world.radius;
    }

private:
    CharacterController& m_cc;
    PhysicsWorld& m_world;
    ColliderState& m_state;
    const btConvexShape& m_shape;
    btScalar m_skin;
    btScalar m_minWalkY;
    CollisionFlags m_flags = CollisionFlags::None;
    bool m_steepBelow = false;
    bool m_stepped = false;
    btScalar m_groundY = -BT_LARGE_FLOAT;
};

CollisionFlags CharacterController::move(Vec3 displacement) {
    const float dt = engine().time().deltaTime;
    if (!isFinite(displacement)) displacement = Vec3(0.0f);
    if (m_moving) {
        // A behaviour called move() from inside onControllerColliderHit: the running move wins.
        logWarning("{}: CharacterController::move called during its own move; ignored", gameObject().path());
        return CollisionFlags::None;
    }
    if (!world() || !state()) {
        // Not in a physics world (hidden, or no physics service): a plain translation.
        transform().translate(displacement);
        m_flags = CollisionFlags::None;
        m_velocity = dt > 0 ? displacement / dt : Vec3(0.0f);
        return m_flags;
    }
    m_moving = true;
    PhysicsWorld& physics = *world();
    if (transform().changeStamp() != state()->stamp) physics.placeCollider(*this);

    const btVector3 start = state()->world.pose.getOrigin();
    const btVector3 d = toBt(displacement);
    Mover mover(*this, physics);
    mover.gather(start, d);
    btVector3 from = start;
    mover.recover(from);

    btVector3 end = mover.run(from, d, true);
    // A step onto ground higher above the feet than the step offset (the round bottom rode up an
    // edge), or onto a slope too steep to stand on, is taken back: the move runs again unstepped.
    const btScalar allowedRise = btMax(d.y(), btScalar(0)) + btScalar(m_stepOffset) + btScalar(1e-3);
    if (mover.stepped() && (end.y() - from.y() > allowedRise || mover.groundY() - mover.footOf(from) > allowedRise ||
                            (mover.steepBelow() && end.y() > from.y() + 1e-4f)))
        end = mover.run(from, d, false);
    const CollisionFlags flags = mover.flags();

    transform().setPosition(transform().position() + toVec3(end - start));
    physics.placeCollider(*this);

    // Reports come before the results are stored: handlers read the previous move's state.
    const auto& components = gameObject().components();
    for (size_t h = 0; h < m_hits.size(); ++h) {
        const ControllerColliderHit hit = m_hits[h];
        for (size_t i = 0; i < components.size(); ++i) {
            auto* behaviour = dynamic_cast<Behaviour*>(components[i].get());
            if (behaviour && behaviour->isActiveAndEnabled()) behaviour->onControllerColliderHit(hit);
        }
    }
    m_flags = flags;
    m_velocity = dt > 0 ? toVec3(end - start) / dt : Vec3(0.0f);
    m_moving = false;
    return flags;
}

} // namespace sneak
