/*
 * Turns argument strings into a CommandLine, and writes the help text and the manual page from the
 * same option table that drives the parsing. parseCommandLine looks each argument up in kOptions,
 * takes the next argument as its value when the entry has a placeholder, and lets the entry's
 * apply function check and store it. Rules for a single value therefore live in the table, while
 * rules between options run once the loop has ended. Those that depend on having a window are in
 * checkDesktopCombination, which the parser does not call, so the caller has to.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#ifndef SNEAK_VERSION
// Used when the build defines no version: --version then prints "sneak unknown", and the title
// line of the manual page carries the same words.
#define SNEAK_VERSION "unknown"
#endif

namespace sneak {

namespace {

/// Longest --seconds: kMaxRunFrames frames of 1/60 s.
constexpr double kMaxRunSeconds = static_cast<double>(kMaxRunFrames) / 60.0;

// The quotes show where a refused value begins and ends, so that even an empty one is visible in
// the message, as ''.
std::string quoted(const std::string& value) { return "'" + value + "'"; }

// The pointer to member lets one helper serve all the on/off entries of the table. Setting a flag
// cannot fail, hence the constant true, and repeating the option changes nothing.
bool flag(bool CommandLine::*member, CommandLine& cl) {
    cl.*member = true;
    return true;
}

/// A name or path: anything but empty (an empty one would quietly mean "the default").
bool text(std::string CommandLine::*member, std::string_view option, CommandLine& cl, const std::string& value,
          std::string& error) {
    if (value.empty()) {
        error = std::string(option) + " needs a value, not an empty one";
        return false;
    }
    // Overwrites what an earlier use of the option stored, so the last one given wins.
    cl.*member = value;
    return true;
}

/// A whole number in [low, high], written in decimal digits only.
bool wholeNumber(const std::string& value, unsigned long long low, unsigned long long high, unsigned long long& out) {
    // Twenty digits are as many as the largest unsigned 64-bit number has. The digit test has to
    // come before strtoull, which by itself would skip leading spaces and accept a sign, turning
    // "-1" into a huge number.
    if (value.empty() || value.size() > 20) return false;
    for (char c : value)
        if (c < '0' || c > '9') return false;
    // Twenty digits can still overflow, as 99999999999999999999 does, and only errno tells.
    // strtoull never clears errno, so a value left by an earlier call would refuse a good number.
    errno = 0;
    // Written before the range is tested: callers may use `out` only after a true result.
    out = std::strtoull(value.c_str(), nullptr, 10);
    return errno == 0 && out >= low && out <= high;
}

/// X,Y,Z within 10 km, YAW within a turn either way, PITCH from straight up to straight down.
bool parseCameraPose(const std::string& text, std::array<float, 5>& pose) {
    // Converts piece by piece: "1,2,3,90,-10" gives x 1, y 2, z 3, yaw 90 and pitch -10. `pose`
    // may be half filled when this returns false, so it must not be used then.
    std::istringstream in(text);
    std::string item;
    size_t n = 0;
    while (std::getline(in, item, ',')) {
        // Tested before the write below, so a sixth item cannot run past the array. An empty item,
        // as in "1,,3", has to be caught here because strtof would quietly read it as 0.
        if (n == pose.size() || item.empty()) return false;
        char* end = nullptr;
        float v = std::strtof(item.c_str(), &end);
        // Anything left after the number refuses it: "5m" stops at the m. strtof also accepts
        // "inf" and "nan", and a nan would slip through the distance test below, since comparing
        // it with 10000 gives false.
        if (!end || *end || !std::isfinite(v)) return false;
        pose[n++] = v;
    }
    // getline reports no empty item after a final comma, so "1,2,3,4,5," counts five items and
    // only its last character gives it away. An empty text has n = 0 and returns at the first
    // test, before back() could be called on it.
    if (n != pose.size() || text.back() == ',') return false;
    for (size_t i = 0; i < 3; ++i)
        if (std::fabs(pose[i]) > 10000.0f) return false;
    return std::fabs(pose[3]) <= 360.0f && std::fabs(pose[4]) <= 90.0f;
}

/// The exit status, shared by --help and the manual page ("\n" breaks the help's lines).
constexpr std::string_view kExitStatus[][2] = {
    {"0", "a normal end; with --autopilot win or fair, the level was won; with --autopilot idle, the\n"
          "player was caught (the neighbour must find an idle player); --validate found no problem"},
    {"1", "with --autopilot win or fair, the run timed out or the player was caught; with --autopilot\n"
          "idle, the player was not caught by the end of the run; --validate found problems"},
    {"2", "a usage error (a bad option, value or combination, an unknown scene, no data folder, a\n"
          "preference file in a folder that does not exist) or no display to open a window on"},
};

// The order here is the order in the help and the manual page. A non-empty second string makes the
// parser consume the next argument, so it must stay empty for a flag. The names and texts are
// views and must refer to string literals or other storage that outlives the table. The lambdas
// must capture nothing, or they would not convert to the plain function pointer `apply`.
const std::vector<CommandLineOption> kOptions = {
    {"--help", "", "show the options, the exit status and the defaults",
     [](CommandLine& cl, const std::string&, std::string&) { return flag(&CommandLine::help, cl); }},
    {"--version", "", "print the game's version",
     [](CommandLine& cl, const std::string&, std::string&) { return flag(&CommandLine::version, cl); }},
    {"--scene", "NAME", "start in a scene of the list (\"4\", \"LevelSelect\"; default: the first)",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         // Only emptiness is refused here. Whether the scene exists is tested in
         // checkCommandLineFiles, which also looks into the values of --prefs, --switch-page and
         // --adnet.
         return text(&CommandLine::scene, "--scene", cl, v, e);
     }},
    {"--headless", "",
     "no window, no GPU, no sound card; frames of 1/60 s as fast as possible\n"
     "(default length: 3600 frames, one minute of game time)",
     [](CommandLine& cl, const std::string&, std::string&) { return flag(&CommandLine::headless, cl); }},
    {"--seconds", "S", "headless: stop after S seconds of game time (more than 0, at most 1666666)",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         char* end = nullptr;
         errno = 0;
         // `end` stops at the first character that is no part of the number, so "10s" is refused
         // below. The comparisons there are negated on purpose: "nan" makes both s > 0.0 and s <=
         // kMaxRunSeconds false, and so is refused as well.
         const double s = v.empty() ? 0.0 : std::strtod(v.c_str(), &end);
         // Not a number, infinite, or too long to count in frames: the run would be cut to nothing.
         if (v.empty() || !end || *end || errno == ERANGE || !(s > 0.0) || !(s <= kMaxRunSeconds)) {
             // The exact limit is 100000000 / 60, about 1666666.67 seconds. The message gives it
             // rounded down, so 1666666.5 is still accepted.
             e = "--seconds takes a number of seconds greater than 0 and at most 1666666 (100000000 frames), not " +
                 quoted(v);
             return false;
         }
         cl.seconds = s;
         return true;
     }},
    {"--frames", "N", "stop after N frames (1 to 100000000)",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         unsigned long long n = 0;
         if (!wholeNumber(v, 1, static_cast<unsigned long long>(kMaxRunFrames), n)) {
             e = "--frames takes a whole number from 1 to 100000000, not " + quoted(v);
             return false;
         }
         // At most 100000000 after the check above, which fits a 32-bit int. The lower bound of 1
         // keeps 0 free to mean "not given".
         cl.frames = static_cast<int>(n);
         return true;
     }},
    {"--prefs", "FILE",
     "keep the preferences in FILE, in a folder that exists\n"
     "(default: ~/.local/share/Sneak/Sneak/prefs.json)",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         return text(&CommandLine::prefsPath, "--prefs", cl, v, e);
     }},
    {"--log", "LEVEL",
     "print the log from LEVEL up (to stderr):\n"
     "  debug    also how the game starts: the data folder, the preference file,\n"
     "           the scene and the run's length\n"
     "  info     also what the game does: the sound device, every ad request and\n"
     "           answer, the door aim's missing crosshair or prompt, the\n"
     "           neighbour's catch, the end of the last level\n"
     "  warning  (the default) problems the game works round\n"
     "  error    only what fails\n"
     "  off      nothing",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         // Stored as given: the word is not compared with the level names here.
         return text(&CommandLine::logLevel, "--log", cl, v, e);
     }},
    {"--validate", "", "load every scene of the list and read every data file, and report every problem",
     [](CommandLine& cl, const std::string&, std::string&) { return flag(&CommandLine::validate, cl); }},
    {"--settings", "", "list every setting a scene or data file can hold, with its limit and unit",
     [](CommandLine& cl, const std::string&, std::string&) { return flag(&CommandLine::listSettings, cl); }},
    {"--screenshot", "FILE", "in a window: after --frames N frames (default 1), write the picture as PNG",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         return text(&CommandLine::screenshot, "--screenshot", cl, v, e);
     }},
    {"--camera", "X,Y,Z,YAW,PITCH",
     "with --screenshot: the main camera stands at X,Y,Z (metres) and looks YAW\n"
     "degrees from +z towards +x, PITCH degrees down; no UI",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         // Parsed into a local first, so a refused value leaves cl.camera untouched.
         std::array<float, 5> pose{};
         if (v.empty() || !parseCameraPose(v, pose)) {
             e = "--camera takes X,Y,Z,YAW,PITCH: metres within 10000, yaw within 360, pitch within 90, not " +
                 quoted(v);
             return false;
         }
         cl.camera = pose;
         return true;
     }},
    {"--fullscreen", "", "start in full screen (F11 toggles)",
     [](CommandLine& cl, const std::string&, std::string&) { return flag(&CommandLine::fullscreen, cl); }},
    {"--debug-draw", "", "draw the debug lines (sight rays, door rays)",
     [](CommandLine& cl, const std::string&, std::string&) { return flag(&CommandLine::debugDraw, cl); }},
    {"--print-fps", "", "print the frame rate (window) or the cost per frame (headless) at the\nend",
     [](CommandLine& cl, const std::string&, std::string&) { return flag(&CommandLine::printFps, cl); }},
    {"--autopilot", "MODE", "headless: let a test player play the level: win, fair or idle",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         // The comparison is exact, so "Win" is refused. An empty mode stays reserved for "no
         // autopilot", which the combination checks rely on.
         if (v != "win" && v != "fair" && v != "idle") {
             e = "--autopilot takes win, fair or idle, not " + quoted(v);
             return false;
         }
         cl.autopilot = v;
         return true;
     }},
    {"--seed", "N", "with --autopilot fair: its aim noise and reaction jitter\n(0 to 4294967295, default 1)",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         unsigned long long n = 0;
         if (!wholeNumber(v, 0, 0xffffffffULL, n)) {
             e = "--seed takes a whole number from 0 to 4294967295, not " + quoted(v);
             return false;
         }
         cl.seed = static_cast<uint32_t>(n);
         // The seed is 1 by default, so its value alone cannot tell "--seed 1" from no --seed at
         // all. checkCombination needs that difference.
         cl.seedGiven = true;
         return true;
     }},
    {"--play-on", "", "headless: run all --frames/--seconds even after the outcome",
     [](CommandLine& cl, const std::string&, std::string&) { return flag(&CommandLine::playOn, cl); }},
    {"--switch-page", "URL", "fetch the ad switch page from URL for this run (https, or http to this\nmachine)",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         return text(&CommandLine::switchPage, "--switch-page", cl, v, e);
     }},
    {"--adnet", "FILE", "ad network stand-in configuration",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         return text(&CommandLine::adnetConfig, "--adnet", cl, v, e);
     }},
    {"--data", "DIR",
     "the game's data folder (default: data/ beside the executable, or the\n"
     "installed share/games/sneak/data)",
     [](CommandLine& cl, const std::string& v, std::string& e) {
         return text(&CommandLine::dataFolder, "--data", cl, v, e);
     }},
};

// Matches whole names only: there are no abbreviations and no "--seed=5" form, which ends as an
// unknown option. "-h" is translated here and has no entry of its own, so the help does not list
// it. The pointer leads into kOptions and stays valid because the table is constant.
const CommandLineOption* findOption(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const CommandLineOption& o : kOptions)
        if (o.name == name) return &o;
    return nullptr;
}

/// Combinations that would leave an option without effect on any platform.
bool checkCombination(const CommandLine& cl, std::string& error) {
    // The first rule that matches gives the message, and all refusals share the return at the end.
    // An absent --autopilot is an empty mode and so differs from "fair", which refuses a lone
    // --seed too. "--seconds 5 --frames 300" is refused even though both mean 300 frames.
    if (cl.seedGiven && cl.autopilot != "fair")
        error = "--seed draws the fair test player's noise: use it with --autopilot fair";
    else if (cl.camera && cl.screenshot.empty())
        error = "--camera places the screenshot's camera: use it with --screenshot";
    else if (cl.seconds > 0 && cl.frames > 0)
        error = "--seconds and --frames both give the run's length: give one of them";
    else
        return true;
    return false;
}

// Breaks only at the newlines already in the text and measures no width. The first line gets no
// indent because the caller has already filled the space before it.
void appendWrapped(std::string& out, std::string_view text, size_t indent) {
    size_t start = 0;
    bool first = true;
    // With <= an empty text still yields one line end, which closes the caller's line. For
    // "ab\ncd" the lines start at 0 and 3, then start becomes 6, past the size of 5, and the loop
    // ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!first) out.append(indent, ' ');
        out.append(text.substr(start, end - start));
        out += '\n';
        first = false;
        start = end + 1;
    }
}

/// roff: a leading dot or quote would be a request; backslashes and hyphens are escaped.
std::string roff(std::string_view text) {
    // Works in two passes, and their order matters: the \& put before a leading dot or quote is
    // added after the backslashes have been escaped, or it would itself be turned into visible
    // text.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    std::string safe;
    size_t start = 0;
    while (start <= out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        // \& prints nothing but moves the dot or quote off the start of the line, the only place
        // where roff reads it as a request: ".5" becomes "\&.5".
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line = "\\&" + line;
        safe += line;
        // Put back only where the text had one, so the result has the same line breaks as the
        // input.
        if (end < out.size()) safe += '\n';
        start = end + 1;
    }
    return safe;
}

} // namespace

const std::vector<CommandLineOption>& commandLineOptions() { return kOptions; }

// These combinations pass parseCommandLine. Together with its rules they reach further than they
// read: --seed needs --autopilot fair, which needs --headless here, and --camera needs
// --screenshot, which is refused with --headless.
bool checkDesktopCombination(const CommandLine& cl, std::string& error) {
    if (cl.headless && !cl.screenshot.empty())
        error = "--screenshot takes the window's picture: it cannot be used with --headless";
    else if (!cl.headless && !cl.autopilot.empty())
        error = "--autopilot plays headless only: add --headless";
    else if (!cl.headless && cl.seconds > 0)
        error = "--seconds counts game time of a headless run: add --headless, or use --frames in a window";
    else if (!cl.headless && cl.playOn)
        error = "--play-on runs a headless run to its end: add --headless";
    else
        return true;
    return false;
}

std::string commandLineVersion() { return std::string("sneak ") + SNEAK_VERSION; }

std::string commandLineHelp() {
    std::string out = "Usage: sneak [options]\n";
    constexpr size_t kColumn = 25;
    for (const CommandLineOption& o : kOptions) {
        std::string head = "  " + std::string(o.name);
        if (!o.value.empty()) head += " " + std::string(o.value);
        // Pads the head to the help column but keeps at least one space. "  --scene NAME" has 14
        // characters and grows to 25; "  --camera X,Y,Z,YAW,PITCH" has 26 and becomes 27, so its
        // first help line starts two places further right.
        head.resize(std::max(head.size() + 1, kColumn), ' ');
        out += head;
        appendWrapped(out, o.help, kColumn);
    }
    out += "Exit status:\n";
    for (const auto& [code, meaning] : kExitStatus) {
        out += "  " + std::string(code) + "  ";
        // 5 is the width already written: two spaces, the one-digit code and two more spaces.
        appendWrapped(out, meaning, 5);
    }
    return out;
}

std::string commandLineManualPage() {
    // The fixed texts below carry their roff escapes already; only option names, placeholders,
    // helps and exit meanings go through roff(). Each piece must end with a newline, since a
    // request such as .SH counts only at the start of a line.
    std::string out = ".TH SNEAK 6 \"\" \"" + commandLineVersion() + "\" \"Games\"\n";
    out += ".SH NAME\nsneak \\- first\\-person stealth game: sneak into the neighbour's house\n";
    out += ".SH SYNOPSIS\n.B sneak\n[\\fIoptions\\fR]\n";
    out += ".SH DESCRIPTION\n"
           "Sneak into your hostile neighbour's house, do the level's tasks \\(em take the gas can, the\n"
           "scissors or the money, burn the car, cut the wires, get home \\(em and do not get caught.\n"
           "Ten levels, a menu in seven languages, keyboard and mouse or touch controls.\n"
           "Without options the game opens a window and starts at its splash screen.\n";
    out += ".SH OPTIONS\n";
    for (const CommandLineOption& o : kOptions) {
        // .TP takes the whole next line as the tag and what follows as its indented text, so name
        // and placeholder must share one line.
        out += ".TP\n.B " + roff(o.name);
        if (!o.value.empty()) out += " \\fI" + roff(o.value) + "\\fR";
        out += "\n";
        // A help of several lines is one paragraph, unless it holds a small table (the --log
        // levels, indented), which keeps its lines.
        std::string body = roff(o.help);
        // A newline followed by a space marks the table; of the present helps only that of --log
        // has one. .nf stops roff from joining the lines and .fi lets it join them again.
        if (body.find("\n ") != std::string::npos)
            body = ".nf\n" + body + "\n.fi";
        else
            std::replace(body.begin(), body.end(), '\n', ' ');
        out += body + "\n";
    }
    out += ".SH EXIT STATUS\n";
    for (const auto& [code, meaning] : kExitStatus) {
        std::string text = roff(meaning);
        std::replace(text.begin(), text.end(), '\n', ' ');
        out += ".TP\n.B " + std::string(code) + "\n" + text + "\n";
    }
    out += ".SH FILES\n"
           ".TP\n.I /usr/share/games/sneak/data\nthe game's scenes, models and sounds\n"
           ".TP\n.I ~/.local/share/Sneak/Sneak/prefs.json\nthe stored progress and settings\n";
    out += ".SH EXAMPLES\n"
           ".TP\n.B sneak \\-\\-scene 4\nstart in level 4\n"
           ".TP\n.B sneak \\-\\-headless \\-\\-scene 4 \\-\\-autopilot win\nlet the test player win level 4 "
           "without a window\n";
    return out;
}

// Stops at the first argument that is refused, so `error` speaks of the leftmost one. `cl` is
// local, and whatever was stored before a failure is dropped with it.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const CommandLineOption* option = findOption(args[i]);
        if (!option) {
            error = "unknown option " + quoted(args[i]) + " (see --help)";
            return std::nullopt;
        }
        std::string value;
        if (!option->value.empty()) {
            if (i + 1 >= args.size()) {
                error = std::string(option->name) + " needs a value (" + std::string(option->value) + ")";
                return std::nullopt;
            }
            // Steps over the value so that the loop does not read it as an option. It is taken as
            // it stands, even with leading dashes: "--scene --headless" asks for a scene called
            // "--headless".
            value = args[++i];
        }
        if (!option->apply(cl, value, error)) return std::nullopt;
    }
    // Help and version are answered even when other options clash, as in "--help --seed 5". An
    // unknown option or a bad value has already failed in the loop.
    if (cl.help || cl.version) return cl;
    if (!checkCombination(cl, error)) return std::nullopt;
    return cl;
}

long headlessFrames(const CommandLine& cl) {
    // 2.5 seconds give 150 frames; 0.001 seconds give 0.06, which rounds to 0 and is raised to 1.
    // Seconds are looked at first, but checkCombination refuses a run that gives both.
    if (cl.seconds > 0) return std::max(1L, std::lround(cl.seconds * 60.0));
    if (cl.frames > 0) return cl.frames;
    return kDefaultHeadlessFrames;
}

} // namespace sneak
