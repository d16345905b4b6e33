// sneak_render_bench: draws a scene of the renderer's test data (by default the 12-room
// "RenderBench" house) for N frames in a window and prints the frame rate. bench/draw_fps.sh
// runs it under xvfb-run on two cores.
//
//   sneak_render_bench [--scene NAME] [--frames N] [--screenshot FILE]

#include "engine/core/Engine.h"
#include "engine/platform/WindowedRunner.h"
#include "engine/setup/StandardServices.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    using namespace sneak;
    WindowedOptions options;
    options.scene = "RenderBench";
    options.frames = 600;
    options.printFps = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--scene")
            options.scene = value;
        else if (flag == "--frames")
            options.frames = std::atoi(value.c_str());
        else if (flag == "--screenshot")
            options.screenshot = value;
        else {
            std::fprintf(stderr, "usage: sneak_render_bench [--scene NAME] [--frames N] [--screenshot FILE]\n");
            return 2;
        }
    }
    if (options.frames <= 0) options.frames = 600;
    options.prefsPath = "";
    return runWindowedGame(options, [](const std::string&) {
        EngineConfig config;
        config.dataDirectory = SNEAK_PLATFORM_TEST_DATA;
        auto engine = std::make_unique<Engine>(config);
        installStandardServices(*engine, {});
        return engine;
    });
}
