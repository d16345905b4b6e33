#pragma once
// Which animated door the player can work from where he stands.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace sneak {

class DoorControl;
class PhysicsWorld;
class TypeRegistry;

/// Sits on the player. Every frame it picks the animated door (a DoorControl) in his reach: the
/// nearest doorway within `Reach` on his storey that lies ahead of him with nothing solid between
/// him and its mouth, or, standing in a doorway, that one whichever way he looks. Two doors near
/// each other never share the pick, so the door button always works the door he is at. Whoever
/// listens hears of every change, once.
///
/// The doors are the DoorControls of the active scene when it starts; a door's place is its
/// object's origin, on the floor at the middle of the doorway.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class DoorReach : public Behaviour {
public:
    /// Registers "DoorReach" with its settings.
    static void registerType(TypeRegistry& registry);

    /// How far from the middle of a doorway the door can be worked.
    float Reach = 2.0f;
    /// Within this of the middle of a doorway its door is in reach whichever way he looks.
    float InDoorway = 0.6f;
    /// A doorway further than this above or below his pivot is on another storey. [Units: m]
    float StoreyTolerance = 1.5f;

    void start() override;
    void update() override;

    /// The door in reach, or nullptr.
    DoorControl* door() const { return m_door.get(); }
    /// Called with the new door (nullptr: none) whenever it changes.
    void onChange(std::function<void(DoorControl*)> listener) { m_listener = std::move(listener); }

    /// The door in reach from the current pose, without telling anyone.
    DoorControl* pick() const;

private:
    /// Nothing solid lies between him and the mouth of the door's doorway on his side.
    bool inSight(const DoorControl& door, Vec3 at, Vec3 middle) const;

    PhysicsWorld* m_physics = nullptr;
    std::vector<Ref<DoorControl>> m_doors;
    Ref<DoorControl> m_door;
    std::function<void(DoorControl*)> m_listener;
};

} // namespace sneak
