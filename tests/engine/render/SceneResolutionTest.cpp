/*
 * Runs one table of screens, render scales and pixel caps through sceneResolution and checks the
 * width, height and reduced flag that come back.
 */
#include "engine/render/SceneResolution.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

TEST(SceneResolutionTest, TheRenderScaleAndThePixelCapPickTheViewsSize) {
    struct Row {
        const char* what;
        Vec2 screen;
        float renderScale;
        int maxPixels;
        int width, height;
        bool reduced;
    };
    // The cap limits the area, so both sides shrink by the square root of the ratio. For the
    // phone, 1440000 / (2402 * 1082) = 0.554, whose root 0.744 gives 1788 by 805. A cap of 0 sets
    // no limit.
    const Row rows[] = {
        {"full scale, no cap: the screen itself", {1280, 720}, 1.0f, 0, 1280, 720, false},
        {"a software renderer's scale", {1280, 720}, 0.7f, 0, 896, 504, true},
        {"under the cap: untouched", {1280, 720}, 1.0f, 1600 * 900, 1280, 720, false},
        {"a phone at 2.625 pixels a point", {2402, 1082}, 1.0f, 1600 * 900, 1788, 805, true},
        {"the cap and a lower scale: the lower one holds", {2402, 1082}, 0.5f, 1600 * 900, 1201, 541, true},
        {"a tiny cap stops at a quarter of each side", {2000, 1000}, 1.0f, 100, 500, 250, true},
        {"an empty screen is one pixel", {0, 0}, 1.0f, 1600 * 900, 1, 1, false},
    };
    for (const Row& r : rows) {
        SceneResolution s = sceneResolution(r.screen, r.renderScale, r.maxPixels);
        EXPECT_EQ(s.width, r.width) << r.what;
        EXPECT_EQ(s.height, r.height) << r.what;
        EXPECT_EQ(s.reduced, r.reduced) << r.what;
    }
}

} // namespace
} // namespace sneak
