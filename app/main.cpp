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

/// Every message the command line gets back: one line, "sneak: " first, and whatever the user
/// typed (or a folder's name) escaped, so no control or bidi character reaches the terminal.
int usageError(const std::string& message) {
    std::fprintf(stderr, "sneak: %s\n", escapeForLog(message).c_str());
    return 2;
}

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
    const long frames = headlessFrames(cl);
    logDebug("headless run of {} frames of 1/60 s", frames);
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
    if (!cl) return usageError(error);
    if (cl->help) {
        std::fputs(commandLineHelp().c_str(), stdout);
        return 0;
    }
    if (cl->version) {
        std::printf("%s\n", commandLineVersion().c_str());
        return 0;
    }
    if (!checkDesktopCombination(*cl, error)) return usageError(error);
    if (!cl->logLevel.empty()) {
        LogLevel level;
        if (!parseLogLevel(cl->logLevel, level))
            return usageError("--log takes debug, info, warning, error or off, not '" + cl->logLevel + "'");
        setConsoleLogLevel(level);
    }
    std::string dataError;
    auto data = findDataFolder(cl->dataFolder, runningExecutable(argv[0]), dataError);
    if (!data) return usageError(dataError);
    cl->dataFolder = data->string();
    logDebug("data folder: {}", cl->dataFolder);
    if (!checkCommandLineFiles(*cl, error)) return usageError(error);
    logDebug("preference file: {}", cl->prefsPath.empty() ? std::string("the default") : cl->prefsPath);
    logDebug("start scene: {}", cl->scene.empty() ? std::string("the first of the list") : cl->scene);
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
