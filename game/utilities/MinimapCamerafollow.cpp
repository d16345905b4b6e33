/*
 * Rebuilds the object's whole world position from the target on each late update, so no error adds
 * up between frames and a position set elsewhere is overwritten.
 */
#include "game/utilities/MinimapCamerafollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace sneak {

void MinimapCamerafollow::lateUpdate() {
    // Without a target the object stays where it was.
    if (!Target) return;
    transform().setPosition(Target->transform().position() + Height * vec3::up);
}

void MinimapCamerafollow::registerType(TypeRegistry& registry) {
    registry.add<MinimapCamerafollow>("MinimapCamerafollow")
        .field("Target", &MinimapCamerafollow::Target)
        .field("Height", &MinimapCamerafollow::Height)
        .validate([](MinimapCamerafollow& m, Validation& v) {
            if (!m.Target) v.error("Target", "the minimap needs an object to follow");
        });
}

} // namespace sneak
