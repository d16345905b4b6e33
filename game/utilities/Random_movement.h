#pragma once
// Sends its object off in one random direction of its own horizontal plane, for good.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace sneak {

class TypeRegistry;

class Random_movement : public Behaviour {
public:
    /// Direction chosen when the scene starts, in the object's own frame (unit length).
    Vec3 Heading{0.0f, 0.0f, 1.0f};

    void start() override;
    /// 0.05 units per physics step along Heading, in the object's own frame: no physics, no
    /// obstacles, the transform is moved directly.
    void fixedUpdate() override;

    static void registerType(TypeRegistry& registry);
};

} // namespace sneak
