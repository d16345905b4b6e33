#include "game/doors/DoorControl.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace sneak {

namespace {
constexpr const char* kOpenParameter = "OpenDoor";
constexpr const char* kBackParameter = "Back";
/// A hinge turned less than this counts as shut. [Units: degrees]
constexpr float kShutAngle = 1.0f;
} // namespace

void DoorControl::start() { findParts(); }

void DoorControl::findParts() {
    m_partsFound = true;
    DoorAnimator.reset(getComponent<Animator>());
    DoorSound.reset(getComponent<AudioSource>());
    if (Transform* hinge = transform().findChild("Hinge")) m_hinge.reset(&hinge->gameObject());
    m_player.reset(engine().findWithTag("Player"));
    if (DoorAnimator) m_backParameter = DoorAnimator->parameterId(kBackParameter);
    // Scene files are checked when they load; a door put together in code may still lack a part.
    if (!DoorAnimator) logWarning("DoorControl '{}': no Animator on the door; it will not move", gameObject().path());
    if (!DoorSound) logWarning("DoorControl '{}': no AudioSource on the door; it will be silent", gameObject().path());
}

void DoorControl::setOpen(bool open) {
    // A door worked before its first frame (made in code this frame) finds its parts now.
    if (!m_partsFound) findParts();
    if (open) chooseSide();
    if (DoorAnimator) DoorAnimator->setBool(kOpenParameter, open);
    if (DoorSound) {
        if (const AssetRef<AudioClip>& clip = open ? OpenClip : CloseClip) DoorSound->setClip(clip);
        DoorSound->play();
    }
    IsOpen = open;
}

void DoorControl::chooseSide() {
    if (m_backParameter < 0 || !m_hinge || !m_player) return;
    // A swing under way keeps its side.
    if (angleBetween(m_hinge->transform().localRotation(), identityQuat()) > kShutAngle) return;
    // The plain swing goes to the door's -z side: the player on that side gets the other one.
    const Vec3 player = transform().inverseTransformPoint(m_player->transform().position());
    DoorAnimator->setBool(m_backParameter, player.z < 0.0f);
}

void DoorControl::OpenDoor() { setOpen(true); }

void DoorControl::CloseDoor() { setOpen(false); }

void DoorControl::registerType(TypeRegistry& registry) {
    registry.add<DoorControl>("DoorControl")
        .field("OpenClip", &DoorControl::OpenClip)
        .field("CloseClip", &DoorControl::CloseClip)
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
