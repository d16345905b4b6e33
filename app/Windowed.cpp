#include "app/Windowed.h"

#include "app/GameSetup.h"
#include "engine/platform/WindowedRunner.h"

namespace sneak {

// The window, renderer and event pump live in engine/platform (WindowedRunner); this only maps
// the command line onto its options and hands it the game's engine.
int runWindowed(const CommandLine& cl) {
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
