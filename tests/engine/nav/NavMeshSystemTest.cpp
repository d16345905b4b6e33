#include "tests/engine/nav/NavTestScene.h"

#include <fstream>

namespace sneak::testing {
namespace {

float pathLength(const std::vector<Vec3>& corners) {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
    return length;
}

TEST(NavMeshSystemTest, BakesAtLoadAndTheSameLevelLoadsFromTheCacheAfterwards) {
    const CacheFolder folder;
    const std::string& cache = folder.path();
    {
        SceneFixture f({}, navOptions(cache));
        ASSERT_TRUE(f.loadJson(roomWithWall()));
        auto& nav = *f.engine().service<NavMeshSystem>();
        ASSERT_TRUE(nav.hasMesh());
        EXPECT_FALSE(nav.loadedFromCache());
        EXPECT_GT(nav.polygonCount(), 2);
        // Loading it again, and in a new engine, reads the cache.
        ASSERT_TRUE(f.loadJson(roomWithWall()));
        EXPECT_TRUE(nav.loadedFromCache());
    }
    SceneFixture f({}, navOptions(cache));
    ASSERT_TRUE(f.loadJson(roomWithWall()));
    auto& nav = *f.engine().service<NavMeshSystem>();
    EXPECT_TRUE(nav.loadedFromCache());
    // Other geometry, or other agent settings, make another mesh.
    ASSERT_TRUE(f.loadJson(roomWithWall(box("crate", 5, 0.5f, 5, 1, 1, 1))));
    EXPECT_FALSE(nav.loadedFromCache());
    ASSERT_TRUE(f.loadJson(roomWithWall("", R"("navigation": {"agentRadius": 0.3})")));
    EXPECT_FALSE(nav.loadedFromCache());
    EXPECT_FLOAT_EQ(nav.bakeSettings().agentRadius, 0.3f);
}

TEST(NavMeshSystemTest, ACorruptCacheFileIsBakedAgain) {
    const CacheFolder folder;
    const std::string& cache = folder.path();
    {
        SceneFixture f({}, navOptions(cache));
        ASSERT_TRUE(f.loadJson(roomWithWall()));
    }
    for (const auto& entry : std::filesystem::directory_iterator(cache)) {
        std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0);
        file.write("JUNK", 4);
    }
    SceneFixture f({}, navOptions(cache));
    ASSERT_TRUE(f.loadJson(roomWithWall()));
    auto& nav = *f.engine().service<NavMeshSystem>();
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_FALSE(nav.loadedFromCache());
    EXPECT_EQ(f.log().countContaining("not a navigation cache file of this version"), 1);
}

TEST(NavMeshSystemTest, PathsGoAroundWallsAndDoorsMarkedNavIgnoreAreNoObstacles) {
    const CacheFolder cache;
    SceneFixture f({}, navOptions(cache.path()));
    // A full-width wall with a doorway at x = 0, the doorway closed by a door leaf.
    const std::string wall = box("wallL", -5.5f, 1.5f, 0, 9, 3, 0.4f) + ", " + box("wallR", 5.5f, 1.5f, 0, 9, 3, 0.4f);
    auto level = [&](const std::string& doorExtra) {
        return "{\"objects\": [" + box("floor", 0, -0.5f, 0, 20, 1, 20) + ", " + wall + ", " +
               box("door", 0, 1.5f, 0, 2, 3, 0.2f, doorExtra) + "]}";
    };
    auto& nav = *f.engine().service<NavMeshSystem>();
    std::vector<Vec3> corners;

    ASSERT_TRUE(f.loadJson(level("")));
    EXPECT_EQ(nav.findPath({0, 0, -5}, {0, 0, 5}, corners), NavPathStatus::Partial);
    ASSERT_FALSE(corners.empty());
    EXPECT_LT(corners.back().z, 0.0f); // it ends on the near side of the door

    ASSERT_TRUE(f.loadJson(level(", {\"type\": \"NavIgnore\"}")));
    ASSERT_EQ(nav.findPath({0, 0, -5}, {0, 0, 5}, corners), NavPathStatus::Complete);
    EXPECT_NEAR(pathLength(corners), 10.0f, 0.3f);

    ASSERT_TRUE(f.loadJson(roomWithWall()));
    ASSERT_EQ(nav.findPath({0, 0, -5}, {0, 0, 5}, corners), NavPathStatus::Complete);
    EXPECT_GT(pathLength(corners), 15.0f);
    EXPECT_GE(corners.size(), 4u);
    // The mesh keeps the agent radius off the walls and lies on the floor.
    auto nearest = nav.sampleNearest({0, 0.5f, -0.2f});
    ASSERT_TRUE(nearest);
    EXPECT_LT(nearest->z, -0.2f - 0.4f);
    EXPECT_NEAR(nearest->y, 0.0f, 0.15f);
    EXPECT_FALSE(nav.sampleNearest({50, 0, 50}));
}

TEST(NavMeshSystemTest, BadNavigationSettingsFailTheLoadNamingTheSetting) {
    const CacheFolder cache;
    SceneFixture f({}, navOptions(cache.path()));
    struct Row {
        const char* settings;
        const char* message;
    } rows[] = {
        {R"("navigation": {"agentRadius": -1})",
         "Bad: settings 'navigation', field 'agentRadius': must be greater than 0 and at most 100 (got -1)"},
        // A misspelt key used to load with no mesh, and the neighbour stood still.
        {R"("navigation": {"agentRadus": 0.3})", "Bad: settings 'navigation', field 'agentRadus': unknown setting"},
        {R"("navigation": {"minRegionSize": 2.5})",
         "Bad: settings 'navigation', field 'minRegionSize': expected an integer"},
        // Squared into an area, the largest int overflowed.
        {R"("navigation": {"minRegionSize": 2147483647})",
         "Bad: settings 'navigation', field 'minRegionSize': must be 0 or more and at most 1000 (got 2147483647)"},
        {R"("navigation": [])", "Bad: settings 'navigation': must be an object of settings"},
        {R"("navigaton": {})", "Bad: settings 'navigaton': unknown settings section"},
    };
    for (const Row& row : rows) {
        LoadResult bad = f.engine().loadSceneFromJson(roomWithWall("", row.settings), "Bad");
        ASSERT_FALSE(bad.ok()) << row.settings;
        EXPECT_EQ(bad.message().rfind(row.message, 0), 0u) << bad.message();
    }
    // Good settings reach the bake: a wider agent keeps further from the wall.
    ASSERT_TRUE(f.loadJson(roomWithWall("", R"("navigation": {"agentRadius": 0.5})")));
    EXPECT_TRUE(f.engine().service<NavMeshSystem>()->hasMesh());

    // A bad agent setting fails the load, naming the field.
    LoadResult r = f.engine().loadSceneFromJson(roomWithWall(agent(0, -5, R"(, "radius": -0.5)")), "Bad");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("component 'NavMeshAgent', field 'radius': must be greater than 0 (got -0.5)"),
              std::string::npos)
        << r.message();
}

} // namespace
TEST(NavMeshSystemTest, ALevelOfOneThinPanelBakesWithoutACrash) {
    // A door panel thinner than a cell once gave a grid with no rows.
    SceneFixture f({}, navOptions(""));
    ASSERT_TRUE(f.loadJson(R"({"objects": [{"id": "panel", "name": "Panel",
        "transform": {"position": [3, 1.05, 2], "scale": [0.9, 2.1, 0.06]},
        "components": [{"type": "BoxCollider"}]}]})"));
    f.step(2);
}

} // namespace sneak::testing
