#pragma once
// Scene-file registration of the navigation components.

namespace sneak {

class TypeRegistry;

/// Registers NavMeshAgent (speed, acceleration, angularSpeed, stoppingDistance, radius, height,
/// autoBraking) and NavIgnore, with the checks of their values.
void registerNavTypes(TypeRegistry& registry);

} // namespace sneak
