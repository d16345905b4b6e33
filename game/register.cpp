#include "game/register.h"

#include "engine/core/TypeRegistry.h"
#include "game/doors/Door.h"
#include "game/neighbour/Sound.h"

// One line per behaviour type: static self-registration inside static libraries is dropped by
// the linker, so the list is explicit.

namespace sneak {

void registerGameTypes(TypeRegistry& registry) {
    registerDoor(registry);
    registerSound(registry);
}

} // namespace sneak
