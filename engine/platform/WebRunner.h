#pragma once
// The browser build's main loop: the window build's runner (WindowedRunner.h) on a WebGL 2
// canvas, with each frame run from the browser's animation frames. runWebGame returns at once;
// the game then lives in the page until it is closed.

#include "engine/platform/WindowedRunner.h"

#include <functional>

namespace sneak {

struct WebOptions {
    WindowedOptions windowed;
    /// Steps of exactly 1/60 s, as many as fit in a frame's budget (test runs: the game plays as
    /// the headless build does, whatever the page's frame rate).
    bool fixedSteps = false;
    /// Keep running after the game asks to quit or the hook ends it (a test's last look).
    bool playOn = false;
};

/// Called once after each frame's steps; returning true ends the game (the loop stops).
using WebFrameHook = std::function<bool(Engine&)>;

/// Starts the game in the page. Returns 0 when the loop runs, 2 when it could not start.
int runWebGame(const WebOptions& options, const EngineFactory& makeEngine, WebFrameHook afterFrame);

/// The running game's engine (test hooks), or null.
Engine* webGameEngine();

/// Writes the stored preferences now (the page is being hidden or closed).
void flushWebGamePrefs();

} // namespace sneak
