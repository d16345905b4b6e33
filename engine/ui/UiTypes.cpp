/*
 * Passes one registry to the registerType function of each UI component type in turn and keeps no
 * state of its own; a new component joins the set by getting its own call in registerUiTypes.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHold.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace sneak {

void registerUiTypes(TypeRegistry& registry) {
    Canvas::registerType(registry);
    RectLayout::registerType(registry);
    GridLayout::registerType(registry);
    Text::registerType(registry);
    Image::registerType(registry);
    Button::registerType(registry);
    Slider::registerType(registry);
    Toggle::registerType(registry);
    PointerHold::registerType(registry);
}

} // namespace sneak
