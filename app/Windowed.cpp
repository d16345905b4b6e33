#include "app/Windowed.h"

#include "app/GameSetup.h"
#include "engine/platform/WindowedRunner.h"

#include <SDL.h>

#include <cstdlib>

namespace sneak {

// The window, renderer and event pump live in engine/platform (WindowedRunner); this only maps
// the command line onto its options and hands it the game's engine.
int runWindowed(const CommandLine& cl) {
    // Left to itself, SDL falls back to its offscreen driver when the display named by DISPLAY
    // cannot be reached, and the game runs where nobody can see it until it is killed. The game
    // wants a desktop's window: only the X11 and Wayland drivers, unless SDL_VIDEODRIVER asks for
    // another, so an unreachable display is the "no display" error (exit code 2).
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || !*driver) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11,wayland");
    }
    WindowedOptions options;
    options.scene = cl.scene;
    options.window.fullscreen = cl.fullscreen;
    options.debugDraw = cl.debugDraw;
    options.frames = cl.frames;
    options.screenshot = cl.screenshot;
    if (cl.camera) {
        const auto& c = *cl.camera;
        options.camera = CameraPose{Vec3(c[0], c[1], c[2]), c[3], c[4]};
    }
    options.printFps = cl.printFps;
    options.prefsPath = cl.prefsPath;
    return runWindowedGame(options,
                           [&cl](const std::string& prefsPath) { return makeGameEngine(cl, false, prefsPath); });
}

} // namespace sneak
