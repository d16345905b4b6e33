#pragma once
// Base of the collision shapes attached to scene objects.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

namespace sneak {

class PhysicsWorld;
class Rigidbody;
class TypeRegistry;
class Validation;
struct ColliderState;

/// A collision shape on a scene object. Its pose follows the object's transform (checked every
/// fixed step); its size follows the transform's scale.
///
/// What a collider is depends on its object: under a Rigidbody (on the object or a parent) it is
/// part of that body; otherwise it is static, however often a behaviour moves it (doors, hinges).
/// A trigger collider (`isTrigger`) blocks nothing and reports objects entering and leaving it.
/// Colliders join the PhysicsWorld when live (enabled, object shown) and leave it when not.
class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule };

    ~Collider() override;

    Kind kind() const { return m_kind; }
    /// True for a trigger volume: reports contacts, blocks nothing.
    bool isTrigger() const { return m_isTrigger; }
    void setTrigger(bool trigger);
    /// Centre of the shape in the object's local frame. [Units: m, local]
    Vec3 center() const { return m_center; }
    void setCenter(Vec3 center);
    /// The rigid body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// World-space bounding box as of the last physics sync. Zero box when not in a world.
    void worldBounds(Vec3& min, Vec3& max) const;
    /// The shape as the world holds it after the last sync: centre, rotation, scaled size.
    struct Placement {
        Vec3 center{0.0f};
        Quat rotation = identityQuat();
        /// Box half extents. [Units: m]
        Vec3 halfExtents{0.0f};
        /// Sphere and capsule radius. [Units: m]
        float radius = 0.0f;
        /// Capsule: half the distance between the cap centres. [Units: m]
        float halfSegment = 0.0f;
        /// Capsule axis in the rotated frame: 0 x, 1 y, 2 z.
        int axis = 1;
    };
    /// False when the collider is not in a physics world.
    bool placement(Placement& out) const;

    /// Size of the shape before the transform's scale: a box's half extents, a sphere's radius, a
    /// capsule's radius, full height (caps included) and axis (0 x, 1 y, 2 z).
    struct ShapeSize {
        Vec3 halfExtents{0.5f};
        float radius = 0.5f;
        float height = 2.0f;
        int axis = 1;
    };
    virtual ShapeSize shapeSize() const = 0;
    /// A character controller's capsule stays upright whatever its object's rotation.
    virtual bool keepsUpright() const { return false; }

    /// The physics world's record of this collider (physics internals only).
    ColliderState* state() const { return m_state.get(); }
    PhysicsWorld* world() const { return m_world; }

protected:
    explicit Collider(Kind kind);
    void onEnable() override;
    void onDisable() override;
    /// Called by setters of the shape's size: the world rebuilds the shape.
    void shapeChanged();
    /// Registers the settings every collider shares: "center", and "isTrigger" with `withTrigger`.
    template <class Builder> static void describeShared(Builder& b, bool withTrigger = true) {
        b.template field<Vec3>("center", &Collider::m_center);
        if (withTrigger) b.template field<bool>("isTrigger", &Collider::m_isTrigger);
    }
    /// The check of "center" every collider's registration makes.
    static void checkCenter(const Collider& c, Validation& v);

private:
    friend class PhysicsWorld;

    PhysicsWorld* m_world = nullptr;
    std::unique_ptr<ColliderState> m_state;
    Kind m_kind;
    Vec3 m_center{0.0f};
    bool m_isTrigger = false;
};

} // namespace sneak
