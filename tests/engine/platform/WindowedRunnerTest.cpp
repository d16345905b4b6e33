// Runs under a real X server (xvfb-run, see CMakeLists.txt): the window build end to end.

#include "engine/core/Engine.h"
#include "engine/platform/WindowedRunner.h"
#include "engine/setup/StandardServices.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace sneak {
namespace {

std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("sneak-window-test-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

std::unique_ptr<Engine> makeTestEngine(const std::string& prefsPath) {
    EngineConfig config;
    config.dataDirectory = SNEAK_PLATFORM_TEST_DATA;
    auto engine = std::make_unique<Engine>(config);
    ServiceOptions options;
    options.prefsPath = prefsPath;
    installStandardServices(*engine, options);
    return engine;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Picture loadPng(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
    }
    return p;
}

TEST(WindowedRunnerTest, ScreenshotIsTheWindowSizeAndShowsTheBrightBoxInTheRightHalf) {
    WindowedOptions options;
    options.scene = "RenderCheck";
    options.frames = 3;
    options.screenshot = tempPath("shot.png");
    options.prefsPath = tempPath("prefs.json");
    ASSERT_EQ(runWindowedGame(options, makeTestEngine), 0);

    Picture pic = loadPng(options.screenshot);
    ASSERT_EQ(pic.width, 1280);
    ASSERT_EQ(pic.height, 720);

    // Not one flat colour: the luminance varies across the picture.
    double sum = 0, sumSq = 0;
    int brightLeft = 0, brightRight = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const unsigned char* p = pic.at(x, y);
            double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += l;
            sumSq += l * l;
            // The HUD panel's white text is bright too: look below it.
            if (y > 120 && p[0] > 235 && p[1] > 235 && p[2] > 235) (x < pic.width / 2 ? brightLeft : brightRight)++;
        }
    double n = static_cast<double>(pic.width) * pic.height;
    double stddev = std::sqrt(sumSq / n - (sum / n) * (sum / n));
    EXPECT_GT(stddev, 10.0);
    // The glowing white box stands at +x, which is the right of the view.
    EXPECT_GT(brightRight, 2000);
    EXPECT_LT(brightLeft, brightRight / 20);

    // The HUD label draws light text on its dark panel (top left, 20..540 × 20..84 px).
    int light = 0, dark = 0;
    for (int y = 24; y < 80; ++y)
        for (int x = 24; x < 536; ++x) {
            const unsigned char* p = pic.at(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++light;
            if (p[0] < 40 && p[1] < 40 && p[2] < 40) ++dark;
        }
    EXPECT_GT(light, 300);
    EXPECT_GT(dark, 5000);

    // SNEAK_KEEP_SCREENSHOT=FILE keeps the picture for a person to look at.
    if (const char* keep = std::getenv("SNEAK_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(options.screenshot, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(options.screenshot);
    std::filesystem::remove(options.prefsPath);
}

TEST(WindowedRunnerTest, StartSceneThatDoesNotLoadEndsWithCodeTwo) {
    WindowedOptions options;
    options.scene = "NoSuchScene";
    options.frames = 1;
    options.prefsPath = tempPath("prefs-missing.json");
    EXPECT_EQ(runWindowedGame(options, makeTestEngine), 2);
    std::filesystem::remove(options.prefsPath);
}

} // namespace
} // namespace sneak
