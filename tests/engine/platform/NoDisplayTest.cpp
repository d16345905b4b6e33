/*
 * Checks that runWindowedGame, when no display can be found, returns 2 and prints one line to
 * stderr without calling the function that makes the engine.
 */
#include "engine/core/Engine.h"
#include "engine/platform/WindowedRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace sneak {
namespace {

// Clears a variable for the test's length and puts it back after.
class ScopedUnsetEnv {
public:
    explicit ScopedUnsetEnv(const char* name) : m_name(name) {
        // The value is copied before unsetenv, which may invalidate the pointer from getenv. A
        // variable that was not set leaves m_old empty and stays unset afterwards.
        if (const char* v = std::getenv(name)) m_old = v;
        unsetenv(name);
    }
    ~ScopedUnsetEnv() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(WindowedRunnerTest, NoDisplayPrintsOneLineAndEndsWithCodeTwo) {
    ScopedUnsetEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    bool engineMade = false;
    testing::internal::CaptureStderr();
    int code = runWindowedGame({}, [&](const std::string&) {
        engineMade = true;
        return std::make_unique<Engine>();
    });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err, "no display: use --headless or run under xvfb-run\n");
    EXPECT_FALSE(engineMade);
}

} // namespace
} // namespace sneak
