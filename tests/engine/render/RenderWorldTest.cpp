/*
 * Loads scenes from JSON text into a headless-style fixture and checks the look the render world
 * holds afterwards. One test follows a good "render" block into the look, then loads a scene
 * without settings over it; the other feeds bad blocks and checks both the error text and that the
 * look stays at its defaults.
 */
#include "engine/render/RenderWorld.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

using testing::SceneFixture;

TEST(RenderWorldTest, TheScenesLookIsReadAndTheNextSceneStartsFromTheDefaults) {
    SceneFixture f;
    RenderWorld& world = *f.engine().service<RenderWorld>();
    // Three-number colours come out with alpha 1, and the key "ambient" fills ambientSky.
    ASSERT_TRUE(f.loadJson(R"({"settings": {"render": {"ambient": [0.1, 0.2, 0.3], "fogColor": [1, 0, 0],
                                "fogStart": 5, "fogEnd": 15, "fog": false, "shadowDistance": 12}}, "objects": []})"));
    const SceneLook& look = world.look();
    EXPECT_EQ(look.ambientSky, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(look.fogColor, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(look.fogStart, 5.0f);
    EXPECT_FLOAT_EQ(look.fogEnd, 15.0f);
    EXPECT_FALSE(look.fog);
    EXPECT_FLOAT_EQ(look.shadowDistance, 12.0f);

    // Same engine, no settings block: values left over from the first scene, such as fogStart 5 or
    // fog off, would fail here.
    ASSERT_TRUE(f.loadJson(R"({"objects": []})"));
    EXPECT_FLOAT_EQ(world.look().fogStart, SceneLook{}.fogStart);
    EXPECT_TRUE(world.look().fog);
}

TEST(RenderWorldTest, ABadLookFailsTheLoadNamingTheSceneAndKey) {
    struct Case {
        const char* block;
        const char* message;
    } cases[] = {
        {R"({"fogStart": "far"})", "Looks: settings 'render', field 'fogStart': expected a number, got a string"},
        {R"({"fogStart": -1})", "Looks: settings 'render', field 'fogStart': must be 0 or more (got -1)"},
        {R"({"ambient": [1, 2]})", "Looks: settings 'render', field 'ambient': expected"},
        {R"({"ambient": [1, -2, 0]})",
         "Looks: settings 'render', field 'ambientSky': colour components must be 0 or more"},
        {R"({"fogStart": 50, "fogEnd": 10})",
         "Looks: settings 'render', field 'fogEnd': must be greater than fogStart"},
        {R"({"shadows": true})", "Looks: settings 'render', field 'shadows': unknown setting of render"},
        {R"([1, 2])", "Looks: settings 'render': must be an object of settings"},
    };
    // A fresh fixture per row keeps one refused load from colouring the next.
    for (const Case& c : cases) {
        SceneFixture f;
        std::string scene = std::string(R"({"settings": {"render": )") + c.block + R"(}, "objects": []})";
        LoadResult r = f.engine().loadSceneFromJson(scene, "Looks");
        ASSERT_FALSE(r.ok()) << c.block;
        // rfind from position 0 matches only at the start, so a row may give just the beginning of
        // its message, as the two-number ambient does.
        EXPECT_EQ(r.message().rfind(c.message, 0), 0u) << r.message();
        EXPECT_FLOAT_EQ(f.engine().service<RenderWorld>()->look().fogEnd, SceneLook{}.fogEnd);
    }
}

} // namespace
} // namespace sneak
