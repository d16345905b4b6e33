#pragma once
// Turns SDL's events into input for the engine, window actions (F11, resize) and quit.

#include "engine/core/Math.h"
#include "engine/platform/InputSink.h"

#include <functional>
#include <unordered_map>

union SDL_Event;

namespace sneak {

class AppServices;
class SdlWindow;

class EventPump {
public:
    /// `window` may be null (tests give sizes with setSizes); `sink` may be null.
    EventPump(SdlWindow* window, AppServices& app, InputSink* sink);

    /// Sees each event first (the immediate-mode UI's backend).
    void setEventHook(std::function<void(const SDL_Event&)> hook) { m_hook = std::move(hook); }
    /// Sizes for converting positions when there is no window: SDL's window units and pixels.
    void setSizes(Vec2 windowUnits, Vec2 drawablePixels);

    /// Handles every waiting event. Call once a frame before Engine::step.
    void pump();
    /// Handles one event.
    void handle(const SDL_Event& event);

    /// Drawable pixels of a point in window units (both from the top left, +y down).
    Vec2 toScreen(float x, float y) const;

private:
    void refreshSizes();

    SdlWindow* m_window;
    AppServices& m_app;
    InputSink* m_sink;
    std::function<void(const SDL_Event&)> m_hook;
    Vec2 m_windowUnits{1280.0f, 720.0f};
    Vec2 m_drawable{1280.0f, 720.0f};
};

} // namespace sneak
