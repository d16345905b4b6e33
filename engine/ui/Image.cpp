#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"

namespace sneak {

namespace {
/// Brightness of a control while held down, and while not interactable.
constexpr float kPressedShade = 0.78f;
constexpr float kDisabledShade = 0.78f;
/// Opacity of a control that is not interactable.
constexpr float kDisabledAlpha = 0.5f;
/// How far a hovered control's colour moves towards white.
constexpr float kHoverLift = 0.22f;
/// Width of a selected control's frame. [Units: reference px]
constexpr float kSelectedFrameWidth = 4.0f;
} // namespace

Color Image::tint(Color c, const UIDrawState& state) {
    if (state.selected) return c;
    if (state.disabled) return {c.r * kDisabledShade, c.g * kDisabledShade, c.b * kDisabledShade, c.a * kDisabledAlpha};
    if (state.pressed) return {c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
    if (state.hovered)
        return {c.r + (1.0f - c.r) * kHoverLift, c.g + (1.0f - c.g) * kHoverLift, c.b + (1.0f - c.b) * kHoverLift, c.a};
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
    if (!state.selected) return;
    // Four bars round the edge, over the face and under the label that follows on the object.
    const Rect r = item.rect;
    const float w = kSelectedFrameWidth * state.scale;
    const Rect bars[4] = {{r.x, r.y, r.width, w},
                          {r.x, r.y + r.height - w, r.width, w},
                          {r.x, r.y, w, r.height},
                          {r.x + r.width - w, r.y, w, r.height}};
    for (const Rect& bar : bars) {
        UIDrawItem& frame = out.emplace_back();
        frame.kind = UIDrawKind::Image;
        frame.rect = bar;
        frame.color = kSelectedFrame;
        frame.object = &gameObject();
    }
}

void Image::registerType(TypeRegistry& registry) {
    registry.add<Image>("Image")
        .field("color", &Image::color)
        .field("icon", &Image::icon)
        .field("raycastTarget", &Image::raycastTarget);
}

} // namespace sneak
