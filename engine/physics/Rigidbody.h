#pragma once
// A body moved by the physics simulation (or, when kinematic, by its transform).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

namespace sneak {

class PhysicsWorld;
class TypeRegistry;
struct BodyState;

/// How addForce treats its vector.
enum class ForceMode {
    /// A continuous force over the next fixed step. [Units: N]
    Force,
    /// A continuous acceleration over the next fixed step, whatever the mass. [Units: m/s²]
    Acceleration,
    /// An instant change of momentum. [Units: N·s]
    Impulse,
    /// An instant change of velocity, whatever the mass. [Units: m/s]
    VelocityChange,
};

/// Makes its object a simulated body. Every collider on the object and on its children (down to
/// a child with a rigid body of its own) is part of the body; its centre of mass is the object's
/// origin. A kinematic body is moved by its transform (doors, lifts, an agent) and pushes
/// simulated bodies without being pushed.
///
/// Settings may be changed at any time; velocity and forces act only while the body is live.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class Rigidbody : public Component {
public:
    /// Its scene settings and their checks.
    static void registerType(TypeRegistry& registry);

    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    void setMass(float mass);
    /// Linear drag: velocity falls by the factor 1 / (1 + drag · dt) each step.
    float drag() const { return m_drag; }
    /// Angular drag, like drag for the spin.
    float angularDrag() const { return m_angularDrag; }
    /// Moved by its transform, not by forces.
    bool isKinematic() const { return m_isKinematic; }
    void setKinematic(bool kinematic);
    /// Whether the world's gravity acts on the body.
    bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool use);
    /// The simulation never turns the body (setRotation still does).
    bool freezeRotation() const { return m_freezeRotation; }
    void setFreezeRotation(bool freeze);

    /// [Units: m/s]
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    /// [Units: rad/s, world axes]
    void setAngularVelocity(Vec3 velocity);

    /// World position and rotation of the body (its object's transform).
    Vec3 position() const;
    Quat rotation() const;
    /// Places or turns the body at once; its transform follows in the same call.
    void setPosition(Vec3 position);
    void setRotation(Quat rotation);

    /// Applies `force` at the centre of mass.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Applies `force` at the world point `point` (turns the body too).
    void addForceAtPosition(Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);

    /// The physics world's record of this body (physics internals only).
    BodyState* state() const { return m_state.get(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    /// Applies the settings to the simulated body.
    void applySettings();

    PhysicsWorld* m_world = nullptr;
    std::unique_ptr<BodyState> m_state;
    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    bool m_freezeRotation = false;
};

} // namespace sneak
