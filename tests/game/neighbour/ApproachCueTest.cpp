// The warning before he sees the player: a glow on the screen's edge on his side while he is near,
// on the player's storey and coming closer, and none while he stands, walks away, is far, is a
// storey away or has seen the player.

#include "game/neighbour/ApproachCue.h"

#include "tests/game/neighbour/NeighbourRoom.h"

#include <gtest/gtest.h>

using namespace sneak;
using nlohmann::json;
using sneak::testing::NeighbourRoom;

namespace {

/// The room with the edge warning on its HUD and a standing neighbour; the player at (3, 0.45, 7)
/// looks along `playerYaw`.
struct EdgeRoom {
    explicit EdgeRoom(float playerYaw)
        : room([&](json& s) {
              NeighbourRoom::object(s, "neighbour")["overrides"][0]["settings"]["Waypoints"] = json::array();
              json& p = NeighbourRoom::object(s, "player");
              p["transform"]["position"] = {3.0f, 0.45f, 7.0f};
              p["transform"]["rotation"] = {0.0f, playerYaw, 0.0f};
              NeighbourRoom::object(s, "hud")["children"].push_back(
                  {{"template", "EdgeWarning"}, {"id", "edge"}, {"name", "EdgeWarning"}});
          }) {
        if (room.loaded()) cue = room.fx.scene().find("EdgeWarning", true)->getComponent<ApproachCue>();
    }
    /// Moves him from `from` by `velocity` for `seconds`, one step a frame, facing `yaw`.
    void walk(Vec3 from, Vec3 velocity, double seconds, float yaw) {
        const int frames = static_cast<int>(seconds * 60.0);
        for (int f = 0; f <= frames; ++f) {
            room.placeNeighbour(from + velocity * (static_cast<float>(f) / 60.0f), yaw);
            room.fx.step();
        }
    }
    NeighbourRoom room;
    ApproachCue* cue = nullptr;
};

TEST(ApproachCueTest, TheGlowStandsOnHisSideOnlyWhileHeComesCloserUnseen) {
    const struct {
        const char* what;
        float playerYaw;
        Vec3 from, velocity; // he faces away from the player throughout, so he never sees him
        float yaw;
        bool shown;
        Vec2 side; // where on the screen's edge, for a shown glow
    } cases[] = {
        {"coming up from behind", 0, {3, 0, -1}, {0, 0, 2}, 180, true, {0, -1}},
        {"coming from ahead", 180, {3, 0, -1}, {0, 0, 2}, 180, true, {0, 1}},
        // Facing +x, the player has -z on his right.
        {"coming from the right", 90, {3, 0, -1}, {0, 0, 2}, 180, true, {1, 0}},
        {"standing 6 m away", 0, {3, 0, 1}, {0, 0, 0}, 180, false, {}},
        {"walking away", 0, {3, 0, 3}, {0, 0, -2}, 180, false, {}},
        {"coming closer from 16 m", 0, {3, 0, -9}, {0, 0, 2}, 180, false, {}},
        {"coming closer a storey up", 0, {3, 3, -1}, {0, 0, 2}, 180, false, {}},
    };
    for (const auto& c : cases) {
        EdgeRoom r(c.playerYaw);
        ASSERT_TRUE(r.room.loaded() && r.cue) << c.what;
        r.walk(c.from, c.velocity, 1.5, c.yaw);
        ASSERT_FALSE(r.room.ai->alerted()) << c.what;
        ASSERT_EQ(r.cue->shown(), c.shown) << c.what;
        if (!c.shown) continue;
        EXPECT_GT(glm::dot(r.cue->direction(), c.side), 0.95f) << c.what;
    }
}

TEST(ApproachCueTest, TheGlowStrengthensAsHeNearsAndGivesWayToTheWarningOnceHeSeesThePlayer) {
    EdgeRoom r(0);
    ASSERT_TRUE(r.room.loaded() && r.cue);
    r.walk({3, 0, -1}, {0, 0, 2}, 1.0, 180); // 6 m away
    ASSERT_TRUE(r.cue->shown());
    const float far = r.cue->strength();
    r.walk({3, 0, 1}, {0, 0, 2}, 1.0, 180); // 4 m away
    ASSERT_TRUE(r.cue->shown());
    EXPECT_GT(r.cue->strength(), far + 0.2f);
    // He turns to face the player as he comes on: a sighting, and the glow goes.
    r.walk({3, 0, 3}, {0, 0, 1}, 0.2, 0);
    ASSERT_TRUE(r.room.ai->alerted());
    EXPECT_FALSE(r.cue->shown());
}

} // namespace
