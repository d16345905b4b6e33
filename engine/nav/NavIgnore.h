#pragma once
// Marks an object whose colliders the navigation bake leaves out.

#include "engine/core/Component.h"

namespace sneak {

class TypeRegistry;

/// The colliders of this object and of its children are not obstacles to the navigation mesh:
/// doors that agents walk through (they open for them), curtains, loose props.
class NavIgnore : public Component {
public:
    static void registerType(TypeRegistry& registry);
};

} // namespace sneak
