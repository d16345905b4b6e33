#pragma once
// A trigger volume that opens an animated door for the neighbour.

#include "engine/core/Behaviour.h"

namespace sneak {

class DoorControl;
class TypeRegistry;

/// Sits on an object with a trigger collider: the door's own object or one above it. Opens its
/// door when a collider tagged "Neighbor" enters the volume and closes it when one leaves; every
/// other tag is ignored. Does nothing per frame.
class AutoOpenDoor : public Behaviour {
public:
    /// Registers "AutoOpenDoor".
    static void registerType(TypeRegistry& registry);

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    /// The door this volume works, or nullptr before the scene started.
    DoorControl* controlledDoor() const { return ControlledDoor.get(); }
    /// Times the neighbour has opened or closed the door (each one plays its sound).
    int timesWorked() const { return m_timesWorked; }

private:
    /// The first DoorControl on this object or, failing that, on its active descendants.
    Ref<DoorControl> ControlledDoor;
    int m_timesWorked = 0;
};

} // namespace sneak
