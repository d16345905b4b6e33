#pragma once
// A capsule that walks: moved by displacements, it slides along walls and climbs steps and slopes.

#include "engine/physics/Collider.h"
#include "engine/physics/ControllerColliderHit.h"

#include <cstdint>
#include <vector>

namespace sneak {

/// Which sides of the capsule touched something during a move (bits, combined with |).
enum class CollisionFlags : uint8_t {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
inline CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
/// True when any bit of `bits` is set in `flags`.
inline bool hasAny(CollisionFlags flags, CollisionFlags bits) { return (flags & bits) != CollisionFlags::None; }

/// An upright capsule moved only by move(): it collides with every non-trigger collider, slides
/// along what it meets, climbs steps up to `stepOffset` and slopes up to `slopeLimit`, and keeps
/// `skinWidth` away from surfaces. It is a collider itself: rays hit it and triggers see it.
/// Its capsule ignores the object's rotation. Move it only with move() (set the transform to
/// teleport).
///
/// During a move, the behaviours of its object receive onControllerColliderHit once for each
/// collider touched; those calls come before the move's results are stored, so isGrounded(),
/// collisionFlags() and velocity() read there still describe the previous move.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class CharacterController : public Collider {
public:
    /// Its scene settings and their checks.
    static void registerType(TypeRegistry& registry);

    CharacterController() : Collider(Kind::Capsule) {}

    /// Moves by `displacement` (world units, not a velocity) and returns what was touched.
    CollisionFlags move(Vec3 displacement);

    /// Touched the ground in the last move.
    bool isGrounded() const { return hasAny(m_flags, CollisionFlags::Below); }
    /// The flags the last move returned.
    CollisionFlags collisionFlags() const { return m_flags; }
    /// Distance actually moved in the last move divided by the frame time it ran in. [Units: m/s]
    Vec3 velocity() const { return m_velocity; }

    float radius() const { return m_radius; }
    void setRadius(float radius);
    /// Full height, caps included; one below 2 · radius makes the capsule a ball.
    float height() const { return m_height; }
    void setHeight(float height);
    /// Highest step climbed without jumping.
    float stepOffset() const { return m_stepOffset; }
    void setStepOffset(float offset) { m_stepOffset = offset; }
    /// Steepest slope walked up.
    float slopeLimit() const { return m_slopeLimit; }
    void setSlopeLimit(float degrees) { m_slopeLimit = degrees; }
    /// Gap kept between the capsule and what it touches.
    float skinWidth() const { return m_skinWidth; }
    void setSkinWidth(float width) { m_skinWidth = width; }

    ShapeSize shapeSize() const override;
    bool keepsUpright() const override { return true; }

private:
    class Mover;

    float m_radius = 0.5f;
    float m_height = 2.0f;
    float m_stepOffset = 0.3f;
    float m_slopeLimit = 45.0f;
    float m_skinWidth = 0.08f;

    CollisionFlags m_flags = CollisionFlags::None;
    Vec3 m_velocity{0.0f};
    bool m_moving = false;
    /// Touches of the running move, reported when it ends; kept to reuse the memory.
    std::vector<ControllerColliderHit> m_hits;
    /// Colliders near the running move; kept to reuse the memory.
    std::vector<Collider*> m_candidates;
};

} // namespace sneak
