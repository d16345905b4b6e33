#pragma once
// Scene types of the UI module.

namespace sneak {

class TypeRegistry;

/// Registers Canvas, RectLayout, Text, Image, Button, Slider, Toggle and PointerHold.
void registerUiTypes(TypeRegistry& registry);

} // namespace sneak
