/*
 * Runs a table of level names through the parser: known names give their level, and unknown ones
 * are refused without touching the output. Matching is case-sensitive, so 'Debug' is refused.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace sneak;

TEST(LogLevelTest, EveryNameTestersUseParsesAndOthersAreRefused) {
    struct Case {
        const char* text;
        bool known;
        LogLevel level;
    };
    const Case cases[] = {
        {"debug", true, LogLevel::Debug},  {"info", true, LogLevel::Info},    {"warning", true, LogLevel::Warning},
        {"warn", true, LogLevel::Warning}, {"error", true, LogLevel::Error},  {"off", true, LogLevel::Off},
        {"Debug", false, LogLevel::Off},   {"verbose", false, LogLevel::Off}, {"", false, LogLevel::Off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Refused rows start from Error, so a parser that wrote Off or Debug before failing would
        // be noticed.
        LogLevel level = LogLevel::Error;
        EXPECT_EQ(parseLogLevel(c.text, level), c.known);
        if (c.known)
            EXPECT_EQ(level, c.level);
        else
            EXPECT_EQ(level, LogLevel::Error) << "a refused name leaves the level alone";
    }
}
