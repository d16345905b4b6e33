#include "engine/platform/WebAppServices.h"

#include <emscripten.h>

#include <algorithm>

// clang-format off
EM_JS(int, sneak_open_in_new_tab, (const char* url), {
    const w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    // With noopener the browser returns null even when the tab opened; a blocked pop-up throws
    // nowhere, so there is nothing better to report than success.
    return 0;
});
EM_JS(int, sneak_is_touch_screen, (), {
    const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    return coarse || (navigator.maxTouchPoints || 0) > 0 ? 1 : 0;
});
EM_JS(double, sneak_device_pixel_ratio, (), { return window.devicePixelRatio || 1; });
// The inset of one edge in CSS px: 0 left, 1 top, 2 right, 3 bottom.
EM_JS(double, sneak_safe_inset, (int edge), {
    const insets = Module.sneakInsets;
    return insets && insets.length === 4 ? insets[edge] : 0;
});
// clang-format on

namespace sneak {

WebAppServices::WebAppServices(const SdlWindow* window)
    : SdlAppServices(window, [](const char* url) { return sneak_open_in_new_tab(url); }),
      m_touchScreen(sneak_is_touch_screen() != 0) {}

float WebAppServices::pixelsPerPoint() const {
    double ratio = sneak_device_pixel_ratio();
    return ratio > 0.0 ? static_cast<float>(ratio) : 1.0f;
}

Vec4 WebAppServices::safeArea() const {
    Vec2 s = screenSize();
    float ppp = pixelsPerPoint();
    float left = static_cast<float>(sneak_safe_inset(0)) * ppp, top = static_cast<float>(sneak_safe_inset(1)) * ppp;
    float right = static_cast<float>(sneak_safe_inset(2)) * ppp, bottom = static_cast<float>(sneak_safe_inset(3)) * ppp;
    return {left, top, std::max(0.0f, s.x - left - right), std::max(0.0f, s.y - top - bottom)};
}

} // namespace sneak
