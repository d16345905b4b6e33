// What the lit shaders make of light: shadow edges, lamps, highlights, fire and contact shadows.

#include "tests/engine/render/GlWindowTest.h"

#include "engine/render/ParticleEmitter.h"

#include <algorithm>

namespace sneak::testing {
namespace {

class LightingTest : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        m_renderer = &renderer();
    }
    /// A few frames (the shadow cache settles), then the picture, RGBA rows top first.
    std::vector<unsigned char> draw() {
        for (int i = 0; i < 2; ++i) {
            engine().step(1.0f / 60.0f);
            m_renderer->render(engine(), {kWidth, kHeight});
        }
        return stepAndRead(*m_renderer);
    }
    static int red(const std::vector<unsigned char>& p, int x, int y) { return pixelAt(p, x, y)[0]; }

    Renderer* m_renderer = nullptr;
};

TEST_F(LightingTest, TheSunsShadowEdgeIsARampNotAStep) {
    // Looking straight down on a grey floor; a long wall's shadow crosses the picture's rows.
    camera({0, 8, 0}, {90, 0, 0});
    light(LightKind::Directional, {}, {45, 0, 0}, 1.0f);
    box("Floor", {0, -0.05f, 0}, {30, 0.1f, 30}, {0.6f, 0.6f, 0.6f, 1});
    box("Wall", {0, 1.0f, 0.0f}, {30, 2.0f, 0.2f}, {0.6f, 0.6f, 0.6f, 1});
    std::vector<unsigned char> p = draw();
    // Down the middle column: the darkest and brightest floor values, and how many pixels lie
    // well between them (the edge's ramp).
    int lo = 255, hi = 0;
    std::vector<int> column;
    for (int y = 0; y < kHeight; ++y) column.push_back(red(p, kWidth / 2, y));
    for (int v : column) lo = std::min(lo, v), hi = std::max(hi, v);
    ASSERT_GT(hi - lo, 60) << "no shadow on the floor";
    const int between = static_cast<int>(std::count_if(
        column.begin(), column.end(), [&](int v) { return v > lo + (hi - lo) / 5 && v < hi - (hi - lo) / 5; }));
    EXPECT_GE(between, 4) << "a shadow edge of " << between << " intermediate pixels";
    // The ramp is one edge, not noise: the column goes from dark to light once.
    int flips = 0;
    for (size_t y = 1; y < column.size(); ++y) {
        const bool was = column[y - 1] > (lo + hi) / 2, is = column[y] > (lo + hi) / 2;
        flips += was != is;
    }
    EXPECT_LE(flips, 2);
}

TEST_F(LightingTest, ALampNextToAWhiteWallLeavesItBelowWhiteAndADarkCabinetStillShows) {
    camera({0, 1.5f, -3}, {0, 0, 0});
    light(LightKind::Directional, {}, {50, 0, 0}, 1.0f).settings.castShadows = false;
    box("Wall", {0, 1.5f, 1}, {8, 3, 0.2f}, {0.95f, 0.95f, 0.95f, 1});
    Light& lamp = light(LightKind::Point, {0, 1.5f, 0.5f}, {}, 2.0f);
    lamp.settings.range = 6.0f;
    box("Cabinet", {-2.5f, 1.0f, 0.5f}, {0.8f, 2.0f, 0.6f}, {0.03f, 0.025f, 0.02f, 1});
    std::vector<unsigned char> p = draw();
    int brightest = 0;
    for (size_t i = 0; i + 3 < p.size(); i += 4) brightest = std::max<int>(brightest, p[i]);
    EXPECT_GT(brightest, 200) << "the lamp lights the wall";
    EXPECT_LT(brightest, 250) << "the lamp-lit wall blows out to white";
    // The cabinet's face, left of the middle: dark, but not black.
    EXPECT_GT(red(p, 50, kHeight / 2), 12);
}

TEST_F(LightingTest, AHuntedThingGlowsWithinItsRangeAndNotBeyond) {
    Camera& eye = camera({0, 0.5f, -2}, {0, 0, 0});
    light(LightKind::Directional, {}, {50, 20, 0}, 0.8f).settings.castShadows = false;
    box("Plain", {-0.4f, 0.5f, 0}, {0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.4f, 1});
    box("Hunted", {0.4f, 0.5f, 0}, {0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.4f, 1}).settings.highlightRange = 3.0f;
    struct Case {
        float distance;
        bool glows;
    };
    for (Case c : {Case{2.0f, true}, Case{4.5f, false}}) {
        eye.transform().setPosition({0, 0.5f, -c.distance});
        std::vector<unsigned char> p = draw();
        // Each box's face, a little off its centre towards the middle of the picture.
        const int offset = static_cast<int>(0.4f / c.distance * kHeight * 0.8f);
        const int plain = red(p, kWidth / 2 - offset, kHeight / 2), hunted = red(p, kWidth / 2 + offset, kHeight / 2);
        if (c.glows)
            EXPECT_GT(hunted, plain + 25) << "at " << c.distance << " m";
        else
            EXPECT_NEAR(hunted, plain, 2) << "at " << c.distance << " m";
    }
}

TEST_F(LightingTest, FireParticlesRiseAndMoveFromFrameToFrame) {
    camera({0, 1.5f, -4}, {0, 0, 0});
    box("Backdrop", {0, 1.5f, 2}, {8, 4, 0.2f}, {0.1f, 0.1f, 0.12f, 1});
    GameObject& fire = scene().createObject("Flames");
    fire.transform().setPosition({0, 0.5f, 0});
    ParticleEmitter& flames = fire.addComponent<ParticleEmitter>();
    flames.settings.count = 60;
    flames.settings.rise = 1.5f;
    const std::vector<unsigned char> before = draw();
    std::vector<unsigned char> after;
    for (int i = 0; i < 3; ++i) after = draw();
    auto bright = [](const std::vector<unsigned char>& p) {
        int n = 0;
        for (size_t i = 0; i + 3 < p.size(); i += 4) n += p[i] > 120;
        return n;
    };
    EXPECT_GT(bright(before), 300) << "the flames show";
    int changed = 0;
    for (size_t i = 0; i + 3 < before.size(); i += 4) changed += std::abs(before[i] - after[i]) > 16;
    EXPECT_GT(changed, 200) << "the flames stand still";
    // From their base a metre below the eye they rise past its height.
    int highest = kHeight;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (red(after, x, y) > 120) highest = std::min(highest, y);
    EXPECT_LT(highest, kHeight / 2) << "the flames do not rise to the camera's height";
}

TEST_F(LightingTest, FurnitureDarkensTheFloorAtItsFootAndNothingFarFromIt) {
    // A wardrobe (a model standing on its origin) on a lit floor, seen from above at a slant.
    camera({0, 4, -4}, {45, 0, 0});
    light(LightKind::Directional, {}, {90, 0, 0}, 0.6f).settings.castShadows = false;
    box("Floor", {0, -0.05f, 0}, {20, 0.1f, 20}, {0.7f, 0.7f, 0.7f, 1});
    GameObject& piece = scene().createObject("Wardrobe");
    MeshRenderer& r = piece.addComponent<MeshRenderer>();
    r.settings.model = "wardrobe";
    r.settings.size = {0.6f, 0.846f, 0.909f};
    std::vector<unsigned char> p = draw();
    // Down the middle column: past the dark wardrobe, the first floor pixels lie at its foot;
    // the floor well away from it, in the picture's bottom corners.
    int y = kHeight / 3;
    while (y < kHeight - 1 && red(p, kWidth / 2, y) < 40) ++y;
    ASSERT_LT(y, kHeight - 20) << "no wardrobe in the middle of the picture";
    const int foot = red(p, kWidth / 2, y + 1);
    const int open = red(p, kWidth - 10, kHeight - 10);
    EXPECT_LT(foot, open - 25) << "no footprint by the wardrobe's foot";
    EXPECT_NEAR(red(p, 10, kHeight - 10), open, 2) << "the footprint reaches across the floor";
}

} // namespace
} // namespace sneak::testing
