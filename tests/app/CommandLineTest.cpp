/*
 * Checks the command line from parsing to the engine built from its result. Refused input is kept
 * in tables of RefusedCase rows and run through refusal(), which gives the error text or an empty
 * string. The remaining tests look at the length of a headless run, the help and manual texts, the
 * preference file's path and the switch page. The preference test works in a folder of its own
 * under the temporary directory and removes it before and after.
 */
#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "game/ads/AdManagerState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace sneak;

namespace {

// One table row. The message is searched for a fragment, so the wording around it can change
// without breaking the row.
struct RefusedCase {
    std::vector<std::string> args;
    /// A part of the one-sentence error.
    std::string says;
};

// Runs the two checks in order: checkDesktopCombination() needs a parsed command line, so it is
// called once parsing has succeeded. An empty result means that both accepted the arguments.
std::string refusal(const std::vector<std::string>& args) {
    std::string error;
    auto cl = parseCommandLine(args, error);
    if (cl && !checkDesktopCombination(*cl, error)) return error;
    return cl ? std::string() : error;
}

} // namespace

TEST(CommandLineTest, BadValuesAreRefusedWithTheirLimits) {
    // The limits fit together: at 60 frames a second 1666666 seconds are 99999960 frames, while
    // one second more would be 100000020 and pass the limit of 100000000. The largest seed,
    // 4294967295, is the largest unsigned 32-bit number.
    const RefusedCase cases[] = {
        // A count of frames too large for the run's counter, or a float that overflows it, would cut
        // the run to nothing (1e18 seconds once ran 0 frames).
        {{"--headless", "--seconds", "1e18"}, "at most 1666666"},
        {{"--headless", "--seconds", "1e308"}, "at most 1666666"},
        {{"--headless", "--seconds", "inf"}, "greater than 0 and at most 1666666"},
        {{"--headless", "--seconds", "nan"}, "greater than 0"},
        {{"--headless", "--seconds", "0"}, "greater than 0"},
        {{"--headless", "--seconds", "-3"}, "greater than 0"},
        {{"--headless", "--seconds", "5s"}, "not '5s'"},
        {{"--headless", "--seconds", ""}, "--seconds takes"},
        {{"--frames", "99999999999"}, "from 1 to 100000000, not '99999999999'"},
        {{"--frames", "100000001"}, "from 1 to 100000000"},
        {{"--frames", "0"}, "from 1 to 100000000"},
        {{"--frames", "-5"}, "from 1 to 100000000"},
        {{"--frames", " 5"}, "from 1 to 100000000"},
        {{"--frames", "1e3"}, "from 1 to 100000000"},
        {{"--headless", "--autopilot", "fair", "--seed", "4294967296"}, "from 0 to 4294967295"},
        {{"--headless", "--autopilot", "fair", "--seed", "-1"}, "from 0 to 4294967295"},
        {{"--headless", "--autopilot", "lose"}, "win, fair or idle, not 'lose'"},
        // An empty name once meant "the default" without a word.
        {{"--scene", ""}, "--scene needs a value, not an empty one"},
        {{"--prefs", ""}, "--prefs needs a value"},
        {{"--data", ""}, "--data needs a value"},
        {{"--headless", "--screenshot", ""}, "--screenshot needs a value"},
        {{"--scene"}, "--scene needs a value (NAME)"},
        {{"--sceen", "4"}, "unknown option '--sceen'"},
    };
    for (const RefusedCase& c : cases) {
        // Prints the row's arguments with a failure; the loop's line alone would not tell which
        // row it was.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_NE(refusal(c.args).find(c.says), std::string::npos) << refusal(c.args);
    }
}

TEST(CommandLineTest, CombinationsThatWouldBeIgnoredAreRefused) {
    // The options here are well formed one by one, so it is their combination that gets refused.
    const RefusedCase cases[] = {
        {{"--headless", "--screenshot", "a.png"}, "cannot be used with --headless"},
        {{"--autopilot", "win"}, "--autopilot plays headless only"},
        {{"--seconds", "10"}, "add --headless, or use --frames"},
        {{"--play-on"}, "--play-on runs a headless run"},
        {{"--headless", "--seed", "4"}, "use it with --autopilot fair"},
        {{"--headless", "--autopilot", "win", "--seed", "4"}, "use it with --autopilot fair"},
        {{"--headless", "--seconds", "2", "--frames", "10"}, "give one of them"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_NE(refusal(c.args).find(c.says), std::string::npos) << refusal(c.args);
    }
    // What each of them is for still parses.
    for (const std::vector<std::string>& ok :
         {std::vector<std::string>{"--screenshot", "a.png", "--frames", "30"},
          {"--headless", "--autopilot", "fair", "--seed", "4294967295", "--seconds", "600", "--play-on"},
          {"--headless", "--autopilot", "idle", "--frames", "100000000"},
          {"--scene", "LevelSelect", "--fullscreen", "--debug-draw", "--print-fps"}}) {
        // Some of these lines sit on a limit on purpose: 4294967295 is the highest seed and
        // 100000000 the highest frame count accepted.
        SCOPED_TRACE(::testing::PrintToString(ok));
        EXPECT_EQ(refusal(ok), "");
    }
}

TEST(CommandLineTest, AHeadlessRunsLengthComesFromSecondsFramesOrTheDefault) {
    std::string error;
    // A refused line gives -1, which matches none of the expected lengths and so shows up as a
    // failure.
    auto length = [&](std::vector<std::string> args) {
        auto cl = parseCommandLine(args, error);
        return cl ? headlessFrames(*cl) : -1L;
    };
    EXPECT_EQ(length({"--headless"}), kDefaultHeadlessFrames);
    EXPECT_EQ(length({"--headless", "--frames", "7"}), 7);
    // Seconds are turned into frames at 60 a second: 600 * 60 = 36000.
    EXPECT_EQ(length({"--headless", "--seconds", "600"}), 36000);
    EXPECT_EQ(length({"--headless", "--seconds", "1666666"}), 99999960);
    // Less than a frame is one frame, not the one-minute default.
    EXPECT_EQ(length({"--headless", "--seconds", "0.001"}), 1);
}

TEST(CommandLineTest, HelpAndTheManualPageListEveryOptionOfTheTableWithExitCodesAndDefaults) {
    const std::string help = commandLineHelp();
    const std::string man = commandLineManualPage();
    // Walks the program's own option table, so an option added there is checked without a change
    // here.
    for (const CommandLineOption& o : commandLineOptions()) {
        SCOPED_TRACE(std::string(o.name));
        EXPECT_NE(help.find("  " + std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value))),
                  std::string::npos);
        // The manual page writes a hyphen as \-, so --seed has to be looked for as \-\-seed.
        std::string roffName;
        for (char c : o.name) roffName += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(man.find(".B " + roffName), std::string::npos);
        std::string error;
        // An option that takes a value cannot be parsed alone. The parser is called directly
        // because refusal() also turns down flags such as --play-on when they stand by themselves.
        if (o.value.empty()) {
            EXPECT_TRUE(parseCommandLine({std::string(o.name)}, error).has_value()) << error;
        }
    }
    for (const char* part : {"Exit status:\n  0  ", "\n  1  ", "\n  2  a usage error", "default length: 3600"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_NE(man.find(".SH EXIT STATUS"), std::string::npos);
    // rfind() from position 0 can match at the very start and nowhere else, which makes it a
    // prefix test.
    EXPECT_EQ(man.rfind(".TH SNEAK 6", 0), 0u);
    // No line of the page may start a roff request by accident.
    size_t pos = 0;
    while ((pos = man.find('\n', pos)) != std::string::npos) {
        ++pos;
        // roff takes a line that starts with an apostrophe as a request and drops it from the
        // text. A leading dot is not tested, as the page uses such lines on purpose.
        if (pos < man.size() && man[pos] == '\'') ADD_FAILURE() << man.substr(pos, 40);
    }
    EXPECT_EQ(commandLineVersion().rfind("sneak ", 0), 0u);
    EXPECT_EQ(commandLineVersion().find("unknown"), std::string::npos);
}

TEST(CommandLineTest, APreferenceFileWhoseFolderCannotHoldItIsNamedAtStart) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "sneak-prefs-check";
    // Clears what a run that stopped early may have left, so that "missing" really is missing.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // checks.
    std::ofstream(dir / "plain") << "x";
    EXPECT_EQ(prefsFileProblem((dir / "prefs.json").string()), "");
    // An existing file is accepted whatever it holds; the path is judged here, not the content.
    EXPECT_EQ(prefsFileProblem((dir / "plain").string()), "");
    // The refusals tell apart a parent that is absent, a parent that is a plain file, and a path
    // that is itself a folder, with or without a closing slash.
    EXPECT_NE(prefsFileProblem((dir / "missing" / "prefs.json").string()).find("does not exist"), std::string::npos);
    EXPECT_NE(prefsFileProblem((dir / "plain" / "prefs.json").string()).find("is not a folder"), std::string::npos);
    EXPECT_NE(prefsFileProblem((dir / "folder").string()).find("a folder, not a file"), std::string::npos);
    EXPECT_NE(prefsFileProblem((dir / "folder").string() + "/").find("a folder, not a file"), std::string::npos);
    fs::remove_all(dir);
}

TEST(CommandLineTest, ASwitchPageTheGameWouldNotFetchIsRefusedAtStart) {
    CommandLine cl;
    std::string error;
    // Both addresses use plain http; the refused one names an outside host, the accepted one the
    // local machine.
    cl.switchPage = "http://example.com/switch";
    EXPECT_FALSE(checkCommandLineFiles(cl, error));
    EXPECT_EQ(error.rfind("--switch-page 'http://example.com/switch': ", 0), 0u) << error;
    cl.switchPage = "http://127.0.0.1:8080/switch";
    // Emptied so that a failure of the second check does not print the first one's message.
    error.clear();
    EXPECT_TRUE(checkCommandLineFiles(cl, error)) << error;
}

TEST(CommandLineTest, TheRunsSwitchPageReachesTheGamesAdStateAndNoneLeavesItToTheAdSettings) {
    for (const char* address : {"http://127.0.0.1:8080/switch", ""}) {
        SCOPED_TRACE(address);
        CommandLine cl;
        cl.switchPage = address;
        auto engine = makeGameEngine(cl, true, "");
        const AdManagerState* state = engine->service<AdManagerState>();
        // ASSERT and not EXPECT, because the lines below dereference the pointer.
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->SwitchPageAddress, address);
        // Building the engine stores the address and no more: there is no instance yet, and the
        // ads are not switched off.
        EXPECT_EQ(state->Instance, nullptr);
        EXPECT_FALSE(state->AdsSwitchedOff);
    }
}
