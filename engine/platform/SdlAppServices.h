#pragma once
// The application services of the window build: quit, open an address in the system's browser,
// the frame-rate target and the drawable size of the window.

#include "engine/core/AppServices.h"

#include <functional>
#include <string>

namespace sneak {

class SdlWindow;

class SdlAppServices : public AppServices {
public:
    /// Hands an address to the system; returns 0 on success (SDL_OpenURL by default).
    using Opener = std::function<int(const char* url)>;

    /// `window` may be null (the screen then reads 1280 × 720); it must outlive this object.
    explicit SdlAppServices(const SdlWindow* window, Opener opener = {});

    void quit() override { m_quit = true; }
    bool quitRequested() const override { return m_quit; }
    /// Only http and https addresses with a host go to the system; everything else (file:,
    /// javascript:, custom schemes) is refused and logged, so scene data cannot start programs.
    bool openUrl(const std::string& url) override;
    void setTargetFrameRate(int fps) override { m_targetFrameRate = fps; }
    int targetFrameRate() const override { return m_targetFrameRate; }
    Vec2 screenSize() const override;
    bool isMobile() const override;
    /// The drawable's pixels per window unit times the display's dots per 96, read once: a
    /// desktop monitor at 96 dpi gives 1, a high-density one 2.
    float pixelsPerPoint() const override;

protected:
    const SdlWindow* window() const { return m_window; }

private:
    const SdlWindow* m_window;
    Opener m_opener;
    bool m_quit = false;
    int m_targetFrameRate = -1;
    mutable float m_displayDensity = 0.0f;
};

} // namespace sneak
