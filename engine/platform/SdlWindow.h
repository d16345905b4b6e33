#pragma once
// The game's window and its GL context (SDL2): resizable, fullscreen on request, vsync.

#include "engine/core/Math.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace sneak {

struct WindowSettings {
    /// Size of the window when not fullscreen. In px, at least 64.
    int width = 1280;
    int height = 720;
    /// Start fullscreen (desktop resolution); F11 toggles.
    bool fullscreen = false;
    /// Wait for the display's refresh on swap.
    bool vsync = true;
    /// A GLES 3.0 context (the phone target) instead of desktop GL 3.3 core.
    bool gles = false;
    /// Keep the window hidden (tests that only need a GL context).
    bool hidden = false;
    std::string title = "Sneak";
};

/// The reason the window cannot open without a display, printed as one line.
inline constexpr const char* kNoDisplayMessage = "no display: use --headless or run under xvfb-run";

/// True when there is a display to open a window on: X11 or Wayland is set, or SDL_VIDEODRIVER
/// names a driver on purpose (offscreen for GPU-less runs). SDL would otherwise fall back to its
/// offscreen driver by itself, which is not what a player starting the game wants.
bool displayAvailable();

/// Owns SDL's video subsystem, the window and its GL context. Main thread only.
class SdlWindow {
public:
    /// Opens the window and makes its context current. Null with `error` on failure.
    static std::unique_ptr<SdlWindow> open(const WindowSettings& settings, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return m_window; }
    void* glContext() const { return m_context; }
    const WindowSettings& settings() const { return m_settings; }

    /// Size of the drawable area in pixels (larger than the window size on high-DPI screens).
    Vec2 drawableSize() const;
    /// Size of the window in SDL's window units (mouse coordinates use them).
    Vec2 windowSize() const;

    bool fullscreen() const { return m_fullscreen; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!m_fullscreen); }
    /// Turns vsync on or off; false when the driver refuses.
    bool setVsync(bool on);

    /// Shows the frame drawn since the last swap.
    void swap();

private:
    SdlWindow() = default;
    WindowSettings m_settings;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
    bool m_ownsVideo = false;
};

} // namespace sneak
