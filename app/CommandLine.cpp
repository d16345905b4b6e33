#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sneak {

namespace {

// X,Y,Z within 10 km, YAW within a turn either way, PITCH from straight up to straight down.
bool parseCameraPose(const std::string& text, std::array<float, 5>& pose) {
    std::istringstream in(text);
    std::string item;
    size_t n = 0;
    while (std::getline(in, item, ',')) {
        if (n == pose.size() || item.empty()) return false;
        char* end = nullptr;
        float v = std::strtof(item.c_str(), &end);
        if (!end || *end || !std::isfinite(v)) return false;
        pose[n++] = v;
    }
    if (n != pose.size() || text.back() == ',') return false;
    for (size_t i = 0; i < 3; ++i)
        if (std::fabs(pose[i]) > 10000.0f) return false;
    return std::fabs(pose[3]) <= 360.0f && std::fabs(pose[4]) <= 90.0f;
}

} // namespace

std::string commandLineHelp() {
    return "Usage: sneak [options]\n"
           "  --help                 show this text\n"
           "  --scene NAME           start in a scene of the list (\"4\", \"LevelSelect\")\n"
           "  --headless             no window, no GPU, no sound card; frames of 1/60 s as fast as possible\n"
           "  --seconds S            stop after S seconds of game time\n"
           "  --frames N             stop after N frames\n"
           "  --prefs FILE           keep the preferences in FILE\n"
           "  --log LEVEL            print the log from LEVEL up (to stderr):\n"
           "                           debug    every line the game writes (as info: none is lower)\n"
           "                           info     also what the game does: the sound device, every ad\n"
           "                                    request and answer, the door aim's missing crosshair or\n"
           "                                    prompt, the neighbour's catch, the end of the last level\n"
           "                           warning  (the default) problems the game works round\n"
           "                           error    only what fails\n"
           "                           off      nothing\n"
           "  --validate             load every scene of the list and report every problem\n"
           "  --settings             list every setting a scene file can hold, with its limit and unit\n"
           "  --screenshot FILE      after --frames N frames, write the window's picture as PNG\n"
           "  --camera X,Y,Z,YAW,PITCH  with --screenshot: the main camera stands at X,Y,Z (metres) and\n"
           "                         looks YAW degrees from +z towards +x, PITCH degrees down; no UI\n"
           "  --fullscreen           start in full screen (F11 toggles)\n"
           "  --debug-draw           draw the debug lines (sight rays, door rays)\n"
           "  --print-fps            print the frame rate (window) or the cost per frame (headless) at the end\n"
           "  --autopilot MODE       let a test player play the level: win, fair or idle\n"
           "  --seed N               the fair test player's aim noise and reaction jitter (default 1)\n"
           "  --play-on              headless: run all --frames/--seconds even after the outcome\n"
           "  --switch-page URL      fetch the ad switch page from URL for this run\n"
           "  --adnet FILE           ad network stand-in configuration\n"
           "  --data DIR             the game's data folder (default: data/ beside the executable, or the\n"
           "                         installed share/games/sneak/data)\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--headless")
            cl.headless = true;
        else if (a == "--validate")
            cl.validate = true;
        else if (a == "--settings")
            cl.listSettings = true;
        else if (a == "--fullscreen")
            cl.fullscreen = true;
        else if (a == "--debug-draw")
            cl.debugDraw = true;
        else if (a == "--print-fps")
            cl.printFps = true;
        else if (a == "--play-on")
            cl.playOn = true;
        else if (a == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (a == "--prefs") {
            if (!value(cl.prefsPath)) return std::nullopt;
        } else if (a == "--log") {
            if (!value(cl.logLevel)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return std::nullopt;
        } else if (a == "--camera") {
            std::array<float, 5> pose{};
            if (!value(v)) return std::nullopt;
            if (!parseCameraPose(v, pose)) {
                error = "--camera takes X,Y,Z,YAW,PITCH: metres within 10000, yaw within 360, pitch within 90";
                return std::nullopt;
            }
            cl.camera = pose;
        } else if (a == "--switch-page") {
            if (!value(cl.switchPage)) return std::nullopt;
        } else if (a == "--adnet") {
            if (!value(cl.adnetConfig)) return std::nullopt;
        } else if (a == "--data") {
            if (!value(cl.dataFolder)) return std::nullopt;
        } else if (a == "--autopilot") {
            if (!value(cl.autopilot)) return std::nullopt;
            if (cl.autopilot != "win" && cl.autopilot != "fair" && cl.autopilot != "idle") {
                error = "--autopilot takes win, fair or idle";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            cl.seconds = std::strtod(v.c_str(), &end);
            if (!end || *end || !(cl.seconds > 0)) {
                error = "--seconds takes a positive number";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            unsigned long n = std::strtoul(v.c_str(), &end, 10);
            if (v.empty() || v[0] == '-' || !end || *end || n > 0xffffffffUL) {
                error = "--seed takes a whole number from 0 to 4294967295";
                return std::nullopt;
            }
            cl.seed = static_cast<uint32_t>(n);
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (!end || *end || n <= 0 || n > 100000000) {
                error = "--frames takes a positive whole number";
                return std::nullopt;
            }
            cl.frames = static_cast<int>(n);
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    if (cl.camera && cl.screenshot.empty()) {
        error = "--camera needs --screenshot";
        return std::nullopt;
    }
    return cl;
}

} // namespace sneak
