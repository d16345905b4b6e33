// Outside text on its way to the console: nothing in it may move the cursor, recolour, start a
// line of its own, or turn the text around for a reader.

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace sneak {
namespace {

TEST(LogEscapeTest, ControlsSeparatorsAndDirectionMarksAreWrittenAsEscapes) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // Literals are split where the next letter is a hex digit: "\x07c" would be read as one longer
    // escape. The NUL case passes its length, 6, because a plain C string would end at the NUL.
    const Case cases[] = {
        {"plain text and printable UTF-8 stay", "Level 3 — Größe 日本", "Level 3 — Größe 日本"},
        {"backslashes stay", "a\\nb", "a\\nb"},
        {"line breaks and tabs", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"an ANSI colour and a cursor move", "\x1b[31mred\x1b[2J", "\\x1b[31mred\\x1b[2J"},
        {"NUL, BEL and DEL",
         std::string("a\0b\x07"
                     "c\x7f",
                     6),
         "a\\x00b\\x07c\\x7f"},
        {"C1 controls: NEL and CSI",
         "a\xc2\x85"
         "b\xc2\x9b"
         "2J",
         "a\\u0085b\\u009b2J"},
        {"line and paragraph separators",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9",
         "a\\u2028b\\u2029"},
        {"a right-to-left override",
         "file\xe2\x80\xae"
         "txt.exe",
         "file\\u202etxt.exe"},
        {"isolates and marks", "\xe2\x81\xa6x\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c", "\\u2066x\\u2069\\u200f\\u061c"},
        {"a raw C1 byte that is not UTF-8",
         "a\x9b"
         "2J",
         "a\\x9b2J"},
        {"an overlong form of ESC", "\xc0\x9b", "\\xc0\\x9b"},
        {"a sequence cut at the end", "ok\xe2\x80", "ok\\xe2\\x80"},
        {"an encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapeForLog(c.in), c.out);
        // Holds because escapes are plain ASCII and a backslash is not doubled. The price is that
        // a typed backslash-n and a real line break look alike in the log.
        EXPECT_EQ(escapeForLog(c.out), c.out) << "escaping twice changes nothing";
    }
}

TEST(LogEscapeTest, EveryLineIsEscapedOnItsWayToTheLog) {
    LogCapture log;
    logInfo("page: {}", "off\n[error] forged\x1b[0m\xe2\x80\xae");
    // Must stop the test on failure, since the next line indexes the first entry. A count of 2
    // would mean the break inside the argument started a line of its own.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "page: off\\n[error] forged\\x1b[0m\\u202e");
}

} // namespace
} // namespace sneak
