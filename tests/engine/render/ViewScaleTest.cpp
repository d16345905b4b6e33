/*
 * Checks how large a ball of a given radius looks on screen, in pixels, for a perspective and an
 * orthographic projection. The results are held against kMinRadiusPixels, the limit below which a
 * thing counts as too small to see.
 */
#include "engine/render/ViewScale.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

namespace sneak {
namespace {

TEST(ViewScaleTest, WhatShowsUnderAPixelIsTooSmallToSee) {
    // The player's view at 0.65 of 720 px: 468 px high, 65° from top to bottom.
    const ViewScale view = ViewScale::of(glm::perspective(glm::radians(65.0f), 16.0f / 9.0f, 0.05f, 200.0f), 468.0f);
    EXPECT_TRUE(view.perspective);
    struct Case {
        const char* what;
        float radius, distance;
        bool tooSmall;
    };
    // Distance counts to the near side of the ball, as the last check shows: 367 / (11 - 1) =
    // 36.7. The banknote is thus 367 * 0.08 / 24.92 = 1.2 px across the garden but 0.24 px down
    // the road. The cup's radius exceeds its distance, and it must still count as large.
    const Case cases[] = {
        {"a banknote across the room", 0.08f, 5.0f, false}, {"a banknote across the garden", 0.08f, 25.0f, false},
        {"a banknote down the road", 0.08f, 120.0f, true},  {"a sofa down the road", 1.2f, 120.0f, false},
        {"a cup held to the eye", 0.05f, 0.03f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.radiusInPixels(c.radius, c.distance) < ViewScale::kMinRadiusPixels, c.tooSmall) << c.what;
    // About 367 px per metre at a metre: tan(32.5°) = 0.637, 234 / 0.637.
    EXPECT_NEAR(view.radiusInPixels(1.0f, 11.0f), 36.7f, 0.2f);
}

TEST(ViewScaleTest, AnOrthographicViewScalesTheSameAtEveryDistance) {
    // The minimap: 24 m across 358 px.
    const ViewScale map = ViewScale::of(glm::ortho(-12.0f, 12.0f, -12.0f, 12.0f, 27.6f, 40.0f), 358.0f);
    EXPECT_FALSE(map.perspective);
    EXPECT_NEAR(map.radiusInPixels(1.0f, 30.0f), 358.0f / 24.0f, 0.01f);
    EXPECT_FLOAT_EQ(map.radiusInPixels(0.5f, 30.0f), map.radiusInPixels(0.5f, 1000.0f));
    // At 14.9 px per metre these come to 0.75 px and 4.5 px, one on each side of the limit.
    EXPECT_LT(map.radiusInPixels(0.05f, 30.0f), ViewScale::kMinRadiusPixels);
    EXPECT_GT(map.radiusInPixels(0.3f, 30.0f), ViewScale::kMinRadiusPixels);
}

} // namespace
} // namespace sneak
