#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"

namespace sneak {

namespace {
/// Brightness of a control while held down, and while not interactable.
constexpr float kPressedShade = 0.78f;
constexpr float kDisabledShade = 0.78f;
/// Opacity of a control that is not interactable.
constexpr float kDisabledAlpha = 0.5f;
} // namespace

Color Image::tint(Color c, const UIDrawState& state) {
    if (state.disabled) return {c.r * kDisabledShade, c.g * kDisabledShade, c.b * kDisabledShade, c.a * kDisabledAlpha};
    if (state.pressed) return {c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
    return c;
}

void Image::appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const {
    UIDrawItem& item = out.emplace_back();
    item.kind = UIDrawKind::Image;
    item.rect = screenRect();
    item.color = tint(color, state);
    item.icon = icon;
    item.pressed = state.pressed;
    item.disabled = state.disabled;
    item.object = &gameObject();
}

void Image::registerType(TypeRegistry& registry) {
    registry.add<Image>("Image")
        .field("color", &Image::color)
        .field("icon", &Image::icon)
        .field("raycastTarget", &Image::raycastTarget);
}

} // namespace sneak
