#pragma once
// The door behaviours' registrations, for suites that need only them.

#include "engine/core/Engine.h"
#include "game/doors/AutoOpenDoor.h"
#include "game/doors/Detection.h"
#include "game/doors/Door.h"
#include "game/doors/DoorControl.h"
#include "game/frontend/TranslateScript.h"

namespace sneak::testing {

inline void registerDoorTypes(Engine& engine) {
    Door::registerType(engine.registry());
    Detection::registerType(engine.registry());
    DoorControl::registerType(engine.registry());
    AutoOpenDoor::registerType(engine.registry());
    // The prompt template's label is localised.
    TranslateScript::registerType(engine.registry());
}

} // namespace sneak::testing
