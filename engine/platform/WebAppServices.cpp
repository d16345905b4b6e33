#include "engine/platform/WebAppServices.h"

#include <emscripten.h>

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
// clang-format on

namespace sneak {

WebAppServices::WebAppServices(const SdlWindow* window)
    : SdlAppServices(window, [](const char* url) { return sneak_open_in_new_tab(url); }),
      m_touchScreen(sneak_is_touch_screen() != 0) {}

} // namespace sneak
