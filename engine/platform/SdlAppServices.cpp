/*
 * Answers the engine's questions about screen, density and platform from the SDL window, and hands
 * checked web addresses to an opener.
 */
#include "engine/platform/SdlAppServices.h"

#include "engine/core/Log.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace sneak {

SdlAppServices::SdlAppServices(const SdlWindow* window, Opener opener) : m_window(window), m_opener(std::move(opener)) {
    // An empty opener would throw when called, so SDL's own takes its place; tests can pass
    // another.
    if (!m_opener) m_opener = [](const char* url) { return SDL_OpenURL(url); };
}

bool SdlAppServices::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        logWarning("Refused to open '{}': only http and https addresses are opened", url);
        return false;
    }
    if (m_opener(url.c_str()) != 0) {
        logWarning("Could not open '{}': {}", url, SDL_GetError());
        return false;
    }
    return true;
}

Vec2 SdlAppServices::screenSize() const {
    if (!m_window) return {1280.0f, 720.0f};
    return m_window->drawableSize();
}

float SdlAppServices::pixelsPerPoint() const {
    if (!m_window) return 1.0f;
    Vec2 drawable = m_window->drawableSize();
    Vec2 window = m_window->windowSize();
    float ratio = window.x > 0.0f ? drawable.x / window.x : 1.0f;
    // Zero marks the density as not yet read. The query runs once, and a later move to another
    // display does not repeat it.
    if (m_displayDensity <= 0.0f) {
        // The dots per inch a display reports are often rough (or made up by a virtual X server):
        // taken in quarter steps, never below 1 and at most 4.
        float hdpi = 0.0f;
        int display = SDL_GetWindowDisplayIndex(m_window->handle());
        // Set before the query, so a failed one leaves 1 cached. As an example, 110 dpi gives 4.58
        // quarters, rounded to 5, hence 1.25.
        m_displayDensity = 1.0f;
        if (display >= 0 && SDL_GetDisplayDPI(display, nullptr, &hdpi, nullptr) == 0 && hdpi > 0.0f)
            m_displayDensity = std::clamp(std::round(hdpi / 96.0f * 4.0f) / 4.0f, 1.0f, 4.0f);
    }
    // The window ratio is taken anew on each call; only the density is cached.
    return std::max(1.0f, ratio) * m_displayDensity;
}

bool SdlAppServices::isMobile() const {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

} // namespace sneak
