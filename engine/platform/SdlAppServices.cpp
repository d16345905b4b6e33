#include "engine/platform/SdlAppServices.h"

#include "engine/core/Log.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>

namespace sneak {

SdlAppServices::SdlAppServices(const SdlWindow* window, Opener opener) : m_window(window), m_opener(std::move(opener)) {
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

bool SdlAppServices::isMobile() const {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

} // namespace sneak
