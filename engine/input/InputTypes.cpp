/*
 * Adds the on-screen control types to the registry by handing it to each class's own registerType.
 */
#include "engine/input/InputTypes.h"

#include "engine/input/TouchButton.h"
#include "engine/input/TouchPad.h"
#include "engine/input/TouchStick.h"

namespace sneak {

void registerInputTypes(TypeRegistry& registry) {
    TouchStick::registerType(registry);
    TouchPad::registerType(registry);
    TouchButton::registerType(registry);
}

} // namespace sneak
