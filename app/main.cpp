// sneak: the game. Windowed by default; --headless runs frames of 1/60 s as fast as it can.

#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/FrameProfile.h"
#include "app/GameSetup.h"
#include "app/Windowed.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "app/autopilot/Autopilot.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace sneak;

namespace {

int runHeadless(const CommandLine& cl) {
    auto engine = makeGameEngine(cl, true, cl.prefsPath);
    // The test driver plays the level through the player's input; added last, it sees each frame
    // once every other service is done with it.
    autopilot::Autopilot* pilot = nullptr;
    if (!cl.autopilot.empty()) {
        pilot = &engine->addService(
            std::make_unique<autopilot::Autopilot>(*engine, autopilot::modeNamed(cl.autopilot), cl.seed));
    }
    std::string start = startSceneName(*engine, cl);
    if (start.empty()) {
        std::fprintf(stderr, "no scene to start: the scene list is empty\n");
        return 2;
    }
    if (!engine->loadSceneNow(start).ok()) return 2;
    const float frameTime = 1.0f / 60.0f;
    long frames = cl.frames > 0 ? cl.frames : 0;
    if (cl.seconds > 0) frames = static_cast<long>(cl.seconds * 60.0 + 0.5);
    if (frames == 0) frames = 60L * 60L;
    FrameProfile profile(cl.printFps ? frames : 0);
    for (long i = 0; i < frames && (cl.playOn || !engine->app().quitRequested()); ++i) {
        profile.begin();
        engine->step(frameTime);
        profile.end();
    }
    if (auto* prefs = engine->service<PrefsStore>()) prefs->flushAndWait();
    if (cl.printFps) profile.print();
    if (pilot) {
        pilot->finish();
        std::printf("%s\n", pilot->report().c_str());
        return pilot->exitCode();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = parseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "sneak: %s\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(commandLineHelp().c_str(), stdout);
        return 0;
    }
    if (!cl->logLevel.empty()) {
        LogLevel level;
        if (!parseLogLevel(cl->logLevel, level)) {
            std::fprintf(stderr, "sneak: --log takes debug, info, warning, error or off\n");
            return 2;
        }
        setConsoleLogLevel(level);
    }
    std::string dataError;
    auto data = findDataFolder(cl->dataFolder, runningExecutable(argv[0]), dataError);
    if (!data) {
        std::fprintf(stderr, "sneak: %s\n", dataError.c_str());
        return 2;
    }
    cl->dataFolder = data->string();
    if (!checkCommandLineFiles(*cl)) return 2;
    if (cl->listSettings) {
        auto engine = makeGameEngine(*cl, true, "");
        printSceneSettings(*engine);
        return 0;
    }
    if (cl->validate) {
        auto engine = makeGameEngine(*cl, true, "");
        return validateAllScenes(*engine);
    }
    if (cl->headless) return runHeadless(*cl);
    return runWindowed(*cl);
}
