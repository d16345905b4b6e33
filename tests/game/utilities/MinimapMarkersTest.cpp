// The minimap's marks: where the player, the neighbour and the task objects are on the map, the
// facing lines, marks out of view or of gone objects hidden, and a map that keeps its extent.

#include "engine/core/Camera.h"
#include "engine/ui/RectLayout.h"
#include "game/register.h"
#include "game/utilities/MinimapMarkers.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {
/// A map camera 30 m above the player seeing 24 m across, onto a 200 px picture: 8.33 px a metre.
struct MinimapMarkersTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    void SetUp() override { load(R"({"type": "RectLayout", "size": [200, 200]})"); }
    /// The scene with the map's picture laid out by `pictureLayout` inside a 212 px box.
    void load(const std::string& pictureLayout) {
        ASSERT_TRUE(fx.loadJson(R"({"objects": [
          {"id": "player", "name": "Player", "tag": "Player", "transform": {"position": [0, 1, 0]}},
          {"id": "him", "name": "Him", "tag": "Neighbor", "transform": {"position": [6, 0, 3], "rotation": [0, 90, 0]}},
          {"id": "can", "name": "Gas_Can", "transform": {"position": [-3, 0, -6]}},
          {"id": "cam", "name": "MinimapCamera", "transform": {"rotation": [90, 0, 0]},
           "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 12, "nearClip": 1, "farClip": 60, "targetTexture": "Minimap"},
                          {"type": "MinimapCamerafollow", "Target": "#player", "Height": 30}]},
          {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
           {"name": "Box", "components": [{"type": "RectLayout", "size": [212, 212]}], "children": [
            {"name": "Picture", "components": [)" +
                                pictureLayout + R"(,
              {"type": "MinimapMarkers", "MapCamera": {"ref": "#cam", "component": "Camera"}, "PlayerMark": "#you",
               "NeighbourMark": "#mark", "TaskNames": ["Gas_Can", "Wires"], "TaskMarks": ["#canMark", "#wiresMark"],
               "FacingSpacing": 5}],
             "children": [
               {"id": "canMark", "name": "CanMark", "components": [{"type": "RectLayout", "size": [8, 8]}]},
               {"id": "wiresMark", "name": "WiresMark", "components": [{"type": "RectLayout", "size": [8, 8]}]},
               {"id": "you", "name": "You", "components": [{"type": "RectLayout", "size": [9, 9]}],
                "children": [{"name": "D1", "components": [{"type": "RectLayout"}]}, {"name": "D2", "components": [{"type": "RectLayout"}]}]},
               {"id": "mark", "name": "HimMark", "components": [{"type": "RectLayout", "size": [9, 9]}],
                "children": [{"name": "E1", "components": [{"type": "RectLayout"}]}]}]}]}]}]})"));
        fx.step();
    }
    Vec2 at(const char* name) { return fx.find(name)->getComponent<RectLayout>()->position; }
    bool shown(const char* name) { return fx.find(name)->activeSelf(); }
    static constexpr float kPxPerMetre = 200.0f / 24.0f;
};
} // namespace

TEST_F(MinimapMarkersTest, MarksStandWhereTheirObjectsAreWithNorthUp) {
    const float k = kPxPerMetre;
    EXPECT_NEAR(glm::length(at("You")), 0.0f, 1e-3f);
    // +x is right on the map and +z up (the picture's y grows downwards).
    EXPECT_NEAR(at("HimMark").x, 6 * k, 0.01f);
    EXPECT_NEAR(at("HimMark").y, -3 * k, 0.01f);
    EXPECT_NEAR(at("CanMark").x, -3 * k, 0.01f);
    EXPECT_NEAR(at("CanMark").y, 6 * k, 0.01f);
    EXPECT_FALSE(shown("WiresMark")); // the level has none

    // The facing lines: the player looks along +z (up), the neighbour along +x (right).
    EXPECT_NEAR(at("D1").y, -5.0f, 1e-3f);
    EXPECT_NEAR(at("D2").y, -10.0f, 1e-3f);
    EXPECT_NEAR(at("D1").x, 0.0f, 1e-3f);
    EXPECT_NEAR(at("E1").x, 5.0f, 1e-3f);
    EXPECT_NEAR(at("E1").y, 0.0f, 1e-3f);
}

TEST_F(MinimapMarkersTest, APictureThatStretchesWithItsBoxPlacesTheMarksByTheSizeItIsDrawn) {
    // The HUD's picture fills its box but for a 6 px border: 200 px drawn, its own size negative.
    load(R"({"type": "RectLayout", "size": [-12, -12], "anchorMin": [0, 0], "anchorMax": [1, 1]})");
    fx.step();
    const float k = kPxPerMetre;
    EXPECT_TRUE(shown("You"));
    EXPECT_NEAR(glm::length(at("You")), 0.0f, 1e-3f);
    EXPECT_TRUE(shown("CanMark"));
    EXPECT_NEAR(at("HimMark").x, 6 * k, 0.01f);
    EXPECT_NEAR(at("HimMark").y, -3 * k, 0.01f);
    EXPECT_FALSE(fx.find("Picture")->getComponent<MinimapMarkers>()->neighbourOnEdge());
}

TEST_F(MinimapMarkersTest, TheMapKeepsItsExtentAsThePlayerMovesAndMarksOutOfViewOrGoneHide) {
    const float k = kPxPerMetre;
    // 10 m on: the neighbour is 7 m behind, the same scale.
    fx.find("Player")->transform().setPosition(Vec3(0, 1, 10));
    fx.step();
    EXPECT_NEAR(at("HimMark").y, 7 * k, 0.01f);
    EXPECT_NEAR(at("HimMark").x, 6 * k, 0.01f);
    EXPECT_TRUE(shown("HimMark"));
    // 20 m on, the can is 26 m behind: off the map (12 m each way), its mark hides.
    fx.find("Player")->transform().setPosition(Vec3(0, 1, 20));
    fx.step();
    EXPECT_FALSE(shown("CanMark"));
    fx.find("Player")->transform().setPosition(Vec3(0, 1, 0));
    fx.step();
    EXPECT_TRUE(shown("HimMark"));
    EXPECT_TRUE(shown("CanMark"));

    // A picked-up item takes its mark with it.
    fx.engine().destroy(fx.find("Gas_Can"));
    fx.step(2);
    EXPECT_FALSE(shown("CanMark"));
}

// Off the map on the player's storey the neighbour's mark waits on the map's edge where the line
// to him leaves it, its line pointing at him; on another storey it goes.
TEST_F(MinimapMarkersTest, OffTheMapTheNeighboursMarkStandsOnTheEdgePointingAtHimOnThePlayersStorey) {
    auto* markers = fx.find("Picture")->getComponent<MinimapMarkers>();
    const struct {
        const char* what;
        Vec3 him;
        bool shown;
        Vec2 at; // on a 200 px map with a 9 px mark: 95.5 px from the middle to the edge
    } cases[] = {
        {"17 m behind", {0, 0, -17}, true, {0, 95.5f}},
        {"far to the right and a little ahead", {40, 0, 10}, true, {95.5f, -95.5f * 10 / 40}},
        {"off the map a storey up", {0, 3, -17}, false, {}},
    };
    for (const auto& c : cases) {
        fx.find("Him")->transform().setPosition(c.him);
        fx.step();
        ASSERT_EQ(shown("HimMark"), c.shown) << c.what;
        EXPECT_EQ(markers->neighbourOnEdge(), c.shown) << c.what;
        if (!c.shown) continue;
        EXPECT_NEAR(at("HimMark").x, c.at.x, 0.01f) << c.what;
        EXPECT_NEAR(at("HimMark").y, c.at.y, 0.01f) << c.what;
        // The line points outwards, at him, whatever way he faces.
        const Vec2 line = glm::normalize(at("E1"));
        EXPECT_NEAR(glm::dot(line, glm::normalize(c.at)), 1.0f, 1e-4f) << c.what;
        // The mark as drawn gives the player the bearing to him.
        Vec3 ground;
        ASSERT_TRUE(markers->neighbourMarkOnGround(ground)) << c.what;
        const Vec3 toMark = glm::normalize(ground - Vec3(0, 1, 0));
        const Vec3 toHim = glm::normalize(Vec3(c.him.x, 1, c.him.z) - Vec3(0, 1, 0));
        EXPECT_NEAR(glm::dot(toMark, toHim), 1.0f, 1e-4f) << c.what;
    }
    // Back in view it is his place again.
    fx.find("Him")->transform().setPosition(Vec3(6, 0, 3));
    fx.step();
    EXPECT_FALSE(markers->neighbourOnEdge());
    EXPECT_NEAR(at("HimMark").x, 6 * kPxPerMetre, 0.01f);
}
