#pragma once
// Scene types of the input module.

namespace sneak {

class TypeRegistry;

/// Registers the on-screen controls TouchStick, TouchPad and TouchButton.
void registerInputTypes(TypeRegistry& registry);

} // namespace sneak
