/*
 * Drains SDL's queue once per pump and routes each event: first to the optional hook, then to the
 * app for quit, to the window for F11, or to the sink as key, mouse or finger input. Mouse
 * positions arrive in window units and finger positions as fractions, and both leave as drawable
 * pixels. The conversion relies on two cached sizes, which must follow every resize or fullscreen
 * switch.
 */
#include "engine/platform/EventPump.h"

#include "engine/core/AppServices.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>

namespace sneak {

EventPump::EventPump(SdlWindow* window, AppServices& app, InputSink* sink)
    : m_window(window), m_app(app), m_sink(sink) {
    // Reads the sizes at once, so positions scale correctly before any resize event has come.
    refreshSizes();
}

void EventPump::setSizes(Vec2 windowUnits, Vec2 drawablePixels) {
    m_windowUnits = windowUnits;
    m_drawable = drawablePixels;
}

// Without a window this does nothing, so the defaults or the values from setSizes stay in force.
void EventPump::refreshSizes() {
    if (!m_window) return;
    m_windowUnits = m_window->windowSize();
    m_drawable = m_window->drawableSize();
}

// Scales each axis by pixels per window unit: with 1280 units across 2560 pixels, x = 100 becomes
// 200. An axis whose window size is zero keeps a scale of 1, which avoids a division by zero.
Vec2 EventPump::toScreen(float x, float y) const {
    float sx = m_windowUnits.x > 0.0f ? m_drawable.x / m_windowUnits.x : 1.0f;
    float sy = m_windowUnits.y > 0.0f ? m_drawable.y / m_windowUnits.y : 1.0f;
    return {x * sx, y * sy};
}

void EventPump::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void EventPump::handle(const SDL_Event& e) {
    if (m_hook) m_hook(e);
    switch (e.type) {
    case SDL_QUIT: m_app.quit(); return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) refreshSizes();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_sink) m_sink->focusLost();
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        // The repeat test keeps a held F11 from flipping the mode over and over. The key still
        // reaches the sink afterwards.
        if (down && e.key.repeat == 0 && e.key.keysym.scancode == SDL_SCANCODE_F11 && m_window) {
            m_window->toggleFullscreen();
            refreshSizes();
        }
        if (m_sink) m_sink->key(static_cast<int>(e.key.keysym.scancode), down, e.key.repeat != 0);
        return;
    }
    default: break;
    }
    // Quit, resize and F11 are handled above because they must work without a sink; the rest is
    // only input.
    if (!m_sink) return;
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        // SDL also reports touches as a mouse; the finger events below already carry them.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        Vec2 p = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        // toScreen has no offset, so converting (1, 1) yields the two scale factors, which the
        // relative motion needs as well.
        Vec2 scale = toScreen(1.0f, 1.0f);
        m_sink->mouseMove(p,
                          {static_cast<float>(e.motion.xrel) * scale.x, static_cast<float>(e.motion.yrel) * scale.y});
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Vec2 p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                     : e.button.button == SDL_BUTTON_RIGHT  ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
        // Side buttons and others without an index are dropped here.
        if (button < 0) return;
        // The input service presents the left button as a pointer too, so the on-screen
        // controls and widgets work with the mouse as with a finger.
        m_sink->mouseButton(button, down, p);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are 0..1 across the window, top-left origin.
        Vec2 p{e.tfinger.x * m_drawable.x, e.tfinger.y * m_drawable.y};
        FingerPhase phase = e.type == SDL_FINGERDOWN ? FingerPhase::Down
                            : e.type == SDL_FINGERUP ? FingerPhase::Up
                                                     : FingerPhase::Move;
        m_sink->finger(static_cast<int64_t>(e.tfinger.fingerId), phase, p);
        return;
    }
    default: return;
    }
}

} // namespace sneak
