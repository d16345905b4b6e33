/*
 * Opens an SDL window with an OpenGL or GLES context and owns both, along with its hold on SDL's
 * video subsystem. Opening goes in stages, video, attributes, window, context, and each stage
 * needs the one before.
 */
#include "engine/platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace sneak {

bool displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset.
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// On failure this returns null with the reason in error; the half-built object's destructor then
// releases whatever stages had succeeded.
std::unique_ptr<SdlWindow> SdlWindow::open(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->m_settings = settings;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after the start succeeded, so the destructor never quits a subsystem this object
    // did not start.
    w->m_ownsVideo = true;

    // GL attributes are global to SDL and are read when the window and context are created, so old
    // values are cleared and new ones set before either exists.
    SDL_GL_ResetAttributes();
    if (settings.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // The high-DPI flag lets the drawable have more pixels than the window has units, which is why
    // the two sizes are asked separately.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Zero, negative or tiny sizes are raised to 64.
    int width = std::max(settings.width, 64), height = std::max(settings.height, 64);
    w->m_window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->m_window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    w->m_fullscreen = settings.fullscreen;
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        error = std::string(settings.gles ? "cannot make a GLES 3.0 context: " : "cannot make a GL 3.3 context: ") +
                SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // The swap interval applies to the current context, so this follows MakeCurrent. A refusal
    // does not fail the opening.
    w->setVsync(settings.vsync);
    return w;
}

// Releases in reverse order of creation, skipping stages that were never reached.
SdlWindow::~SdlWindow() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// The flag changes only when SDL accepts the switch, so it keeps matching the real mode after a
// failure.
void SdlWindow::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m_fullscreen = on;
}

// Returns false when the driver refuses the interval.
bool SdlWindow::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void SdlWindow::swap() { SDL_GL_SwapWindow(m_window); }

} // namespace sneak
