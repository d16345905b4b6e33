/*
 * Draws a heading from the engine's random source once, then adds a twentieth of it to the
 * position per physics step, turned by the current rotation, so turning the object bends its path.
 */
#include "game/utilities/Random_movement.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace sneak {

void Random_movement::start() {
    float angle = engine().random().range(0.0f, 360.0f);
    Heading = angleAxis(angle, vec3::up) * vec3::forward;
}

void Random_movement::fixedUpdate() {
    Transform& t = transform();
    t.setPosition(t.position() + t.rotation() * (Heading / 20.0f));
}

void Random_movement::registerType(TypeRegistry& registry) { registry.add<Random_movement>("Random_movement"); }

} // namespace sneak
