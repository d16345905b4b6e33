// The cue that the neighbour has seen the player: the warning while his alert runs, the mark over
// his head where the camera sees it, and neither after the catch or out of his sight.

#include "game/neighbour/ThreatCue.h"

#include "engine/core/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "tests/game/neighbour/NeighbourRoom.h"

#include <gtest/gtest.h>

using namespace sneak;
using nlohmann::json;
using sneak::testing::NeighbourRoom;

namespace {

/// The room with the cue on its HUD; the player faces `playerYaw` from `player`, the neighbour
/// stands still at `neighbour` facing +z.
struct CueRoom {
    CueRoom(Vec3 player, float playerYaw, Vec3 neighbour, bool wall = false)
        : room([&](json& s) {
              NeighbourRoom::object(s, "neighbour")["overrides"][0]["settings"]["Waypoints"] = json::array();
              json& p = NeighbourRoom::object(s, "player");
              p["transform"]["position"] = {player.x, player.y, player.z};
              p["transform"]["rotation"] = {0.0f, playerYaw, 0.0f};
              NeighbourRoom::object(s,
                                    "neighbour")["transform"] = {{"position", {neighbour.x, neighbour.y, neighbour.z}}};
              if (wall)
                  s["objects"].push_back(
                      {{"name", "Wall"},
                       {"transform", {{"position", {0.0f, 1.5f, (player.z + neighbour.z) / 2}}}},
                       {"components", json::array({{{"type", "BoxCollider"}, {"size", {20.0f, 3.0f, 0.2f}}}})}});
              json& hud = NeighbourRoom::object(s, "hud");
              hud["components"].push_back({{"type", "ThreatCue"}, {"Warning", "#warning"}, {"Mark", "#mark"}});
              hud["children"].push_back({{"id", "warning"},
                                         {"name", "Warning"},
                                         {"components", json::array({{{"type", "Text"}, {"text", "!"}}})}});
              hud["children"].push_back({{"id", "mark"},
                                         {"name", "Mark"},
                                         {"components", json::array({{{"type", "RectLayout"}}, {{"type", "Image"}}})}});
          }) {
        if (!room.loaded()) return;
        cue = room.fx.scene().find("HUD", true)->getComponent<ThreatCue>();
        mark = room.fx.scene().find("Mark", true);
        warning = room.fx.scene().find("Warning", true);
    }
    NeighbourRoom room;
    ThreatCue* cue = nullptr;
    GameObject* mark = nullptr;
    GameObject* warning = nullptr;
};

TEST(ThreatCueTest, WhenHeSeesThePlayerTheWarningPulsesAndTheMarkStandsOverHisHead) {
    // The player looks towards him (-z), 6 m away.
    CueRoom r(Vec3(0, 0.45f, -2), 180.0f, Vec3(0, 0, -8));
    ASSERT_TRUE(r.room.loaded() && r.cue);
    r.room.fx.step();
    ASSERT_TRUE(r.room.ai->alerted());
    EXPECT_TRUE(r.cue->warningShown());
    EXPECT_TRUE(r.warning->activeSelf());
    ASSERT_TRUE(r.mark->activeSelf());

    // The mark's point is his head as the camera sees it, in the canvas's reference pixels.
    Camera& camera = *r.room.fx.engine().mainCamera();
    Vec3 head = camera.worldToScreenPoint(r.room.neighbour->transform().position() + Vec3(0, 2.2f, 0));
    Vec2 size = camera.pixelSize();
    RectLayout& layout = *r.mark->getComponent<RectLayout>();
    float scale = Canvas::scaleFor(size, Vec2(1280, 720), 0.5f);
    EXPECT_NEAR(layout.position.x * scale, head.x, 0.5f);
    EXPECT_NEAR(layout.position.y * scale, size.y - head.y, 0.5f);
    EXPECT_NEAR(layout.position.x * scale, size.x / 2, 2.0f); // straight ahead
    EXPECT_LT(layout.position.y * scale, size.y / 2);         // above the middle: his head

    // The text pulses: its alpha changes from frame to frame.
    Text& text = *r.warning->getComponent<Text>();
    float a0 = text.color.a;
    r.room.fx.step(7);
    EXPECT_GT(std::abs(text.color.a - a0), 0.05f);

    // Behind the player's back the mark goes (his head is behind the camera); the warning stays.
    r.room.placeNeighbour(Vec3(0, 0, 1.5f), 180.0f);
    r.room.fx.step();
    EXPECT_FALSE(r.mark->activeSelf());
    EXPECT_TRUE(r.cue->warningShown());

    // The catch ends the cue though his alert runs on.
    r.room.controller->GameOver();
    r.room.fx.step();
    EXPECT_TRUE(r.room.ai->alerted());
    EXPECT_FALSE(r.cue->warningShown());
    EXPECT_FALSE(r.mark->activeSelf());
}

TEST(ThreatCueTest, BehindAWallHeSeesNothingAndNothingShows) {
    CueRoom r(Vec3(0, 0.45f, -2), 180.0f, Vec3(0, 0, -8), true);
    ASSERT_TRUE(r.room.loaded() && r.cue);
    r.room.fx.step(30);
    ASSERT_FALSE(r.room.ai->alerted());
    EXPECT_FALSE(r.cue->warningShown());
    EXPECT_FALSE(r.mark->activeSelf());
}

} // namespace
