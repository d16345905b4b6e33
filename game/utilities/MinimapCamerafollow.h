#pragma once
// Keeps the minimap camera's object at a fixed height straight above its target.

#include "engine/core/Behaviour.h"

namespace sneak {

class TypeRegistry;

class MinimapCamerafollow : public Behaviour {
public:
    /// The object followed. [Required]
    Ref<GameObject> Target;
    /// Offset along the world's up axis. [Units: m]
    float Height = 100.0f;

    /// After every frame's updates, so that the target has already moved this frame. The
    /// rotation is left alone: the minimap does not turn with the target.
    void lateUpdate() override;

    static void registerType(TypeRegistry& registry);
};

} // namespace sneak
