#include "game/doors/AutoOpenDoor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/doors/DoorControl.h"

namespace sneak {

namespace {
constexpr const char* kNeighborTag = "Neighbor";
}

void AutoOpenDoor::start() {
    ControlledDoor.reset(gameObject().getComponentInChildren<DoorControl>());
    // Scene files are checked when they load; a volume put together in code may still lack it.
    if (!ControlledDoor) logWarning("AutoOpenDoor '{}': no DoorControl on it or below it", gameObject().path());
}

void AutoOpenDoor::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(kNeighborTag) || !ControlledDoor) return;
    ControlledDoor->OpenDoor();
    ++m_timesWorked;
}

void AutoOpenDoor::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag(kNeighborTag) || !ControlledDoor) return;
    ControlledDoor->CloseDoor();
    ++m_timesWorked;
}

void AutoOpenDoor::registerType(TypeRegistry& registry) {
    registry.add<AutoOpenDoor>("AutoOpenDoor").validate([](AutoOpenDoor& a, Validation& v) {
        // Hidden objects count here: a volume may be shown only later in the level.
        if (!a.gameObject().getComponentInChildren<DoorControl>(true))
            v.error("", "needs a DoorControl on its object or an active object below it");
    });
}

} // namespace sneak
