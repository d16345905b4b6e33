// --camera: the screenshot camera's pose, its limits and its need of --screenshot.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

// Clears the error first, so one string can serve several calls without an earlier message showing
// up in a later failure.
std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error) {
    error.clear();
    return parseCommandLine(args, error);
}

TEST(CameraOptionTest, ReadsFiveNumbersInOrder) {
    std::string error;
    auto cl = parse({"--screenshot", "a.png", "--camera", "1.5,-2,3e1,-90,12.5"}, error);
    ASSERT_TRUE(cl) << error;
    ASSERT_TRUE(cl->camera);
    // Exact comparison works because all five values have an exact float form; 3e1 covers exponent
    // notation.
    EXPECT_EQ(*cl->camera, (std::array<float, 5>{1.5f, -2.0f, 30.0f, -90.0f, 12.5f}));
    auto none = parse({"--screenshot", "a.png"}, error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->camera);
}

TEST(CameraOptionTest, RefusesMalformedAndOutOfRangePoses) {
    // The rows cover a wrong count, empty fields, trailing text, values that are not finite, and
    // numbers just past a limit.
    const char* bad[] = {
        "",
        "1,2,3,4",
        "1,2,3,4,5,6",
        "1,2,3,4,5,",
        ",1,2,3,4",
        "1,,3,4,5",
        "1,2,x,4,5",
        "1,2,3,4,5m",
        "nan,0,0,0,0",
        "inf,0,0,0,0",
        "10001,0,0,0,0",
        "0,-10001,0,0,0",
        "0,0,0,361,0",
        "0,0,0,-361,0",
        "0,0,0,0,90.5",
        "0,0,0,0,-91",
    };
    for (const char* pose : bad) {
        std::string error;
        EXPECT_FALSE(parse({"--screenshot", "a.png", "--camera", pose}, error)) << pose;
        EXPECT_NE(error.find("--camera takes"), std::string::npos) << pose << ": " << error;
    }
    std::string error;
    // The limits themselves are allowed: between them the two poses touch 10000 and -10000 for a
    // position, 360 and -360 for yaw, 90 and -90 for pitch.
    EXPECT_TRUE(parse({"--screenshot", "a.png", "--camera", "10000,-10000,0,-360,90"}, error)) << error;
    EXPECT_TRUE(parse({"--screenshot", "a.png", "--camera", "0,0,0,360,-90"}, error)) << error;
}

TEST(CameraOptionTest, NeedsAScreenshotAndAValue) {
    std::string error;
    // The pose is well formed, so the refusal has to come from the absent --screenshot.
    EXPECT_FALSE(parse({"--camera", "0,1.6,0,0,0"}, error));
    EXPECT_EQ(error, "--camera places the screenshot's camera: use it with --screenshot");
    EXPECT_FALSE(parse({"--screenshot", "a.png", "--camera"}, error));
    EXPECT_EQ(error, "--camera needs a value (X,Y,Z,YAW,PITCH)");
}

} // namespace
} // namespace sneak
