#pragma once
// The command line of `sneak`.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sneak {

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool validate = false;
    /// Print every setting a scene file can hold, with its kind, limit and unit.
    bool listSettings = false;
    bool fullscreen = false;
    bool debugDraw = false;
    bool printFps = false;
    /// Headless: keep stepping to --frames/--seconds after the autopilot's outcome (benchmarks).
    bool playOn = false;
    /// Scene to start in, by name ("4", "LevelSelect"); empty: the first of the list.
    std::string scene;
    /// Stop after this much game time (headless) or this many frames; 0 = run until quit.
    double seconds = 0.0;
    int frames = 0;
    std::string prefsPath;
    std::string logLevel;
    std::string screenshot;
    /// --camera X,Y,Z,YAW,PITCH: where the screenshot's main camera stands (metres) and looks
    /// (degrees; a positive pitch looks down). Only with --screenshot.
    std::optional<std::array<float, 5>> camera;
    /// "win", "fair" or "idle": a test player plays the level.
    std::string autopilot;
    /// Draws the fair test player's aim noise and reaction jitter.
    uint32_t seed = 1;
    std::string switchPage;
    std::string adnetConfig;
    /// The game's data folder (--data); empty: found beside the executable.
    std::string dataFolder;
};

/// Parses argv. On a bad flag returns nothing and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The text `sneak --help` prints.
std::string commandLineHelp();

} // namespace sneak
