#pragma once
// Scene-file registration of the physics components.

namespace sneak {

class TypeRegistry;

/// Registers BoxCollider, SphereCollider, CapsuleCollider, Rigidbody and CharacterController
/// with their settings (scene keys = the names below) and the checks of their values.
void registerPhysicsTypes(TypeRegistry& registry);

} // namespace sneak
