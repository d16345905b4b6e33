#pragma once
// The command line of `sneak`. One table (commandLineOptions) gives every option its name, value,
// help and how it is read; `--help` and the manual page sneak.6 are both written from it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

/// Longest run the command line accepts: --frames N, or --seconds S at 60 frames a second.
inline constexpr long kMaxRunFrames = 100'000'000;
/// A headless run without --frames or --seconds: one minute of game time.
inline constexpr long kDefaultHeadlessFrames = 60L * 60L;

struct CommandLine {
    bool help = false;
    bool version = false;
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
    /// Stop after this much game time (headless) or this many frames; 0 = not given.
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
    bool seedGiven = false;
    std::string switchPage;
    std::string adnetConfig;
    /// The game's data folder (--data); empty: found beside the executable.
    std::string dataFolder;
};

/// One option of the table.
struct CommandLineOption {
    std::string_view name;
    /// The value's placeholder ("NAME"); empty for an option without a value.
    std::string_view value;
    /// What it does; "\n" starts a new line of the help.
    std::string_view help;
    /// Reads the value (empty for a flag) into `cl`; false with `error` set when it is refused.
    bool (*apply)(CommandLine& cl, const std::string& value, std::string& error);
};

/// Every option, in the order --help lists them.
const std::vector<CommandLineOption>& commandLineOptions();

/// Parses argv. On a bad option, a bad value or a combination that would be ignored returns
/// nothing and sets `error` (one sentence, without the "sneak: " prefix; values quoted as given).
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The desktop game's own refusals: options that would be ignored with a window, or without one
/// (the page plays its test players in its window and takes no --headless).
bool checkDesktopCombination(const CommandLine& cl, std::string& error);
/// Frames a headless run steps: --frames, --seconds at 60 a second (at least one), or one minute.
long headlessFrames(const CommandLine& cl);
/// The text `sneak --help` prints.
std::string commandLineHelp();
/// `sneak --version`: "sneak 0.1".
std::string commandLineVersion();
/// The manual page sneak.6 (roff), from the same table and texts as --help.
std::string commandLineManualPage();

} // namespace sneak
