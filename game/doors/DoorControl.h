#pragma once
// An animated door: an animation state machine with the bool "OpenDoor" and a door sound.

#include "engine/core/Behaviour.h"

namespace sneak {

class Animator;
class AudioSource;
class TypeRegistry;

/// Opens and closes the door by setting the Animator's bool "OpenDoor" and playing the door's
/// AudioSource; both sit on the door's own object and are taken when the scene starts. Worked by
/// the level's door button and by AutoOpenDoor volumes. Neither operation looks at the current
/// state: the last caller wins, and opening an open door plays the sound again.
class DoorControl : public Behaviour {
public:
    /// True after OpenDoor, false after CloseDoor.
    bool IsOpen = false;

    /// Sets "OpenDoor" to true, plays the door sound, sets IsOpen.
    void OpenDoor();
    /// Sets "OpenDoor" to false, plays the door sound, clears IsOpen.
    void CloseDoor();

    void start() override;

private:
    void findParts();
    void setOpen(bool open);

    Ref<Animator> DoorAnimator;
    Ref<AudioSource> DoorSound;
    bool m_partsFound = false;
};

/// Registers "DoorControl" with its operations OpenDoor and CloseDoor.
void registerDoorControl(TypeRegistry& registry);

} // namespace sneak
