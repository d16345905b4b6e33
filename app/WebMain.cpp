// sneak in the browser: the page's parameters are the command line (web/sneak-glue.js turns
// "?scene=1&autopilot=win" into "--scene 1 --autopilot win"), the game runs from the page's
// animation frames, and what it prints goes to the browser's console.

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/platform/WebRunner.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIElement.h"
#include "game/ads/AdManagerState.h"
#include "game/PrefKeys.h"
#include "game/frontend/LevelSelect.h"
#include "game/level/FirstPersonController.h"
#include "engine/input/Input.h"
#include "app/autopilot/Autopilot.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace sneak;

namespace {

// Where the page keeps the preferences: a folder the glue mounts on IndexedDB.
constexpr const char* kWebPrefsPath = "/prefs/prefs.json";

std::string stateJson() {
    Engine* engine = webGameEngine();
    if (!engine) return "{}";
    Scene& scene = engine->activeScene();
    std::string player = "null";
    for (const auto& object : scene.objects()) {
        if (!object->getComponent<FirstPersonController>()) continue;
        Vec3 p = object->transform().position();
        Vec3 e = object->transform().eulerAngles();
        player = fmt::format(R"({{"x":{:.4f},"y":{:.4f},"z":{:.4f},"yaw":{:.4f}}})", p.x, p.y, p.z, e.y);
        break;
    }
    int completed = 0, controls = 0, adsRemoved = 0, language = 0;
    if (auto* prefs = engine->service<PrefsStore>()) {
        completed = prefs->getInt(prefkeys::kCompletedLevels);
        controls = prefs->getInt(prefkeys::kControlType);
        adsRemoved = prefs->getInt(prefkeys::kAdsRemoved);
        language = prefs->getInt(prefkeys::kLanguage);
    }
    const auto* ads = engine->service<AdManagerState>();
    const bool adsSwitchedOff = ads && ads->AdsSwitchedOff;
    Vec2 screen = engine->app().screenSize();
    return fmt::format(
        R"({{"scene":"{}","player":{},"completedLevels":{},"controlType":{},"adsRemoved":{},"adsSwitchedOff":{},"mobile":{},"screen":[{},{}],"language":{},"timeScale":{}}})",
        scene.name(), player, completed, controls, adsRemoved, adsSwitchedOff, engine->app().isMobile(), screen.x,
        screen.y, language, engine->timeScale());
}

// The first shown UI element of the active scene named `name`: its screen rectangle (pixels of
// the drawing buffer) and whether it takes presses.
std::string elementJson(const std::string& name) {
    Engine* engine = webGameEngine();
    if (!engine) return "null";
    for (Scene* scene : {&engine->activeScene(), &engine->persistentScene()})
        for (const auto& object : scene->objects()) {
            if (object->name() != name || !object->activeInHierarchy()) continue;
            const UIElement* element = object->getComponent<UIElement>();
            if (!element) continue;
            const Rect& r = element->screenRect();
            const auto* selectable = object->getComponent<Selectable>();
            return fmt::format(R"({{"x":{},"y":{},"w":{},"h":{},"interactable":{}}})", r.x, r.y, r.width, r.height,
                               selectable ? selectable->isInteractable() : false);
        }
    return "null";
}

// How many screens deep the game is, for the page's history: the menu's own depth, 1 in a level
// (its pause panel is one step back), 0 elsewhere (the splash).
int screenDepth() {
    Engine* engine = webGameEngine();
    if (!engine) return 0;
    Scene& scene = engine->activeScene();
    for (const auto& object : scene.objects()) {
        if (const auto* menu = object->getComponent<LevelSelect>()) return menu->screenDepth();
        if (object->getComponent<FirstPersonController>()) return 1;
    }
    return 0;
}

} // namespace

extern "C" {

// The page is being hidden or closed: the preferences are written now.
EMSCRIPTEN_KEEPALIVE void sneak_web_flush() { flushWebGamePrefs(); }

// The running game's scene, player pose and stored progress as JSON (the page's test hook).
EMSCRIPTEN_KEEPALIVE const char* sneak_web_state() {
    static std::string text;
    text = stateJson();
    return text.c_str();
}

// The browser's back (a history step, Android's back gesture): the game's own back key.
EMSCRIPTEN_KEEPALIVE void sneak_web_back() {
    Engine* engine = webGameEngine();
    Input* input = engine ? engine->service<Input>() : nullptr;
    if (!input) return;
    // A press and a release in one frame count as two frames' events.
    input->keyDown("back");
    input->keyUp("back");
}

// See screenDepth.
EMSCRIPTEN_KEEPALIVE int sneak_web_depth() { return screenDepth(); }

// A UI element by its object's name, as JSON (the page's test hook).
EMSCRIPTEN_KEEPALIVE const char* sneak_web_element(const char* name) {
    static std::string text;
    text = elementJson(name ? name : "");
    return text.c_str();
}
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = parseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "sneak: %s\n", error.c_str());
        return 2;
    }
    static CommandLine cl = *parsed;
    if (!cl.logLevel.empty()) {
        LogLevel level;
        if (parseLogLevel(cl.logLevel, level)) setConsoleLogLevel(level);
    }

    WebOptions options;
    options.windowed.scene = cl.scene;
    options.windowed.debugDraw = cl.debugDraw;
    options.windowed.prefsPath = kWebPrefsPath;
    // The autopilot plays as in a headless run: exact 1/60 s steps.
    options.fixedSteps = !cl.autopilot.empty();
    options.playOn = cl.playOn;

    static autopilot::Autopilot* pilot = nullptr;
    auto makeEngine = [](const std::string& prefsPath) {
        auto engine = makeGameEngine(cl, false, prefsPath);
        if (!cl.autopilot.empty()) {
            pilot = &engine->addService(
                std::make_unique<autopilot::Autopilot>(*engine, autopilot::modeNamed(cl.autopilot), cl.seed));
        }
        return engine;
    };
    auto afterFrame = [](Engine& engine) {
        static bool reported = false;
        if (!pilot || reported) return false;
        if (pilot->outcome() == autopilot::Outcome::None && !engine.app().quitRequested()) return false;
        pilot->finish();
        std::printf("%s\n", pilot->report().c_str());
        std::fflush(stdout);
        reported = true;
        return true;
    };
    return runWebGame(options, makeEngine, afterFrame);
}
