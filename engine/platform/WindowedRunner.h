#pragma once
// The window build's main loop: opens the window on a GL 3.3 context, feeds SDL's events to the
// engine's input, steps the engine, draws the 3D view and the UI, and on request writes a
// screenshot or prints the frame rate. app/ calls it for `sneak` without --headless.

#include "engine/core/Math.h"
#include "engine/platform/SdlWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sneak {

class Engine;

/// Where a screenshot's main camera stands and looks: yaw turns +z towards +x, a positive pitch
/// looks down (degrees, as the engine's Euler angles).
struct CameraPose {
    Vec3 position{0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
};

struct WindowedOptions {
    /// Scene to start in; empty: position 0 of the scene list (the splash).
    std::string scene;
    WindowSettings window;
    /// Draw the DebugDraw lines and the development panel (frame rate, draw calls).
    bool debugDraw = false;
    /// Stop after this many frames (0: run until quit). With a screenshot the frames step by
    /// exactly 1/60 s, so the picture is the same on every machine.
    int frames = 0;
    /// Write the last frame's picture to this PNG file and quit.
    std::string screenshot;
    /// Puts the main camera here after every step, whatever the scene does with it, and leaves
    /// the UI out of the picture.
    std::optional<CameraPose> camera;
    /// Print the frame rate when the run ends. Turns vsync off, so it measures the drawing.
    bool printFps = false;
    /// Preference file; empty: "prefs.json" in SDL's per-user folder for "Sneak".
    std::string prefsPath;
    /// Strings whose characters the font atlas holds from the start (the localised texts).
    std::vector<std::string> glyphTexts;
};

/// Makes the run's engine with its services and the game's types; `prefsPath` is where the
/// preferences live. The runner adds the window's application services and drawing.
using EngineFactory = std::function<std::unique_ptr<Engine>(const std::string& prefsPath)>;

/// Runs until the window closes, the game quits or the frames are done. Returns the exit code:
/// 0 after a normal end, 2 when there is no display (one line on stderr: kNoDisplayMessage) or
/// the start scene does not load, 1 when the screenshot cannot be written.
int runWindowedGame(const WindowedOptions& options, const EngineFactory& makeEngine);

/// The preference file of the window build: "prefs.json" in SDL's per-user folder, or "" when
/// the system has none.
std::string defaultPrefsPath();

/// Writes RGBA rows (top row first) as a PNG. False on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

} // namespace sneak
