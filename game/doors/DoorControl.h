#pragma once
// An animated door: an animation state machine with the bool "OpenDoor" and a door sound.

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"

namespace sneak {

class Animator;
class AudioSource;
class TypeRegistry;

/// Opens and closes the door by setting the Animator's bool "OpenDoor" and playing the door's
/// AudioSource; both sit on the door's own object and are taken when the scene starts. Worked by
/// the level's door button and by AutoOpenDoor volumes. Neither operation looks at the current
/// state: the last caller wins, and opening an open door plays the sound again.
///
/// A door opened from shut swings away from the player (the object tagged "Player"): when the
/// controller has the bool "Back" and the door has a child "Hinge", "Back" is set when the player
/// stands on the door's -z side, so the panel never swings into him, whoever opens it.
class DoorControl : public Behaviour {
public:
    /// Registers "DoorControl" with its operations OpenDoor and CloseDoor.
    static void registerType(TypeRegistry& registry);

    /// True after OpenDoor, false after CloseDoor.
    bool IsOpen = false;
    /// Optional: the clip the door sound takes to open (a creak) and to close (a latch). Unset,
    /// the AudioSource plays its own clip both ways.
    AssetRef<AudioClip> OpenClip;
    AssetRef<AudioClip> CloseClip;

    /// Sets "OpenDoor" to true, plays the door sound, sets IsOpen.
    void OpenDoor();
    /// Sets "OpenDoor" to false, plays the door sound, clears IsOpen.
    void CloseDoor();

    void start() override;

private:
    void findParts();
    void setOpen(bool open);

    /// Picks the swing's side before a swing from shut.
    void chooseSide();

    Ref<Animator> DoorAnimator;
    Ref<GameObject> m_hinge;
    Ref<GameObject> m_player;
    int m_backParameter = -1;
    Ref<AudioSource> DoorSound;
    bool m_partsFound = false;
};

} // namespace sneak
