#include "game/doors/DoorControl.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace sneak {

namespace {
constexpr const char* kOpenParameter = "OpenDoor";
}

void DoorControl::start() { findParts(); }

void DoorControl::findParts() {
    m_partsFound = true;
    DoorAnimator.reset(getComponent<Animator>());
    DoorSound.reset(getComponent<AudioSource>());
    // Scene files are checked when they load; a door put together in code may still lack a part.
    if (!DoorAnimator) logWarning("DoorControl '{}': no Animator on the door; it will not move", gameObject().path());
    if (!DoorSound) logWarning("DoorControl '{}': no AudioSource on the door; it will be silent", gameObject().path());
}

void DoorControl::setOpen(bool open) {
    // A door worked before its first frame (made in code this frame) finds its parts now.
    if (!m_partsFound) findParts();
    if (DoorAnimator) DoorAnimator->setBool(kOpenParameter, open);
    if (DoorSound) DoorSound->play();
    IsOpen = open;
}

void DoorControl::OpenDoor() { setOpen(true); }

void DoorControl::CloseDoor() { setOpen(false); }

void registerDoorControl(TypeRegistry& registry) {
    registry.add<DoorControl>("DoorControl")
        .op("OpenDoor", &DoorControl::OpenDoor)
        .op("CloseDoor", &DoorControl::CloseDoor)
        .validate([](DoorControl& d, Validation& v) {
            if (!d.gameObject().getComponent<Animator>())
                v.error("", "needs an Animator (with the bool \"OpenDoor\") on the same object");
            if (!d.gameObject().getComponent<AudioSource>())
                v.error("", "needs an AudioSource (the door sound) on the same object");
        });
}

} // namespace sneak
