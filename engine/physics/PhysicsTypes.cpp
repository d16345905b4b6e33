/*
 * Describes the physics settings and components to the type registry, tying each scene key to a
 * member together with its limits and unit. One entry function adds the settings section and then
 * calls each component's own registration. The colliders and the character controller first
 * describe their shared fields, then add their own and end with a validator for what a single
 * field's limit doesn't cover. The key strings are what scene files use, so renaming one breaks
 * existing scenes.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <fmt/format.h>

#include <cmath>

namespace sneak {

// Any finite offset is accepted, however far from the object; only NaN and infinities are
// reported, under the key "center".
void Collider::checkCenter(const Collider& c, Validation& v) {
    if (!isFinite(c.center())) v.error("center", "must be a finite [x, y, z]");
}

void registerPhysicsTypes(TypeRegistry& registry) {
    // Gravity carries a unit but no range, so zero or any direction is allowed. The iteration
    // count may be 1 to 1000, both included.
    registry.addSection<PhysicsSettings>("physics")
        .field("gravity", &PhysicsSettings::gravity, Limit::unitOnly("m/s²"))
        .field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers)
        .field("solverIterations", &PhysicsSettings::solverIterations, Limit::atLeast(1).atMost(1000));
    BoxCollider::registerType(registry);
    SphereCollider::registerType(registry);
    CapsuleCollider::registerType(registry);
    Rigidbody::registerType(registry);
    CharacterController::registerType(registry);
}

void BoxCollider::registerType(TypeRegistry& registry) {
    auto b = registry.add<BoxCollider>("BoxCollider");
    describeShared(b);
    // The limit excludes zero itself. The centre belongs to the shared fields, so its check has to
    // be attached by each collider's own registration.
    b.field("size", &BoxCollider::m_size, Limit::above(0).in("m, local")).validate([](BoxCollider& c, Validation& v) {
        checkCenter(c, v);
    });
}

void SphereCollider::registerType(TypeRegistry& registry) {
    auto b = registry.add<SphereCollider>("SphereCollider");
    describeShared(b);
    b.field("radius", &SphereCollider::m_radius, Limit::above(0).in("m, local"))
        .validate([](SphereCollider& c, Validation& v) { checkCenter(c, v); });
}

void CapsuleCollider::registerType(TypeRegistry& registry) {
    auto b = registry.add<CapsuleCollider>("CapsuleCollider");
    describeShared(b);
    // Radius must be above zero, but a height of 0 is allowed, and nothing here compares the two.
    b.field("radius", &CapsuleCollider::m_radius, Limit::above(0).in("m, local"))
        .field("height", &CapsuleCollider::m_height, Limit::atLeast(0).in("m, local"))
        // 0 x, 1 y, 2 z.
        .field("direction", &CapsuleCollider::m_direction, Limit::atLeast(0).atMost(2))
        .validate([](CapsuleCollider& c, Validation& v) { checkCenter(c, v); });
}

void Rigidbody::registerType(TypeRegistry& registry) {
    // The drags are rates per second: fixedStep multiplies velocity by 1 / (1 + drag * dt), so
    // drag 2 with a step of 0.02 s keeps about 96% of it. That factor stays between 0 and 1 for
    // any drag from 0 up, so no upper limit is needed to keep motion from reversing.
    registry.add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::m_mass, Limit::above(0).in("kg"))
        .field("drag", &Rigidbody::m_drag, Limit::atLeast(0).in("1/s"))
        .field("angularDrag", &Rigidbody::m_angularDrag, Limit::atLeast(0).in("1/s"))
        .field("isKinematic", &Rigidbody::m_isKinematic)
        .field("useGravity", &Rigidbody::m_useGravity)
        .field("freezeRotation", &Rigidbody::m_freezeRotation);
}

void CharacterController::registerType(TypeRegistry& registry) {
    // The controller's capsule is always upright; it has no trigger flag of its own.
    auto b = registry.add<CharacterController>("CharacterController");
    describeShared(b, false);
    // Sizes here are given in plain metres, where the other colliders' are marked as local. The
    // slope limit may be 0 to 90 degrees, both included.
    b.field("radius", &CharacterController::m_radius, Limit::above(0).in("m"))
        .field("height", &CharacterController::m_height, Limit::above(0).in("m"))
        .field("stepOffset", &CharacterController::m_stepOffset, Limit::atLeast(0).in("m"))
        .field("slopeLimit", &CharacterController::m_slopeLimit, Limit::atLeast(0).atMost(90).in("degrees"))
        .field("skinWidth", &CharacterController::m_skinWidth, Limit::above(0).in("m"))
        .validate("stepOffset at most height", [](CharacterController& c, Validation& v) {
            checkCenter(c, v);
            // Compares two fields, which a limit on either alone can't do. Equality passes: with
            // height 1.8 a step offset of 1.8 is accepted, while 2 is reported under "stepOffset"
            // with both values.
            if (c.m_stepOffset > c.m_height)
                v.error("stepOffset",
                        fmt::format("must not exceed the height {} (got {})", c.m_height, c.m_stepOffset));
        });
}

} // namespace sneak
