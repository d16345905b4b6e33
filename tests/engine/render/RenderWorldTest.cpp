#include "engine/render/RenderWorld.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

using testing::SceneFixture;

TEST(RenderWorldTest, TheScenesLookIsReadAndTheNextSceneStartsFromTheDefaults) {
    SceneFixture f;
    RenderWorld& world = *f.engine().service<RenderWorld>();
    ASSERT_TRUE(f.loadJson(R"({"settings": {"render": {"ambient": [0.1, 0.2, 0.3], "fogColor": [1, 0, 0],
                                "fogStart": 5, "fogEnd": 15, "fog": false, "shadowDistance": 12}}, "objects": []})"));
    const SceneLook& look = world.look();
    EXPECT_EQ(look.ambientSky, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(look.fogColor, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(look.fogStart, 5.0f);
    EXPECT_FLOAT_EQ(look.fogEnd, 15.0f);
    EXPECT_FALSE(look.fog);
    EXPECT_FLOAT_EQ(look.shadowDistance, 12.0f);

    ASSERT_TRUE(f.loadJson(R"({"objects": []})"));
    EXPECT_FLOAT_EQ(world.look().fogStart, SceneLook{}.fogStart);
    EXPECT_TRUE(world.look().fog);
}

TEST(RenderWorldTest, ABadLookIsLoggedNamingTheSceneAndKeyAndTheDefaultsStay) {
    struct Case {
        const char* block;
        const char* line;
    } cases[] = {
        {R"({"fogStart": "far"})", "Scene 'Looks': settings.render.fogStart: expected a number of 0 or more"},
        {R"({"ambient": [1, 2]})", "Scene 'Looks': settings.render.ambient: expected a colour [r, g, b] with components of 0 or more"},
        {R"({"fogStart": 50, "fogEnd": 10})", "Scene 'Looks': settings.render.fogEnd: must be greater than fogStart"},
        {R"({"shadows": true})", "Scene 'Looks': settings.render.shadows: unknown look setting"},
        {R"([1, 2])", "Scene 'Looks': settings.render: must be an object of look settings"},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        std::string scene = std::string(R"({"settings": {"render": )") + c.block + R"(}, "objects": []})";
        f.engine().loadSceneFromJson(scene, "Looks");
        EXPECT_EQ(f.log().count(LogLevel::Error, c.line), 1) << c.block;
        EXPECT_FLOAT_EQ(f.engine().service<RenderWorld>()->look().fogEnd, SceneLook{}.fogEnd);
    }
}

} // namespace
} // namespace sneak
